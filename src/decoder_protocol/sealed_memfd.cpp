#include "decoder_protocol/sealed_memfd.h"

#include "decoder_protocol/messages.h"

#include <cerrno>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::decoder {

bool fillSealed(int fd, const char* bytes, qint64 length)
{
    bool written = ::ftruncate(fd, length) == 0;
    for (qint64 done = 0; written && done < length;) {
        const ssize_t n = ::pwrite(fd, bytes + done, size_t(length - done), done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        done += n;
    }
    return written && ::fcntl(fd, F_ADD_SEALS, kRequiredSeals) == 0;
}

int sealableMemoryFile(const char* name) { return ::memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING); }

int sealedCopy(const char* name, const char* bytes, qint64 length)
{
    const int fd = sealableMemoryFile(name);
    if (fd < 0) return -1;
    if (!fillSealed(fd, bytes, length)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<QByteArray> readSealed(int fd, qint64 largest)
{
    struct stat st {};
    const int seals = ::fcntl(fd, F_GET_SEALS);
    if (seals < 0 || (seals & kRequiredSeals) != kRequiredSeals || ::fstat(fd, &st) != 0 || st.st_size < 0 ||
        st.st_size > largest)
        return std::nullopt;
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    for (qint64 done = 0; done < bytes.size();) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        done += n;
    }
    return bytes;
}

}  // namespace qm::decoder
