// What the shell says a file is: a type name and an icon of the system list.
#pragma once

#include "platform/core/win_types.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm::shell {

struct FileType {
    QString name;  // in the user's language; "Application" and "Shortcut" for those groups
    int icon = 0;  // index in the system small-icon list
};

// A name whose extension the MIME database knows is typed by its name alone,
// except scripts and programs, which are "Application" when they can run; other
// names are looked at with lstat. nullopt when such a file is missing.
std::optional<FileType> fileType(const QByteArray& posixPath);

// 0x4550 ("PE") for an ELF program, 0x5A4D ("MZ") for a script and a DOS or
// Windows program, 0 for anything else; ELF and scripts need an execute bit.
DWORD executableType(const QByteArray& posixPath);

}  // namespace qm::shell
