#include "platform/core/ansi.h"
#include "platform/drives/drives.h"
#include "platform/win32/file_type.h"
#include "platform/win32/shell.h"
#include "platform/win32/system_image_list.h"

namespace qm {

namespace {
constexpr UINT kSupported =
    SHGFI_SMALLICON | SHGFI_SHELLICONSIZE | SHGFI_DISPLAYNAME | SHGFI_TYPENAME | SHGFI_SYSICONINDEX | SHGFI_EXETYPE;
}  // namespace

// ---- SHGetFileInfoA: system icons, type and display names, executable type. Any other flag is
// refused with 0; fileAttributes is not used. There is only the small-icon list, so it is also
// the answer without SHGFI_SMALLICON.
uintptr_t SHGetFileInfoA(const char* path, DWORD /*fileAttributes*/, SHFILEINFOA* info, UINT infoSize, UINT flags)
{
    if (!path || (flags & ~kSupported) != 0) return 0;
    const auto posix = drives::toPosix(FromAnsi(path));
    if (!posix) return 0;
    if (flags == SHGFI_EXETYPE) return shell::executableType(*posix);
    // Together with other flags the executable type is not asked for, as on Windows.
    if (!info || infoSize < sizeof(SHFILEINFOA)) return 0;
    const auto type = shell::fileType(*posix);
    if (!type) return 0;
    if (flags & SHGFI_SYSICONINDEX) info->iIcon = type->icon;
    if (flags & SHGFI_TYPENAME) CopyToAnsiField(type->name, info->szTypeName, sizeof info->szTypeName);
    if (flags & SHGFI_DISPLAYNAME)
        CopyToAnsiField(FromAnsi(posix->mid(posix->lastIndexOf('/') + 1)), info->szDisplayName,
                        sizeof info->szDisplayName);
    return (flags & SHGFI_SYSICONINDEX) ? static_cast<uintptr_t>(shell::systemImageList()) : 1;
}

}  // namespace qm
