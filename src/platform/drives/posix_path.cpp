// Windows path to POSIX path, one component at a time: the selected entry's own
// file, else the name as given when it exists, else the name that equals it
// case-insensitively.
#include "platform/drives/drives.h"

#include "platform/core/ansi.h"
#include "platform/core/code_points.h"
#include "platform/drives/drive_calls.h"
#include "platform/drives/name_origin.h"
#include "platform/drives/windows_names.h"
#include "platform/io/folder_read.h"
#include "platform/io/off_loop.h"

#include <QStringList>


namespace qm::drives {

namespace {

QByteArray joined(const QByteArray& folder, const QByteArray& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool exists(const QByteArray& path) { return lookUp(path).has_value(); }

// Among several names that differ only in case, the byte-wise smallest wins,
// so the same path always reaches the same file whatever order readdir gives.
std::optional<QByteArray> caseInsensitiveMatch(const QByteArray& folder, const QString& name)
{
    // Work nobody asked for lists no folder.
    if (io::AtOnceOnly::active()) return std::nullopt;
    // The folder's listing, shared with the folder list and the scan that read it a moment ago.
    const std::shared_ptr<io::FolderRead> read = io::FolderRead::of(folder);
    if (io::waitFor([&](int ms) { return read->waitComplete(ms); }, {io::Strand::Browse, false, kDriveDeadlineMs}) !=
        io::Waited::Done)
        return std::nullopt;
    std::vector<io::FolderRead::Entry*> entries;
    read->readyFrom(0, entries);
    const QString wanted = FoldCodePoints(name);
    std::optional<QByteArray> best;
    for (const io::FolderRead::Entry* entry : entries) {
        const QByteArray candidate = QByteArray::fromStdString(entry->name);
        if (best && candidate >= *best) continue;
        if (FoldCodePoints(WindowsName(FromAnsi(candidate))) == wanted) best = candidate;
    }
    return best;
}

}  // namespace

std::optional<QByteArray> toPosix(const QString& windowsPath)
{
    if (windowsPath.size() < 2 || windowsPath[1] != u':') return std::nullopt;
    const Drive* drive = find(windowsPath[0]);
    if (!drive) return std::nullopt;

    // Doubled separators ("C:\\") count as one; "." is dropped and ".." goes
    // up, never above the drive's root.
    QStringList components;
    QString part;
    const auto endPart = [&] {
        if (part == u"..") {
            if (!components.isEmpty()) components.removeLast();
        } else if (!part.isEmpty() && part != u".") {
            components << part;
        }
        part.clear();
    };
    for (const QChar c : QStringView(windowsPath).mid(2)) {
        if (c == u'\\' || c == u'/')
            endPart();
        else
            part += c;
    }
    endPart();

    QByteArray path = drive->root;
    bool resolving = true;
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (resolving) {
            // The selected entry's file, or nothing once it is gone: never a case twin.
            if (const auto own = selectedName(path, components[i])) {
                if (i == 0 && !drive->ready()) return std::nullopt;
                path = joined(path, *own);
                continue;
            }
        }
        QByteArray exact = ToAnsi(PosixName(components[i]));
        bool found = resolving && exists(joined(path, exact));
        // A name that holds the mapped characters themselves.
        if (resolving && !found) {
            const QByteArray literal = ToAnsi(components[i]);
            if (literal != exact && exists(joined(path, literal))) {
                exact = literal;
                found = true;
            }
        }
        // A name found under the root proves the drive ready without a stat of its own.
        if (i == 0 && !found && !drive->ready()) return std::nullopt;
        if (resolving && !found) {
            if (const auto match = caseInsensitiveMatch(path, components[i])) {
                path = joined(path, *match);
                continue;
            }
            // Below a name that exists in neither form there is nothing to match.
            resolving = false;
        }
        path = joined(path, exact);
    }
    if (components.isEmpty() && !drive->ready()) return std::nullopt;
    return path;
}

}  // namespace qm::drives
