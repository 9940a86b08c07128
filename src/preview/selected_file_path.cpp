#include "main_window/explorer_form.h"

namespace qm {

// The folder list's own path, "\" and the selected entry's text, as they stand:
// at a drive root that gives two backslashes after the drive. Fails when no
// entry is selected.
QString ExplorerForm::selectedFilePath() const
{
    return Dir1.Path() + QLatin1Char('\\') + ListView1.SelectedItem().Text();
}

// The same path for the entry at a 1-based index of the list's current order.
QString ExplorerForm::filePathAt(int index)
{
    return Dir1.Path() + QLatin1Char('\\') + ListView1.listItems()(index).Text();
}

}  // namespace qm
