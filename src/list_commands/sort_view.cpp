// The popup menu, the sort and view commands and the column-header click.
#include "main_window/explorer_form.h"

namespace qm {

namespace {
constexpr int16_t kRightButton = 2;
}

// The order marks always follow the order read back from the list view.
void ExplorerForm::refreshOrderMarks()
{
    mnuSortAZ->setChecked(ListView1.SortOrder() == 0);
    mnuSortZA->setChecked(!mnuSortAZ->Checked());
}

void ExplorerForm::ListView1_MouseUp(int16_t button, int16_t /*shift*/, float /*x*/, float /*y*/)
{
    if (button == kRightButton) form.PopupMenu(popFeatures);
}

void ExplorerForm::mnuView_Click(int16_t index)
{
    (*mnuView)(ListView1.View() - 2).setChecked(false);
    (*mnuView)(index).setChecked(true);
    ListView1.setView(index + 2);
    ListView1.setSorted(true);
}

void ExplorerForm::mnuOrder_Click(int16_t index)
{
    (*mnuOrder)(SortColumn).setChecked(false);
    (*mnuOrder)(index).setChecked(true);
    SortColumn = index;
    ListView1.setSortKey(index);
    ListView1.setSortOrder(0);
    ListView1.setSorted(true);
    refreshOrderMarks();
}

void ExplorerForm::mnuSortAZ_Click()
{
    ListView1.setSortOrder(0);
    ListView1.setSorted(true);
    refreshOrderMarks();
}

void ExplorerForm::mnuSortZA_Click()
{
    ListView1.setSortOrder(1);
    ListView1.setSorted(true);
    refreshOrderMarks();
}

void ExplorerForm::ListView1_ColumnClick(const ColumnHeader& header)
{
    ListView1.setSortKey(static_cast<int16_t>(header.Index - 1));
    const int16_t key = ListView1.SortKey();
    ListView1.setSortOrder(ListView1.SortOrder() == 1 ? 0 : 1);
    ListView1.setSorted(true);
    (*mnuOrder)(SortColumn).setChecked(false);
    refreshOrderMarks();
    if (key >= 0) {
        (*mnuOrder)(key).setChecked(true);
        SortColumn = key;
    }
}

}  // namespace qm
