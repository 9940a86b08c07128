// Bringing the screen up to date with the store: the cells whose entry, texts,
// icon or marks differ from what they last showed are repainted, nothing else.
#include "platform/comctl/list_canvas.h"

#include <QMetaObject>

namespace qm {

// One posted refresh stays queued across the forced repaints in between: each
// post wakes the event loop, and a scan repaints every few entries without
// yielding to it.
void ListCanvas::changed()
{
    changedSinceRefresh_ = true;
    if (refreshPosted_) return;
    refreshPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshPosted_ = false;
            // Back in the event loop a fill has ended: its entries take their places.
            store_.settle();
            if (changedSinceRefresh_) refresh();
        },
        Qt::QueuedConnection);
}

void ListCanvas::refresh()
{
    changedSinceRefresh_ = false;
    syncScrollBars();
    dropStaleIcons();
    if (!viewport()->isVisible()) return;  // its first paint shows everything
    const Layout l = layout();
    const int cells = cellCount(l);
    if (wholeDirty_ || !(l == shownLayout_) || int(shown_.size()) != cells) {
        viewport()->repaint();
        return;
    }
    QRegion dirty;
    int cell = 0;
    store_.visit(l.first, cells, [&](uint32_t slot) {
        if (!(shown_[size_t(cell)] == shownNow(slot))) dirty += cellRect(l, cell);
        ++cell;
    });
    for (; cell < cells; ++cell)
        if (!(shown_[size_t(cell)] == Shown{true})) dirty += cellRect(l, cell);
    if (!dirty.isEmpty()) viewport()->repaint(dirty);
}

}  // namespace qm
