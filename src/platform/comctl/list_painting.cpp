// Painting the cells on screen, straight from the store.
#include "platform/comctl/image_list.h"
#include "platform/comctl/list_canvas.h"
#include "platform/drives/windows_names.h"
#include "platform/forms/focus_mark.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace qm {

namespace {
constexpr int kGap = 2;         // around the icon and the label
constexpr int kSubPadding = 6;  // inside the columns after the first
constexpr uint8_t kSelected = 1;
constexpr uint8_t kFocused = 2;
constexpr uint8_t kWidgetFocus = 4;

// Where a label's text goes in a cell, or in a report row's first column: right of the icon.
QRect labelRoom(const QRect& area)
{
    const int icon = ListCanvas::kIconSize;
    return {area.left() + kGap + icon + kGap, area.top(), area.width() - 3 * kGap - icon, area.height()};
}

// Whether the region holds every pixel of rect that lies on screen.
bool covers(const QRegion& region, const QRect& rect, const QRect& screen)
{
    // Clipping to the screen lets a row cut off at the bottom count as covered. One rectangle of
    // the region must hold it all; an area pieced together from several gives false, which errs
    // towards calling a cell not fully painted.
    const QRect shown = rect & screen;
    return std::any_of(region.begin(), region.end(), [&](const QRect& r) { return r.contains(shown); });
}
}  // namespace

uint8_t ListCanvas::marks(int slot) const
{
    // With no entry focused, the focus mark stands on the first entry, where a
    // move of the keyboard starts, so the list shows that it has the keyboard.
    const bool first = focused_ == kNone && store_.count() > 0 && slot == int(store_.slotAt(0));
    uint8_t m = (slot == selected_ ? kSelected : 0) | (slot == focused_ || first ? kFocused : 0);
    // The colours of the selection and the focus rectangle follow the widget's focus.
    if (m != 0 && hasFocus()) m |= kWidgetFocus;
    return m;
}

void ListCanvas::dropStaleIcons()
{
    if (images_ == nullptr || images_->generation() == imagesGeneration_) return;
    imagesGeneration_ = images_->generation();
    // Keep what still stands in the list, so an added image repaints nothing else.
    for (auto it = icons_.begin(); it != icons_.end();) {
        const ListImage* image = images_->listImages().find(it.key());
        // A changed cache key means another picture under the same name. Remembered misses, stored
        // with source 0, are dropped here too, so a key added later is found.
        if (image == nullptr || image->image.cacheKey() != it->source)
            it = icons_.erase(it);
        else
            ++it;
    }
}

const ListCanvas::Icon* ListCanvas::icon(const QString& key)
{
    if (images_ == nullptr || key.isEmpty()) return nullptr;
    auto it = icons_.find(key);
    if (it == icons_.end()) {
        const ListImage* image = images_->listImages().find(key);
        Icon made;
        // A key without an image is cached as well, with source 0, which saves looking it up at
        // each paint.
        if (image != nullptr) made = {image->image.cacheKey(), QPixmap::fromImage(image->image)};
        it = icons_.insert(key, made);
    }
    // The pointer leads into the hash and may not survive the next insertion, so callers use it at
    // once.
    return it->source == 0 ? nullptr : &*it;
}

ListCanvas::Shown ListCanvas::shownNow(uint32_t slot)
{
    const ListStore::Entry& e = store_.entry(slot);
    const Icon* i = icon(e.icon);
    return {true, e.version, marks(int(slot)), i != nullptr ? i->source : 0};
}

void ListCanvas::paintEvent(QPaintEvent* event)
{
    dropStaleIcons();
    const Layout l = layout();
    const int cells = cellCount(l);
    // Once the layout differs, cell numbers stand for other places or entries, so everything
    // remembered is forgotten.
    if (!(l == shownLayout_) || int(shown_.size()) != cells) {
        shownLayout_ = l;
        shown_.assign(size_t(cells), Shown{});
    }
    const QRegion& region = event->region();
    const QRect screen = viewport()->rect();
    // A paint of only part of the screen leaves the flag set, because the rest is still stale.
    if (covers(region, screen, screen)) wholeDirty_ = false;
    QPainter painter(viewport());
    int cell = 0;
    // Entries arrive in display order from the first one shown, so counting calls gives the cell.
    // With 10 cells and 2 entries left, the loop after this handles cells 2 to 9.
    store_.visit(l.first, cells, [&](uint32_t slot) {
        const QRect rect = cellRect(l, cell);
        if (region.intersects(rect)) {
            if (mode_ == Mode::Report)
                paintReportRow(painter, rect, slot);
            else
                paintListCell(painter, rect, slot);
            Shown now = shownNow(slot);
            // A cell painted only in part still holds old pixels, so its record must not pass for
            // a complete one.
            now.known = covers(region, rect, screen);
            shown_[size_t(cell)] = now;
        }
        ++cell;
    });
    // The background behind cells without an entry is already filled.
    for (; cell < cells; ++cell) {
        const QRect rect = cellRect(l, cell);
        // Version 0 records an empty cell, so an entry that appears there later differs from it.
        if (region.intersects(rect)) shown_[size_t(cell)] = Shown{covers(region, rect, screen)};
    }
}

void ListCanvas::paintLabel(QPainter& painter, const QRect& area, uint32_t slot, const QString& text)
{
    const ListStore::Entry& e = store_.entry(slot);
    const int y = area.top() + (area.height() - kIconSize) / 2;
    if (const Icon* i = icon(e.icon)) painter.drawPixmap(area.left() + kGap, y, i->pixmap);
    const QRect room = labelRoom(area);
    const QString shown = fontMetrics().elidedText(drives::ShownText(text), Qt::ElideRight, room.width());
    // Like the classic control, the selection covers the label, not the icon.
    const QRect label(room.left(), room.top(),
                      std::min(room.width(), fontMetrics().horizontalAdvance(shown) + 2 * kGap),
                      room.height());
    const uint8_t m = marks(int(slot));
    const QPalette::ColorGroup group = (m & kWidgetFocus) ? QPalette::Active : QPalette::Inactive;
    if (m & kSelected) painter.fillRect(label, palette().brush(group, QPalette::Highlight));
    painter.setPen(palette().color(group, (m & kSelected) ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(label.adjusted(kGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
    if ((m & kFocused) && (m & kWidgetFocus))
        DrawFocusMark(painter, label,
                      palette().color(group, (m & kSelected) ? QPalette::HighlightedText : QPalette::Text));
}

QString ListCanvas::cutName(QPoint at) const
{
    const int position = positionAt(at);
    if (position == kNone) return {};
    const Layout l = layout();
    QRect area = cellRect(l, position - l.first);
    if (l.mode == Mode::Report)
        area = QRect(header_->sectionViewportPosition(0), area.top(), header_->sectionSize(0), area.height());
    if (!area.contains(at)) return {};
    const QString name = drives::ShownText(store_.entry(store_.slotAt(position)).text);
    const int room = labelRoom(area).width();
    return fontMetrics().elidedText(name, Qt::ElideRight, room) != name ? name : QString();
}

void ListCanvas::paintListCell(QPainter& painter, const QRect& cell, uint32_t slot)
{
    paintLabel(painter, cell, slot, store_.entry(slot).text);
}

void ListCanvas::paintReportRow(QPainter& painter, const QRect& row, uint32_t slot)
{
    const ListStore::Entry& e = store_.entry(slot);
    const int columns = int(alignments_.size());
    for (int c = 0; c < columns; ++c) {
        // The header's viewport positions include the sideways scroll, so cells stay under their
        // titles and may start left of 0.
        const QRect area(header_->sectionViewportPosition(c), row.top(), header_->sectionSize(c),
                         row.height());
        if (area.right() < 0 || area.left() > row.right()) continue;
        if (c == 0) {
            paintLabel(painter, area, slot, e.text);
            continue;
        }
        // Columns beyond the sub texts an entry can hold stay blank; going on would read past the
        // array.
        if (c > ListStore::kSubItems) break;
        const QString& text = e.sub[size_t(c - 1)];
        if (text.isEmpty()) continue;
        const QRect room = area.adjusted(kSubPadding, 0, -kSubPadding, 0);
        // Set for each text, because paintLabel may have left the pen in the highlighted colour.
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(room, static_cast<int>(alignments_[size_t(c)] | Qt::AlignVCenter),
                         fontMetrics().elidedText(text, Qt::ElideRight, room.width()));
    }
}

}  // namespace qm
