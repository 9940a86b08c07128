// Opens a picture file for reading without ever blocking: only a regular file
// is handed on, so a FIFO, a device or a folder cannot stall the reader.
#pragma once

#include <QByteArray>
#include <QFile>

#include <memory>

namespace qm {

// Raises 53 when the file is missing, 75 when it may not be read, and 481 when
// it is not a regular file.
std::unique_ptr<QFile> openRegularFile(const QByteArray& posixPath);

}  // namespace qm
