#include "platform/win32/file_type.h"

#include "platform/drives/drive_calls.h"
#include "platform/io/off_loop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::shell {

namespace {

DWORD readExecutableType(const QByteArray& posixPath)
{
    // Non-blocking, so a FIFO is looked at and not waited on.
    const int fd = ::open(posixPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    char head[4] = {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const ssize_t got = regular ? ::read(fd, head, sizeof head) : 0;
    ::close(fd);
    const bool runnable = (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    if (got == 4 && head[0] == '\x7F' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
        return runnable ? 0x4550 : 0;
    if (got >= 2 && head[0] == '#' && head[1] == '!') return runnable ? 0x5A4D : 0;
    if (got >= 2 && head[0] == 'M' && head[1] == 'Z') return 0x5A4D;
    return 0;
}

}  // namespace

// The file's first bytes are read off the event loop: a drive that does not
// answer makes it no program.
DWORD executableType(const QByteArray& posixPath)
{
    return io::offLoop([posixPath] { return readExecutableType(posixPath); },
                       {io::Strand::Browse, false, drives::kDriveDeadlineMs})
        .value_or(0);
}

}  // namespace qm::shell
