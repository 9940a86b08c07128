// What the shell says a file is: a type name and an icon of the system list.
#pragma once

#include "platform/core/win_types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <sys/stat.h>

namespace qm::shell {

struct FileType {
    FileType() = default;
    FileType(const QString& typeName, int iconIndex);
    QString name;         // in the user's language; "Application" and "Shortcut" for those groups
    QByteArray ansiName;  // the same in ANSI bytes, made once per type
    int icon = 0;         // index in the system small-icon list
};

// What the file on disk is: folders, links and devices by their kind, regular
// files by their name's extension where it settles the type, else as programs
// that run or as unknown data. nullopt when the file is missing.
std::optional<FileType> fileType(const QByteArray& posixPath);
// The same from the lstat of posixPath, already taken.
std::optional<FileType> fileType(const QByteArray& posixPath, const struct stat& st);

// The type a regular file has by its name alone, when the name settles it (its
// extension is known and it is no script or program that might run); null
// otherwise. It stays valid until the user's language changes.
const FileType* fileTypeByName(QByteArrayView name);

// 0x4550 ("PE") for an ELF program, 0x5A4D ("MZ") for a script and a DOS or
// Windows program, 0 for anything else; ELF and scripts need an execute bit.
DWORD executableType(const QByteArray& posixPath);

}  // namespace qm::shell
