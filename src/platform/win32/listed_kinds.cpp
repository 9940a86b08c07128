#include "platform/win32/listed_kinds.h"

#include "platform/core/ansi.h"
#include "platform/drives/windows_names.h"
#include "platform/win32/stat_ahead.h"

#include <QSet>

#include <string>

namespace qm::listing {

namespace {
struct Listing {
    QByteArray folder;
    QByteArray posixFolder;
    QSet<QByteArray> others;  // names that are not regular files; folders and links are few
    int folderFd = -1;
    uint64_t searches = 0;  // begun so far; the latest is open while folderFd is set
    // the latest name returned, when its lstat was asked for ahead
    std::shared_ptr<StatBatch> aheadBatch;
    size_t aheadIndex = 0;
    std::string aheadName;
};
Listing& latest()
{
    static Listing l;
    return l;
}

// The name part of a path in the listed folder; empty when it is not one.
QByteArrayView nameInFolder(const QByteArray& windowsPath)
{
    const Listing& l = latest();
    if (l.folder.isEmpty() || !windowsPath.startsWith(l.folder)) return {};
    const QByteArrayView name = QByteArrayView(windowsPath).sliced(l.folder.size());
    return name.contains('\\') || name.contains('/') ? QByteArrayView() : name;
}
}  // namespace

void begin(const QByteArray& windowsFolder, const QByteArray& posixFolder, int folderFd)
{
    latest().folderFd = folderFd;
    ++latest().searches;
    latest().folder = windowsFolder;
    latest().posixFolder = posixFolder.endsWith('/') ? posixFolder : posixFolder + '/';
    latest().others.clear();
    latest().aheadBatch.reset();
}

void end(int folderFd)
{
    if (latest().folderFd != folderFd) return;
    latest().folderFd = -1;
    latest().aheadBatch.reset();
}

int openFolderFd() { return latest().folderFd; }

uint64_t openSearch() { return latest().folderFd >= 0 ? latest().searches : 0; }

void note(const char* name, bool regular)
{
    if (!regular) latest().others.insert(QByteArray(name));
    latest().aheadBatch.reset();
}

void note(const char* name, bool regular, const std::shared_ptr<StatBatch>& batch, size_t index)
{
    note(name, regular);
    Listing& l = latest();
    l.aheadBatch = batch;
    l.aheadIndex = index;
    l.aheadName = name;
}

std::optional<int> lookedAhead(QByteArrayView name, struct stat& st)
{
    const Listing& l = latest();
    if (!l.aheadBatch || QByteArrayView(l.aheadName.data(), qsizetype(l.aheadName.size())) != name)
        return std::nullopt;
    return l.aheadBatch->take(l.aheadIndex, st) ? 0 : -1;
}

bool inListedFolderAndNotOther(const QByteArray& windowsPath)
{
    const QByteArrayView name = nameInFolder(windowsPath);
    const auto& others = latest().others;
    return !name.isEmpty() && (others.isEmpty() || !others.contains(QByteArray::fromRawData(name.data(), name.size())));
}

QByteArray listedPosixPath(const QByteArray& windowsPath)
{
    const QByteArrayView name = nameInFolder(windowsPath);
    if (name.isEmpty()) return {};
    // A mapped character (U+F001 to U+F07F) starts with the byte 0xEF in UTF-8:
    // a name without one is its own POSIX name.
    if (!name.contains(char(0xEF)))
        return latest().posixFolder + QByteArray::fromRawData(name.data(), name.size());
    const QByteArray bytes = name.toByteArray();
    const QString shown = FromAnsi(bytes);
    const QString posix = drives::PosixName(shown);
    return latest().posixFolder + (posix == shown ? bytes : ToAnsi(posix));
}

}  // namespace qm::listing
