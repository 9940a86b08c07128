#include "platform/picture/regular_file.h"

#include "platform/core/failure.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <sys/sendfile.h>
#include <unistd.h>


namespace qm {

namespace {

// Larger files stay where they are: a copy would double what they take.
constexpr off_t kCopiedUpTo = off_t(64) << 20;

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

bool copyAll(int from, int to, off_t size)
{
    off_t at = 0;
    while (at < size) {
        const ssize_t sent = ::sendfile(to, from, &at, size_t(size - at));
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;  // cut short meanwhile, or unreadable
    }
    return true;
}

// Whether the file's pages are in memory already, by reads that never wait
// (RWF_NOWAIT) of one byte every 16 pages and of the last: then the decoder
// finds the bytes at hand through the file itself, and copying them would only
// cost time. (mincore cannot tell: for a file the user may not write it calls
// every page resident.) A file system that cannot read without waiting (FUSE)
// is copied.
bool atHand(int fd, off_t size)
{
    constexpr off_t kStride = off_t(16) << 12;
    const auto resident = [fd](off_t at) {
        char byte = 0;
        iovec into{&byte, 1};
        return ::preadv2(fd, &into, 1, at, RWF_NOWAIT) == 1;
    };
    for (off_t at = 0; at < size; at += kStride)
        if (!resident(at)) return false;
    return size == 0 || resident(size - 1);
}

bool readThrough(int fd)
{
    std::array<char, 1 << 16> buffer{};
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        at += got;
    }
}

}  // namespace

OpenFile::~OpenFile()
{
    if (fd >= 0) ::close(fd);
}

std::shared_ptr<OpenFile> openRegularFile(const QByteArray& posixPath)
{
    auto file = std::make_shared<OpenFile>();
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait forever.
    file->fd = ::open(posixPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file->fd < 0) {
        file->failure = failureForOpenError(errno);
    } else if (::fstat(file->fd, &file->st) != 0 || !S_ISREG(file->st.st_mode)) {
        file->failure = kErrInvalidPicture;
    }
    return file;
}

void readWhole(OpenFile& file)
{
    if (atHand(file.fd, file.st.st_size)) return;
    if (file.st.st_size > kCopiedUpTo) {
        if (!readThrough(file.fd)) file.failure = kErrInvalidPicture;
        return;
    }
    const int memory = ::memfd_create("picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    const bool copied = memory >= 0 && copyAll(file.fd, memory, file.st.st_size) &&
                        ::fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0 &&
                        ::lseek(memory, 0, SEEK_SET) == 0;  // the decoder shares this offset
    if (!copied) {
        if (memory >= 0) ::close(memory);
        file.failure = kErrInvalidPicture;
        return;
    }
    ::close(file.fd);
    file.fd = memory;
}

}  // namespace qm
