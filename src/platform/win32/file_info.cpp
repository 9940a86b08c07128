#include "platform/core/ansi.h"
#include "platform/drives/drives.h"
#include "platform/win32/file_type.h"
#include "platform/win32/listed_kinds.h"
#include "platform/win32/shell.h"
#include "platform/win32/system_image_list.h"

#include <cstring>

namespace qm {

namespace {
constexpr UINT kSupported =
    SHGFI_SMALLICON | SHGFI_SHELLICONSIZE | SHGFI_DISPLAYNAME | SHGFI_TYPENAME | SHGFI_SYSICONINDEX | SHGFI_EXETYPE;

// What follows the last separator, in one pass from the end.
QByteArrayView nameOf(const QByteArray& path)
{
    qsizetype from = path.size();
    while (from > 0 && path[from - 1] != '\\' && path[from - 1] != '/') --from;
    return QByteArrayView(path).sliced(from);
}
}  // namespace

// ---- SHGetFileInfoA: system icons, type and display names, executable type. Any other flag is
// refused with 0; fileAttributes is not used. There is only the small-icon list, so it is also
// the answer without SHGFI_SMALLICON.
uintptr_t SHGetFileInfoA(const char* path, DWORD /*fileAttributes*/, SHFILEINFOA* info, UINT infoSize, UINT flags)
{
    if (!path || (flags & ~kSupported) != 0) return 0;
    // Read in place: a scan asks once per file.
    const QByteArray windowsPath = QByteArray::fromRawData(path, qsizetype(std::strlen(path)));
    if (flags == SHGFI_EXETYPE) {
        const auto posix = drives::toPosix(FromAnsi(windowsPath));
        return posix ? shell::executableType(*posix) : 0;
    }
    // Together with other flags the executable type is not asked for, as on Windows.
    if (!info || infoSize < sizeof(SHFILEINFOA)) return 0;
    const QByteArrayView name = nameOf(windowsPath);
    // In the folder a search just listed, a file not listed as a folder, link or
    // device is typed by its name when that settles it: no path lookup and no
    // stat per entry of a scan. Everything else is looked at on disk.
    const shell::FileType* type =
        listing::inListedFolderAndNotOther(windowsPath) ? shell::fileTypeByName(name) : nullptr;
    std::optional<shell::FileType> onDiskType;
    // A name the search returned needs no resolving; any other (a case variant,
    // a file made since) is resolved like every path.
    if (!type) {
        if (const QByteArray listed = listing::listedPosixPath(windowsPath); !listed.isEmpty()) {
            // The name on disk: a mapped name differs from the one shown.
            const QByteArrayView onDisk = QByteArrayView(listed).sliced(listed.lastIndexOf('/') + 1);
            struct stat st {};
            if (const auto looked = listing::lookedAt(onDisk, st))
                onDiskType = *looked == 0 ? shell::fileType(listed, st) : std::nullopt;
            else
                onDiskType = shell::fileType(listed);
        }
        if (!onDiskType) {
            const auto resolved = drives::toPosix(FromAnsi(windowsPath));
            if (!resolved) return 0;
            onDiskType = shell::fileType(*resolved);
        }
        if (!onDiskType) return 0;
        type = &*onDiskType;
    }
    if (flags & SHGFI_SYSICONINDEX) info->iIcon = type->icon;
    if (flags & SHGFI_TYPENAME) CopyToAnsiField(type->ansiName, info->szTypeName, sizeof info->szTypeName);
    if (flags & SHGFI_DISPLAYNAME)
        CopyToAnsiField(QByteArray::fromRawData(name.data(), name.size()), info->szDisplayName, sizeof info->szDisplayName);
    return (flags & SHGFI_SYSICONINDEX) ? static_cast<uintptr_t>(shell::systemImageList()) : 1;
}

}  // namespace qm
