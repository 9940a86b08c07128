// The handles on entries: ListItem by its id, ListItems by position.
#include "platform/comctl/list_view.h"

#include "platform/comctl/list_view_impl.h"
#include "platform/core/failure.h"

namespace qm {

namespace {
constexpr int kErrInvalidPropertyValue = 380;

size_t subIndex(int index)
{
    // Indexes count from 1, so 1 becomes 0 and kSubItems becomes the last element; anything else
    // raises the error before an array is touched.
    if (index < 1 || index > ListStore::kSubItems)
        Raise(kErrInvalidPropertyValue, QStringLiteral("Invalid property value"));
    return size_t(index - 1);
}
}  // namespace

QString ListItem::Text() const
{
    const ListView::Impl& d = *view_->d_;
    // The slot is looked up from the id at each call, so the handle keeps to its entry when a sort
    // moves it.
    return d.store.entry(d.slotOf(id_)).text;
}

QString ListItem::SmallIcon() const
{
    const ListView::Impl& d = *view_->d_;
    return d.store.entry(d.slotOf(id_)).icon;
}

void ListItem::setSmallIcon(const QString& key)
{
    ListView::Impl& d = *view_->d_;
    d.store.setIcon(d.slotOf(id_), key);
    d.canvas->changed();
}

QString ListItem::SubItems(int index) const
{
    const ListView::Impl& d = *view_->d_;
    return d.store.entry(d.slotOf(id_)).sub[subIndex(index)];
}

void ListItem::setSubItems(int index, const QString& text)
{
    ListView::Impl& d = *view_->d_;
    const uint32_t slot = d.slotOf(id_);
    // The trip through subIndex is for its range check: 3 becomes 2 and is handed on as 3, since
    // the store counts from 1 here.
    d.store.setSub(slot, int(subIndex(index)) + 1, text);
    d.canvas->changed();
}

int ListItem::Index() const
{
    const ListView::Impl& d = *view_->d_;
    return d.store.position(d.slotOf(id_)) + 1;
}

uint32_t ListItem::state() const
{
    const ListView::Impl& d = *view_->d_;
    return d.stateOf(d.slotOf(id_));
}

void ListItems::Clear()
{
    ListView::Impl& d = *view_.d_;
    // The count must be read before the canvas empties the store. With firstId at 1 and 3 entries
    // it becomes 4.
    d.firstId += uint32_t(d.store.count());
    d.dropOrigins();
    d.canvas->clear();
}

ListItem ListItems::Add(const QString& text)
{
    ListView::Impl& d = *view_.d_;
    const uint32_t slot = d.store.add(text);
    // Made from the name a directory search just returned: the entry keeps its file.
    if (const drives::NameOrigin* origin = drives::takeFound(text)) d.keepOrigin(slot, *origin);
    d.canvas->changed();
    return d.item(&view_, slot);
}

int ListItems::Count() const
{
    return view_.d_->store.count();
}

ListItem ListItems::operator()(int index) const
{
    // The index matters only for this lookup; the handle returned belongs to the entry found
    // there.
    return view_.d_->item(&view_, view_.d_->slotAtIndex(index));
}

}  // namespace qm
