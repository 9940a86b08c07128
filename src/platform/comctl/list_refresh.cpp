// Bringing the screen up to date with the store: the cells whose entry, texts,
// icon or marks differ from what they last showed are repainted, nothing else.
#include "platform/comctl/list_canvas.h"

#include <QMetaObject>

namespace qm {

void ListCanvas::changed()
{
    if (refreshPosted_) return;
    refreshPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (refreshPosted_) refresh();
        },
        Qt::QueuedConnection);
}

void ListCanvas::refresh()
{
    refreshPosted_ = false;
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
