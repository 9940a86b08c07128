// Keeping the window in step with the drive list, the folder list and the filter.
#include "main_window/explorer_form.h"
#include "platform/core/ansi.h"
#include "platform/core/failure.h"
#include "platform/win32/kernel.h"

namespace qm {

void ExplorerForm::drvList_Change()
{
    // A drive that is not ready fails the write; the folder list stays where it was.
    const ResumeNext resume;
    resume([&] { Dir1.setPath(drvList.Drive()); });
}

void ExplorerForm::Dir1_Change()
{
    try {
        ListView1.listItems().Clear();
        CurrentPath = Dir1.Path() + QLatin1Char('\\');
        Dir1.setPath(CurrentPath);
        RefreshFileList();
    } catch (const Failure&) {
        // Fall back to the nearest folder above that can still be listed, so the
        // folder list shows a folder and CurrentPath names it; nothing here may
        // end the program.
        const QString fallback = recoveryFolder();
        const ResumeNext resume;
        CurrentPath = fallback;
        if (!fallback.isEmpty()) resume([&] { RefreshFileList(); });
        resume([&] { Dir1.setPath(fallback); });
        resume([&] { RefreshFileList(); });
    }
}

// The folder list's folder or its nearest ancestor that a search can open,
// followed by "\" as CurrentPath takes it; empty when none can.
QString ExplorerForm::recoveryFolder() const
{
    QString folder = Dir1.Path();
    for (;;) {
        const QString candidate = folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('\\');
        WIN32_FIND_DATAA probe{};
        const HANDLE search = FindFirstFileA(ToAnsi(candidate + QStringLiteral("*.*")).constData(), &probe);
        if (search != INVALID_HANDLE_VALUE) {
            FindClose(search);
            return folder.endsWith(QLatin1Char('\\')) ? folder + QLatin1Char('\\') : candidate;
        }
        if (folder.endsWith(QLatin1Char('\\'))) return QString();  // even the root is gone
        const qsizetype cut = folder.lastIndexOf(QLatin1Char('\\'));
        if (cut < 0) return QString();
        // "C:\fotos" goes to "C:\", "C:\a\b" to "C:\a".
        folder = cut == 2 ? folder.left(3) : folder.left(cut);
    }
}

void ExplorerForm::Combo1_Click() { RefreshFileList(); }

}  // namespace qm
