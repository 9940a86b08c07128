// A picture file, opened and read on an I/O thread. Only a regular file is
// handed on, so a FIFO, a device or a folder cannot stall the reader, and the
// decoder gets the bytes once they are all there: its time budget counts
// decoding, never a slow drive.
#pragma once

#include <QByteArray>

#include <sys/stat.h>

#include <memory>

namespace qm {

struct OpenFile {
    OpenFile() = default;
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd = -1;
    struct stat st {};  // the file's, whatever fd holds now
    int failure = 0;    // 53 missing, 75 not to be read, 481 not a regular file
};

// Opens posixPath without blocking on a FIFO and checks that it is a regular file.
std::shared_ptr<OpenFile> openRegularFile(const QByteArray& posixPath);

// Has the file's bytes at hand for the decoder: a file whose pages are all in
// memory already is left as it is; any other has its descriptor replaced with
// a sealed memory file holding its bytes (a very large one is read through
// once instead, and keeps its own descriptor). Failure 481 when a read fails.
void readWhole(OpenFile& file);

}  // namespace qm
