// The subfolders a folder list shows below its folder.
#pragma once

#include "platform/io/folder_read.h"

#include <QStringList>

namespace qm {

// Names of the folders a read listed (links to folders included; the hidden
// ones whose names begin with "." left out), decoded with FromAnsi so names
// that are not valid UTF-8 survive and mapped as Windows names
// (windows_names.h), sorted case-insensitively. A folder that could not be
// read has none.
QStringList SubfolderNames(const io::FolderRead& read);

}  // namespace qm
