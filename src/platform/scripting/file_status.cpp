#include "platform/scripting/file_status.h"

#include "platform/core/failure.h"
#include "platform/io/off_loop.h"

#include <cerrno>

namespace qm::scripting {

namespace {

struct Looked {
    struct statx status {};
    int failure = 0;
};

// On an I/O thread: the file's times, size and kind, or the failure its lookup gives.
Looked lookAt(const QByteArray& posixPath)
{
    Looked looked;
    if (::statx(AT_FDCWD, posixPath.constData(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME,
                &looked.status) == 0)
        return looked;
    switch (errno) {
    case EACCES:
    case EPERM:
        looked.failure = kErrPathFileAccess;
        break;
    case ENOENT: {
        struct stat folder {};
        const QByteArray parent = posixPath.left(qMax<qsizetype>(posixPath.lastIndexOf('/'), 1));
        looked.failure = ::stat(parent.constData(), &folder) == 0 && S_ISDIR(folder.st_mode) ? kErrFileNotFound
                                                                                             : kErrPathNotFound;
        break;
    }
    default:
        looked.failure = kErrPathNotFound;
    }
    return looked;
}

}  // namespace

struct statx FileStatus(const QByteArray& posixPath)
{
    // Asked for the selected entry: the user choosing another one meanwhile wins (18).
    const std::optional<Looked> looked =
        io::offLoop([posixPath] { return lookAt(posixPath); }, {io::Strand::Preview, true, -1});
    if (!looked) Raise(kErrInterrupted);
    if (looked->failure != 0) Raise(looked->failure);
    return looked->status;
}

}  // namespace qm::scripting
