#include "platform/picture/regular_file.h"

#include "platform/core/failure.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

int failureForOpenError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return kErrFileNotFound;
    case EACCES:
    case EPERM:
        return kErrPathFileAccess;
    default:  // ENXIO (a socket or absent device) and the like: nothing to read a picture from
        return kErrInvalidPicture;
    }
}

}  // namespace

std::unique_ptr<QFile> openRegularFile(const QByteArray& posixPath)
{
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait forever.
    const int fd = ::open(posixPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) Raise(failureForOpenError(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Raise(kErrInvalidPicture);
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        Raise(kErrPathFileAccess);
    }
    return file;
}

}  // namespace qm
