#include "platform/win32/listed_kinds.h"

#include "platform/core/ansi.h"
#include "platform/drives/windows_names.h"

#include <QSet>

#include <string>

namespace qm::listing {

namespace {
struct Listing {
    QByteArray folder;
    QByteArray posixFolder;
    QSet<QByteArray> others;  // names that are not regular files; folders and links are few
    std::shared_ptr<io::FolderRead> read;  // the latest search's, while it is open
    uint64_t searches = 0;  // begun so far
    std::string latestName;  // the latest name returned, on disk
    std::optional<struct stat> latestKnown;  // what the listing knew of it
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

uint64_t begin(const QByteArray& windowsFolder, const QByteArray& posixFolder, std::shared_ptr<io::FolderRead> read)
{
    Listing& l = latest();
    l.read = std::move(read);
    l.folder = windowsFolder;
    l.posixFolder = posixFolder.endsWith('/') ? posixFolder : posixFolder + '/';
    l.others.clear();
    l.latestName.clear();
    return ++l.searches;
}

void end(uint64_t search)
{
    Listing& l = latest();
    if (l.searches != search) return;
    l.read.reset();
}

uint64_t openSearch() { return latest().read ? latest().searches : 0; }

void note(const char* name, bool regular, const std::optional<struct stat>& st)
{
    Listing& l = latest();
    if (!regular) l.others.insert(QByteArray(name));
    l.latestName = name;
    l.latestKnown = st;
}

std::optional<int> lookedAt(QByteArrayView name, struct stat& st)
{
    const Listing& l = latest();
    if (!l.read || QByteArrayView(l.latestName.data(), qsizetype(l.latestName.size())) != name) return std::nullopt;
    if (!l.latestKnown) return -1;
    st = *l.latestKnown;
    return 0;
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
