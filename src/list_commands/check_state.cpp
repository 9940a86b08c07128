// "Invert All": every entry's state image set to the unchecked one, through the
// list view's own item-state message.
#include "main_window/explorer_form.h"
#include "platform/win32/user.h"

namespace qm {

namespace {
constexpr UINT kStateUnchecked = 0x1000;
constexpr UINT kStateChecked = 0x2000;
constexpr UINT kStateImageAndAbove = 0xFFFFF000;
}  // namespace

void ExplorerForm::mnuInvertAll_Click() { SetAllChecks(false); }

void ExplorerForm::SetAllChecks(bool checked)
{
    const UINT state = checked ? kStateChecked : kStateUnchecked;
    const int last = ListView1.listItems().Count() - 1;
    for (int index = 0; index <= last; ++index) {
        LVITEMA record{};
        record.mask = LVIF_STATE;
        record.state = state;
        record.stateMask = kStateImageAndAbove;
        SendMessageA(ListView1.hWnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&record));
    }
}

}  // namespace qm
