// What read-ahead may decode before it is asked for: the entries around the
// selection, by the same paths a preview of them would load.
#include "main_window/explorer_form.h"
#include "platform/core/failure.h"
#include "platform/picture/read_ahead.h"

namespace qm {

void ExplorerForm::offerReadAhead()
{
    SetReadAheadSource({
        [this] {
            try {
                return ListView1.SelectedItem().Index();
            } catch (const Failure&) {
                return 0;  // nothing selected
            }
        },
        [this] { return ListView1.listItems().Count(); },
        [this](int index) { return filePathAt(index); },
    });
}

// Read-ahead must not reach into a window that is gone.
void ExplorerForm::withdrawReadAhead() { SetReadAheadSource({}); }

}  // namespace qm
