#include "platform/scripting/file_status.h"

#include "platform/core/failure.h"

#include <cerrno>

namespace qm::scripting {

struct statx FileStatus(const QByteArray& posixPath)
{
    struct statx status {};
    if (::statx(AT_FDCWD, posixPath.constData(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &status) == 0)
        return status;
    switch (errno) {
    case EACCES:
    case EPERM:
        Raise(kErrPathFileAccess);
    case ENOENT: {
        struct stat folder {};
        const QByteArray parent = posixPath.left(qMax<qsizetype>(posixPath.lastIndexOf('/'), 1));
        if (::stat(parent.constData(), &folder) == 0 && S_ISDIR(folder.st_mode)) Raise(kErrFileNotFound);
        Raise(kErrPathNotFound);
    }
    default:
        Raise(kErrPathNotFound);
    }
}

}  // namespace qm::scripting
