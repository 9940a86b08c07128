// Opening the path the program was started with, after the start-up: its folder
// through the drive list and the folder list, as a user would choose them; a
// file is then selected in that folder and previewed.
#include "main_window/explorer_form.h"
#include "platform/core/failure.h"
#include "platform/forms/runtime.h"
#include "platform/start_path/start_path.h"

namespace qm {

namespace {
// The 1-based position of the entry with this text; 0 when none has it.
int entryIndex(ListView& list, const QString& text)
{
    ListItems& items = list.listItems();
    for (int i = 1; i <= items.Count(); ++i)
        if (items(i).Text() == text) return i;
    return 0;
}
}  // namespace

void ExplorerForm::OpenStartPath(const QByteArray& argument)
{
    const std::optional<StartPath> target = ResolveStartPath(argument);
    if (!target) return;

    // The events raised meet their own failures; anything left (a folder that
    // went away meanwhile) is ignored, and the window stays where it got to.
    const ResumeNext resume;
    resume([&] { drvList.setDrive(target->folder); });
    resume([&] { Dir1.setPath(target->folder); });
    if (target->file.isEmpty()) return;

    // Entries are the lower-cased names. A file the chosen filter does not list
    // is looked for under "Todos los Archivos", which lists every file.
    const QString text = LCase(target->file);
    int index = entryIndex(ListView1, text);
    const QString allFiles = QStringLiteral("Todos los Archivos");
    if (index == 0 && Combo1.List(Combo1.ListIndex()) != allFiles) {
        for (int i = 0; i < Combo1.ListCount(); ++i)
            if (Combo1.List(i) == allFiles) resume([&] { Combo1.setListIndex(i); });
        index = entryIndex(ListView1, text);
    }
    if (index == 0) return;
    resume([&] { ListView1.selectItem(index); });
    resume([&] { ListView1_Click(); });
}

}  // namespace qm
