// Clicking the preview, or Enter on the selected entry, opens the selected file
// with its associated application.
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

void ExplorerForm::ListView1_ItemActivate() { Image1_Click(); }

}  // namespace qm
