// A command-line path checked on the real file system and named by its drive.
#include "platform/start_path/start_path.h"

#include "platform/drives/drive_calls.h"
#include "platform/drives/drives.h"
#include "platform/io/off_loop.h"

#include <QList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace qm {

namespace {

QByteArray workingFolder()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? QByteArray(buffer) : QByteArray();
}

// "/a/./b//../c/" becomes "/a/c".
QByteArray absoluteClean(const QByteArray& path)
{
    const QByteArray full = path.startsWith('/') ? path : workingFolder() + '/' + path;
    QList<QByteArray> parts;
    for (const QByteArray& part : full.split('/')) {
        if (part == "..") {
            if (!parts.isEmpty()) parts.removeLast();
        } else if (!part.isEmpty() && part != ".") {
            parts << part;
        }
    }
    return '/' + parts.join('/');
}

bool listable(const QByteArray& folder)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return false;
    ::closedir(dir);
    return true;
}

bool readable(const QByteArray& file)
{
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The folder and file the path names on disk; nullopt when it names neither.
std::optional<std::pair<QByteArray, QByteArray>> onDisk(const QByteArray& path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return std::nullopt;
    QByteArray folder = path;
    QByteArray file;
    if (S_ISREG(st.st_mode)) {
        if (!readable(path)) return std::nullopt;
        const qsizetype cut = path.lastIndexOf('/');
        folder = cut == 0 ? QByteArray("/") : path.left(cut);
        file = path.mid(cut + 1);
    }
    // Anything but a regular file has to be a folder that opens (a FIFO or a
    // device does not, and opening it as a folder never blocks).
    if (!listable(folder)) return std::nullopt;
    return std::make_pair(folder, file);
}

}  // namespace

std::optional<StartPath> ResolveStartPath(const QByteArray& argument)
{
    if (argument.isEmpty()) return std::nullopt;
    const QByteArray path = absoluteClean(argument);
    // Looked at off the event loop: a drive that does not answer is no start path.
    const auto found =
        io::offLoop([path] { return onDisk(path); }, {io::Strand::Browse, false, drives::kDriveDeadlineMs});
    if (!found || !*found) return std::nullopt;
    const auto& [folder, file] = **found;
    const std::optional<QString> windows = drives::toWindows(folder);
    if (!windows) return std::nullopt;
    return StartPath{*windows, folder, file};
}

}  // namespace qm
