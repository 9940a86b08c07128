/*
 * Gives the list canvas and its store the interface of a classic list-view control, with 1-based
 * indexes, sizes in twips and events. Calls from outside go through Impl, which turns indexes and
 * ids into store slots; what the canvas reports through its callbacks is raised again as events.
 * The list and its header each get a window handle whose messages end in Impl. Origins of names
 * are kept beside the store, by slot, and the selected entry's origin is published whenever the
 * canvas reports a change of selection.
 */
#include "platform/comctl/list_view.h"

#include "platform/comctl/list_view_impl.h"
#include "platform/core/ansi.h"
#include "platform/core/failure.h"
#include "platform/core/handles.h"
#include "platform/forms/popup_place.h"

#include <QHeaderView>

namespace qm {

namespace {
constexpr int kErrIndexOutOfBounds = 35600;
constexpr int32_t kViewReport = 3;
constexpr int32_t kDescending = 1;
constexpr int16_t kRightButton = 2;

Qt::Alignment toQt(ListView::Align align)
{
    // Left leaves the switch, so it shares the final return with values outside the enum.
    switch (align) {
        case ListView::Align::Right:
            return Qt::AlignRight;
        case ListView::Align::Center:
            return Qt::AlignHCenter;
        case ListView::Align::Left:
            break;
    }
    return Qt::AlignLeft;
}

// Raises an event whose procedure may be unset.
template <class Handler, class... Args>
void raise(const Handler& handler, Args&&... args)
{
    if (handler) RaiseEvent([&] { handler(args...); });
}
}  // namespace

ListView::Impl::Impl(ListCanvas* c)
    : canvas(c),
      store(c->store()),
      listFont(c,
               [c](bool redraw) {
                   if (redraw) c->refresh();
               }),
      headerFont(c->header(), [c](bool redraw) {
          // A new header font changes the layout even when no redraw is asked for; only the
          // repaint is optional.
          c->relayout();
          if (redraw) c->header()->viewport()->repaint();
      })
{
    hwnd = handles::addWindow(WindowEntry{[this](UINT m, WPARAM w, LPARAM l) { return message(m, w, l); },
                                          [c] { c->refresh(); }, c});
    headerHwnd =
        handles::addWindow(WindowEntry{[this](UINT m, WPARAM w, LPARAM l) { return headerMessage(m, w, l); },
                                       [c] { c->header()->viewport()->repaint(); }, c->header()});
}

ListView::Impl::~Impl()
{
    if (publishedOrigin) drives::setSelectedOrigin({}, std::nullopt);
    // Both window entries capture this, so they must go before the Impl does.
    handles::removeWindow(headerHwnd);
    handles::removeWindow(hwnd);
}

uint32_t ListView::Impl::slotOf(uint32_t id) const
{
    // The subtraction wraps for an id below firstId, hence the separate test. With firstId 10 and
    // 3 entries, ids 10 to 12 give slots 0 to 2.
    const uint32_t slot = id - firstId;
    if (id < firstId || slot >= uint32_t(store.count())) Raise(kErrNoObject);
    return slot;
}

uint32_t ListView::Impl::slotAtIndex(int index) const
{
    if (index < 1 || index > store.count())
        Raise(kErrIndexOutOfBounds, QStringLiteral("Index out of bounds"));
    return store.slotAt(index - 1);
}

void ListView::Impl::keepOrigin(uint32_t slot, const drives::NameOrigin& origin)
{
    // Entries of another folder are gone from a list that the app refills.
    if (origin.folder != originFolder) {
        dropOrigins();
        originFolder = origin.folder;
    }
    // Each slot holds the offset of its name in originNames plus one, so 0 can mean no origin. If
    // the first name is "ab", its slot gets 1 and, after the two bytes and the terminator, the
    // next name gets 4. Keeping an origin again for a slot appends the new name and leaves the old
    // bytes until dropOrigins.
    if (originAt.size() <= slot) originAt.resize(size_t(slot) + 1, 0);
    originAt[slot] = uint32_t(originNames.size()) + 1;
    originNames.append(origin.name.constData(), size_t(origin.name.size())).push_back('\0');
}

std::optional<drives::NameOrigin> ListView::Impl::originOf(uint32_t slot) const
{
    if (slot >= originAt.size() || originAt[slot] == 0) return std::nullopt;
    // Reads up to the terminator that keepOrigin appended.
    return drives::NameOrigin{originFolder, QByteArray(originNames.data() + originAt[slot] - 1)};
}

void ListView::Impl::dropOrigins()
{
    originNames.clear();
    originAt.clear();
}

void ListView::Impl::publishSelectedOrigin()
{
    const int slot = canvas->selected();
    const auto origin = slot == ListCanvas::kNone ? std::nullopt : originOf(uint32_t(slot));
    if (origin) {
        drives::setSelectedOrigin(store.entry(uint32_t(slot)).text, origin);
    } else if (publishedOrigin) {
        // Withdraws only what this list published itself, so a list without an origin to show does
        // not wipe one set elsewhere.
        drives::setSelectedOrigin({}, std::nullopt);
    }
    publishedOrigin = origin.has_value();
}

uint32_t ListView::Impl::stateOf(uint32_t slot) const
{
    // Selection and focus are taken from the canvas at each call, so they cannot drift from what
    // it shows.
    return store.entry(slot).state | (canvas->selected() == int(slot) ? LVIS_SELECTED : 0) |
           (canvas->focused() == int(slot) ? LVIS_FOCUSED : 0);
}

ListView::ListView(Form& form)
    : Control(form, new ListCanvas(nullptr)), d_(std::make_unique<Impl>(static_cast<ListCanvas*>(widget())))
{
    ListCanvas* canvas = d_->canvas;
    canvas->selectionChanged = [this] { d_->publishSelectedOrigin(); };
    canvas->clicked = [this] { raise(Click); };
    canvas->typed = [this](int16_t keyAscii) { raise(KeyPress, keyAscii); };
    canvas->keyReleased = [this](int16_t keyCode, int16_t shift) { raise(KeyUp, keyCode, shift); };
    canvas->mouseReleased = [this](int16_t button, int16_t shift, QPoint at) {
        raise(MouseUp, button, shift, float(at.x() * kTwipsPerPixel), float(at.y() * kTwipsPerPixel));
    };
    canvas->menuKeyPressed = [this](int16_t shift, QPoint at) {
        // Lives until the handlers of the MouseUp below have returned, so the keyboard's place is
        // in force while they run.
        const KeyboardPopupPlace place(d_->canvas->mapToGlobal(at));
        raise(MouseUp, int16_t(kRightButton), shift, float(at.x() * kTwipsPerPixel),
              float(at.y() * kTwipsPerPixel));
    };
    canvas->activated = [this] { raise(ItemActivate); };
    canvas->columnClicked = [this](int column) {
        // The canvas counts columns from 0, the event from 1.
        raise(ColumnClick, ColumnHeader{column + 1, d_->canvas->columnText(column)});
    };
}

ListView::~ListView() = default;

HWND ListView::hWnd() const
{
    return d_->hwnd;
}

ListItem ListView::SelectedItem() const
{
    const int slot = d_->canvas->selected();
    if (slot == ListCanvas::kNone) Raise(kErrNoObject);
    return d_->item(const_cast<ListView*>(this), uint32_t(slot));
}

void ListView::selectItem(int index)
{
    d_->canvas->select(int(d_->slotAtIndex(index)));
}

int ListView::IndexOfFile(const QByteArray& name) const
{
    const ListStore& store = d_->store;
    int position = 0;
    int found = 0;
    store.visit(0, store.count(), [&](uint32_t slot) {
        ++position;
        // The visit cannot be stopped early, so later entries are skipped to keep the first match.
        // The result is a 1-based index, or 0 for no match.
        if (found != 0) return;
        const auto origin = d_->originOf(slot);
        // An entry with an origin is matched by that name alone; its displayed text is compared
        // only when it has none.
        if (origin ? origin->name == name : ToAnsi(store.entry(slot).text) == name) found = position;
    });
    return found;
}

void ListView::addColumn(const QString& text, Align align, int widthTwips)
{
    d_->canvas->addColumn(text, toQt(align), TwipsToPixels(widthTwips));
}

void ListView::setSmallIcons(ImageList* list)
{
    d_->canvas->setImages(list);
}
ImageList* ListView::SmallIcons() const
{
    return d_->canvas->images();
}

int16_t ListView::SortKey() const
{
    return d_->sortKey;
}
void ListView::setSortKey(int16_t key)
{
    d_->sortKey = key;
}
int32_t ListView::SortOrder() const
{
    return d_->sortOrder;
}
void ListView::setSortOrder(int32_t order)
{
    d_->sortOrder = order;
}
bool ListView::Sorted() const
{
    return d_->sorted;
}

// SortKey and SortOrder take effect here, as with the classic control: writing
// them alone leaves the order as it stands.
void ListView::setSorted(bool sorted)
{
    d_->sorted = sorted;
    // Setting true again sorts anew with the current key and order. Setting false keeps the
    // present order, and later adds go to the end.
    if (sorted)
        d_->store.sortBy(d_->sortKey, d_->sortOrder == kDescending);
    else
        d_->store.stopSorting();
    d_->canvas->changed();
}

int32_t ListView::View() const
{
    return d_->view;
}

void ListView::setView(int32_t view)
{
    // The value is kept as given, though everything except kViewReport is drawn as a list.
    d_->view = view;
    d_->canvas->setMode(view == kViewReport ? ListCanvas::Mode::Report : ListCanvas::Mode::List);
}

}  // namespace qm
