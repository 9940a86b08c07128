// Clicking the preview opens the selected file with its associated application.
#include "main_window/explorer_form.h"
#include "platform/core/ansi.h"
#include "platform/core/failure.h"
#include "platform/win32/shell.h"

namespace qm {

void ExplorerForm::Image1_Click()
{
    const ResumeNext resume;
    resume([&] {
        const HWND owner = form.hWnd();
        const QByteArray file = ToAnsi(selectedFilePath());
        ShellExecuteA(owner, "Open", file.constData(), "", "", SW_SHOWNORMAL);
    });
}

}  // namespace qm
