// The subfolders a folder list shows below its folder.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace qm {

// Names of the folders in posixFolder (links to folders included; "." and "..",
// and the hidden ones whose names begin with ".", left out), decoded with FromAnsi
// so names that are not valid UTF-8 survive and mapped as Windows names
// (windows_names.h), sorted case-insensitively. A folder
// that cannot be read has none.
QStringList SubfolderNames(const QByteArray& posixFolder);

}  // namespace qm
