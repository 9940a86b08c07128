// Shell: type names from the freedesktop MIME database, icons from the icon
// theme in one process-wide small-icon image list, "Open" through xdg-open.
#pragma once

#include "platform/core/win_types.h"

namespace qm {

// With SHGFI_SYSICONINDEX: returns the system small-icon list's handle (0 on
// failure) and fills iIcon, szTypeName, szDisplayName as the flags ask. With
// SHGFI_EXETYPE alone: 0 for a file that is not an executable, non-zero otherwise.
uintptr_t SHGetFileInfoA(const char* path, DWORD fileAttributes, SHFILEINFOA* info, UINT infoSize, UINT flags);

// Draws icon i of the list onto the device context at (x, y).
BOOL ImageList_Draw(HIMAGELIST list, int i, HDC dc, int x, int y, UINT style);

// "Open": the POSIX path handed to xdg-open through posix_spawnp, never a shell.
// Returns > 32 on success as Windows does (logged).
HINSTANCE ShellExecuteA(HWND owner, const char* operation, const char* file, const char* parameters,
                        const char* directory, int showCommand);

}  // namespace qm
