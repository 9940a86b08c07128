#include "platform/win32/listed_kinds.h"

#include "platform/core/ansi.h"
#include "platform/drives/windows_names.h"

#include <QSet>

namespace qm::listing {

namespace {
struct Listing {
    QByteArray folder;
    QByteArray posixFolder;
    QSet<QByteArray> others;  // names that are not regular files; folders and links are few
    int folderFd = -1;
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
    latest().folder = windowsFolder;
    latest().posixFolder = posixFolder.endsWith('/') ? posixFolder : posixFolder + '/';
    latest().others.clear();
}

void end(int folderFd)
{
    if (latest().folderFd == folderFd) latest().folderFd = -1;
}

int openFolderFd() { return latest().folderFd; }

void note(const char* name, bool regular)
{
    if (!regular) latest().others.insert(QByteArray(name));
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
    const QByteArray bytes = name.toByteArray();
    const QString shown = FromAnsi(bytes);
    const QString posix = drives::PosixName(shown);
    return latest().posixFolder + (posix == shown ? bytes : ToAnsi(posix));
}

}  // namespace qm::listing
