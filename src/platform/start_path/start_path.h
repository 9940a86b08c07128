// The path the program is started with (a file manager's "Open with"), as the
// window can open it: a folder of a drive, and a file in that folder.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

struct StartPath {
    QString folder;          // Windows path of a drive's folder: "C:\" or "C:\fotos"
    QByteArray posixFolder;  // the same folder, as drives::toPosix gives it
    QByteArray name;         // a file's name in it as on disk; empty when the path is the folder
};

// The POSIX path (relative ones from the working folder; "." and ".." taken
// lexically, as drive paths are) of a folder that can be listed, or of a
// regular file that can be read in a folder that can be listed. nullopt for
// anything else: missing, unreadable, neither file nor folder, or on no drive.
std::optional<StartPath> ResolveStartPath(const QByteArray& argument);

}  // namespace qm
