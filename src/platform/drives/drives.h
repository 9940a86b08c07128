// Drive letters mapped to folders, and Windows paths mapped to POSIX paths.
// By default C: is "/" and further letters go to mounted external volumes;
// QUELMARO_DRIVES="C=/some/folder;D=/other" replaces the table. A drive whose
// folder is missing or not mounted is not ready.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <optional>
#include <vector>

namespace qm::drives {

struct Drive {
    QChar letter;      // upper case
    QByteArray root;   // POSIX folder, no trailing slash except "/"
    QString label;     // volume label, may be empty
    bool ready() const;           // the folder exists and is a directory
    QString displayText() const;  // "c:" or "c: [label]" as the drive list shows it
};

const std::vector<Drive>& table();
void reload();  // re-reads QUELMARO_DRIVES and the mounts
const Drive* find(QChar letter);

// A drive's current folder as a Windows path ("C:\" at the root, "C:\a\b" below):
// the process's working folder for the drive that holds it, the root for the others.
QString currentFolder(QChar letter);

// Windows path to POSIX path: the drive letter, backslashes (doubled ones
// collapsed), each component resolved exactly first (its mapped characters
// mapped back, windows_names.h), then case-insensitively; the selected list
// entry's text reaches its own file (name_origin.h). Components that exist in
// neither form are kept as given. nullopt when the path names no known drive or
// the drive is not ready.
std::optional<QByteArray> toPosix(const QString& windowsPath);

// POSIX path to a Windows path under the drive whose root holds it (the deepest
// root wins), each name mapped as a Windows name; nullopt when no drive holds it.
std::optional<QString> toWindows(const QByteArray& posixPath);

}  // namespace qm::drives
