// Opening the path the program was started with, after the start-up: its folder
// through the drive list and the folder list, as a user would choose them; a
// file is then selected in that folder, previewed, and its list has the focus,
// so the keys go on from there.
#include "main_window/explorer_form.h"
#include "platform/core/failure.h"
#include "platform/drives/drives.h"
#include "platform/io/folder_read.h"
#include "platform/start_path/start_path.h"

namespace qm {

void ExplorerForm::OpenStartPath(const QByteArray& argument)
{
    const std::optional<StartPath> target = ResolveStartPath(argument);
    if (!target) return;
    // The folder is listed from now on, beside the drive's root that choosing
    // the drive lists first: on a slow drive the two waits overlap.
    const auto listing = io::FolderRead::of(target->posixFolder);

    // The events raised meet their own failures; anything left (a folder that
    // went away meanwhile) is ignored, and the window stays where it got to.
    const ResumeNext resume;
    resume([&] { drvList.setDrive(target->folder); });
    resume([&] { Dir1.setPath(target->folder); });
    if (target->name.isEmpty() || drives::toPosix(Dir1.Path()) != target->posixFolder) return;

    // The entry is found by the file it was made from, never by its lower-cased
    // text, which case twins share. A file the chosen filter does not list is
    // looked for under "Todos los Archivos", which lists every file.
    int index = ListView1.IndexOfFile(target->name);
    const QString allFiles = QStringLiteral("Todos los Archivos");
    if (index == 0 && Combo1.List(Combo1.ListIndex()) != allFiles) {
        for (int i = 0; i < Combo1.ListCount(); ++i)
            if (Combo1.List(i) == allFiles) resume([&] { Combo1.setListIndex(i); });
        index = ListView1.IndexOfFile(target->name);
    }
    if (index == 0) return;
    resume([&] { ListView1.selectItem(index); });
    resume([&] { ListView1_Click(); });
    ListView1.SetFocus();
}

}  // namespace qm
