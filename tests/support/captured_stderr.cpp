/*
 * Points descriptor 2 at a file, keeping a duplicate of the old one to put back.
 */
#include "support/captured_stderr.h"

#include <fcntl.h>
#include <unistd.h>

namespace qm::test {

CapturedStandardError::CapturedStandardError(const QByteArray& path)
    : file_(::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)), saved_(::dup(STDERR_FILENO))
{
    ::dup2(file_, STDERR_FILENO);
}

QByteArray CapturedStandardError::text() const
{
    QByteArray all;
    char bytes[4096];
    // pread leaves the shared file offset alone, so reading does not move where the next write
    // lands.
    for (ssize_t n, at = 0; (n = ::pread(file_, bytes, sizeof bytes, at)) > 0; at += n) all.append(bytes, n);
    return all;
}

void CapturedStandardError::restore()
{
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
}

}  // namespace qm::test
