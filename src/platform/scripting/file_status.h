// statx of a file named by a POSIX path, failing as the file object does.
#pragma once

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>

namespace qm::scripting {

// Follows symbolic links. Fails 53 when the file is missing from an existing
// folder, 76 when a folder on the way is missing, 75 when access is denied,
// 18 when the user chose another entry before the drive answered.
struct statx FileStatus(const QByteArray& posixPath);

}  // namespace qm::scripting
