// The messages the list view's window and its header's window take.
#include "platform/comctl/list_view_impl.h"

#include <QHeaderView>

namespace qm {

namespace {
// Selection and focus are the widget's; every other bit is kept with the entry.
constexpr UINT kShownBits = LVIS_SELECTED | LVIS_FOCUSED;
constexpr WPARAM kAllItems = WPARAM(-1);
}  // namespace

// ---- The list: LVM_GETHEADER, LVM_SETITEMSTATE, LVM_GETITEMSTATE, WM_GETFONT, WM_SETFONT.
LRESULT ListView::Impl::message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
        case LVM_GETHEADER:
            return headerHwnd;
        case LVM_SETITEMSTATE:
            return setItemState(wParam, reinterpret_cast<const LVITEMA*>(lParam));
        case LVM_GETITEMSTATE:
            if (wParam >= WPARAM(store.count())) return 0;
            return LRESULT(stateOf(store.slotAt(int(wParam))) & UINT(lParam));
        default:
            return WindowFont::takes(msg) ? listFont.message(msg, wParam, lParam) : 0;
    }
}

// ---- LVM_SETITEMSTATE: the bits of stateMask take those of state; index -1 is every entry.
LRESULT ListView::Impl::setItemState(WPARAM index, const LVITEMA* item)
{
    if (item == nullptr || (index != kAllItems && index >= WPARAM(store.count()))) return 0;
    const UINT kept = item->stateMask & ~kShownBits;
    auto apply = [&](uint32_t slot) {
        store.setState(slot, (store.entry(slot).state & ~kept) | (item->state & kept));
        const int s = int(slot);
        if (item->stateMask & LVIS_SELECTED) {
            if (item->state & LVIS_SELECTED)
                canvas->setSelected(s);
            else if (canvas->selected() == s)
                canvas->setSelected(ListCanvas::kNone);
        }
        if (item->stateMask & LVIS_FOCUSED) {
            if (item->state & LVIS_FOCUSED)
                canvas->setFocused(s);
            else if (canvas->focused() == s)
                canvas->setFocused(ListCanvas::kNone);
        }
    };
    if (index == kAllItems)
        store.visit(0, store.count(), apply);
    else
        apply(store.slotAt(int(index)));
    return 1;
}

// ---- The header: WM_GETFONT, WM_SETFONT.
LRESULT ListView::Impl::headerMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return WindowFont::takes(msg) ? headerFont.message(msg, wParam, lParam) : 0;
}

}  // namespace qm
