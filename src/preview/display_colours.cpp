// The shown picture again, converted for the display profile now in use (the
// window moved to another monitor, or the monitor's profile changed).
#include "main_window/explorer_form.h"
#include "platform/core/failure.h"
#include "platform/picture/load_picture.h"

#include <QTimer>
#include <QWidget>

namespace qm {

void ExplorerForm::ShowInDisplayColours()
{
    if (Image1.picture().Handle() == 0) return;  // the notice, or nothing selected
    // A load waiting for its picture keeps the window alive, and with it this
    // event: the new load waits for that one to end.
    if (PictureLoading()) {
        QTimer::singleShot(50, form.widget(), [this] { ShowInDisplayColours(); });
        return;
    }
    // A picture that cannot be read again now stays as it was shown; the next
    // selection says what became of it.
    const ResumeNext resume;
    resume([&] { Image1.setPicture(LoadPicture(selectedFilePath())); });
}

}  // namespace qm
