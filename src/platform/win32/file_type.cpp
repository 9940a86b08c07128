// Type names from the freedesktop MIME database, cached per extension so a
// folder of 100,000 pictures costs one lookup per kind, not one per file.
#include "platform/win32/file_type.h"

#include "platform/core/ansi.h"
#include "platform/core/code_points.h"
#include "platform/drives/drive_calls.h"
#include "platform/win32/listed_kinds.h"
#include "platform/win32/system_image_list.h"

#include <QHash>
#include <QLocale>
#include <QMimeDatabase>

#include <array>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>

namespace qm::shell {

FileType::FileType(const QString& typeName, int iconIndex) : name(typeName), ansiName(ToAnsi(typeName)), icon(iconIndex) {}

namespace {

const QString kApplication = QStringLiteral("Application");
const QString kShortcut = QStringLiteral("Shortcut");

FileType ofMime(const QMimeType& mime)
{
    return {mime.comment(), iconIndex({mime.iconName(), mime.genericIconName(), QStringLiteral("text-x-generic")},
                                      FallbackShape::Page)};
}

// What a name's extension tells. A script or program type may also run: those
// files are looked at one by one.
struct ByName {
    FileType type;
    bool mayRun = false;
};

// The latest extensions asked for, by a hash of their bytes: a folder holds a
// few kinds, so most questions of a scan end here without hashing a QByteArray.
struct Recent {
    uint64_t packed = 0;  // the extension's bytes, when it has 1 to 8
    const std::optional<ByName>* known = nullptr;
};

struct Cache {
    QLocale locale;  // the names are in this language
    std::deque<std::optional<ByName>> known;  // stays where it is for the pointers to it
    QHash<QByteArray, const std::optional<ByName>*> byExtension;  // nullopt: not known by name
    std::array<Recent, 16> recent{};
    QHash<QString, FileType> byKind;
};

Cache& cache()
{
    static Cache c;
    // Making a QLocale takes a lock, and a scan asks once or twice per file. The
    // language cannot change within a search, so it is looked at once per
    // search and on every question outside one.
    static uint64_t checkedIn = 0;
    const uint64_t search = listing::openSearch();
    if (search == 0 || search != checkedIn) {
        checkedIn = search;
        if (c.locale != QLocale()) c = Cache{};
    }
    return c;
}

const FileType& kind(const QString& key)
{
    Cache& c = cache();
    auto it = c.byKind.find(key);
    if (it != c.byKind.end()) return *it;
    FileType type;
    if (key == kApplication)
        type = {kApplication, iconIndex({QStringLiteral("application-x-executable")}, FallbackShape::Page)};
    else if (key == kShortcut)
        type = {kShortcut, iconIndex({QStringLiteral("inode-symlink"), QStringLiteral("emblem-symbolic-link")},
                                     FallbackShape::Page)};
    else if (key == u"inode/directory")
        type = {QMimeDatabase().mimeTypeForName(key).comment(), iconIndex({QStringLiteral("folder")}, FallbackShape::Folder)};
    else
        type = ofMime(QMimeDatabase().mimeTypeForName(key));
    return *c.byKind.insert(key, type);
}

// Lower-cased ASCII extension; none for names without a dot or with only a
// leading one. Short ones are lowered into buffer and read in place, so typing
// a file by its name allocates nothing.
QByteArray extensionOf(QByteArrayView name, std::array<char, 16>& buffer)
{
    // A plain loop from the end: Qt's lastIndexOf takes the general substring path.
    qsizetype dot = name.size() - 1;
    while (dot >= 0 && name[dot] != '.') --dot;
    if (dot <= 0) return {};
    const QByteArrayView extension = name.sliced(dot + 1);
    if (extension.size() > qsizetype(buffer.size())) return extension.toByteArray().toLower();
    for (qsizetype i = 0; i < extension.size(); ++i) {
        buffer[size_t(i)] = LowerAsciiLetter(extension[i]);
    }
    return QByteArray::fromRawData(buffer.data(), extension.size());
}

uint64_t packed(const QByteArray& extension)
{
    uint64_t bytes = 0;
    std::memcpy(&bytes, extension.constData(), size_t(extension.size()));
    return bytes;
}

const std::optional<ByName>& byExtension(const QByteArray& extension)
{
    Cache& c = cache();
    const bool short_ = extension.size() <= 8;
    const uint64_t bytes = short_ ? packed(extension) : 0;
    Recent& recent = c.recent[size_t((bytes * 0x9E3779B97F4A7C15u) >> 60)];
    if (short_ && recent.known != nullptr && recent.packed == bytes) return *recent.known;
    const std::optional<ByName>* known = c.byExtension.value(extension);
    if (known == nullptr) {
        std::optional<ByName> type;
        if (extension == "lnk" || extension == "desktop") {
            type = ByName{kind(kShortcut)};
        } else {
            const QMimeType mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + FromAnsi(extension),
                                                                   QMimeDatabase::MatchExtension);
            if (mime.name() == u"application/x-ms-dos-executable")
                type = ByName{kind(kApplication)};
            else if (!mime.isDefault())
                type = ByName{ofMime(mime), mime.inherits(QStringLiteral("application/x-executable"))};
        }
        known = &c.known.emplace_back(std::move(type));
        // The key may be read in place from a caller's buffer: the cache keeps a copy.
        c.byExtension.insert(QByteArray(extension.constData(), extension.size()), known);
    }
    if (short_) recent = {bytes, known};
    return *known;
}

}  // namespace

const FileType* fileTypeByName(QByteArrayView name)
{
    std::array<char, 16> buffer{};
    const QByteArray extension = extensionOf(name, buffer);
    if (extension.isEmpty()) return nullptr;
    const auto& known = byExtension(extension);
    if (!known || known->mayRun) return nullptr;
    return &known->type;
}

std::optional<FileType> fileType(const QByteArray& posixPath)
{
    const std::optional<struct stat> st = drives::lookUp(posixPath);
    if (!st) return std::nullopt;
    return fileType(posixPath, *st);
}

std::optional<FileType> fileType(const QByteArray& posixPath, const struct stat& st)
{
    if (S_ISLNK(st.st_mode)) return kind(kShortcut);
    if (S_ISDIR(st.st_mode)) return kind(QStringLiteral("inode/directory"));
    if (S_ISFIFO(st.st_mode)) return kind(QStringLiteral("inode/fifo"));
    if (S_ISSOCK(st.st_mode)) return kind(QStringLiteral("inode/socket"));
    if (S_ISCHR(st.st_mode)) return kind(QStringLiteral("inode/chardevice"));
    if (S_ISBLK(st.st_mode)) return kind(QStringLiteral("inode/blockdevice"));

    const QByteArrayView fileName = QByteArrayView(posixPath).sliced(posixPath.lastIndexOf('/') + 1);
    if (const FileType* byName = fileTypeByName(fileName)) return *byName;
    // Only a file with an execute bit is opened to see whether it runs.
    const bool runs = (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 && executableType(posixPath) != 0;
    std::array<char, 16> buffer{};
    const QByteArray extension = extensionOf(fileName, buffer);
    const auto& known = extension.isEmpty() ? std::optional<ByName>() : byExtension(extension);
    if (runs) return kind(kApplication);
    if (known) return known->type;
    return kind(QStringLiteral("application/octet-stream"));
}

}  // namespace qm::shell
