// The Windows types, records and constants the program's calls use, in their
// 32-bit ANSI layouts. Handles are opaque 32-bit numbers from handle tables.
#pragma once

#include <cstdint>

namespace qm {

using BOOL = int32_t;
using UINT = uint32_t;
using DWORD = uint32_t;
using LONG = int32_t;
using BYTE = uint8_t;
using HANDLE = int32_t;  // a search handle; INVALID_HANDLE_VALUE is -1
using HWND = int32_t;
using HFONT = int32_t;
using HGDIOBJ = int32_t;
using HDC = int32_t;
using HIMAGELIST = int32_t;
using HINSTANCE = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

constexpr HANDLE INVALID_HANDLE_VALUE = -1;
constexpr int MAX_PATH = 260;

// Messages.
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;     // 0x101F
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;  // 0x102B
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;  // 0x102C

// List-view item record, ANSI form: ten 32-bit fields (pszText as a 32-bit value).
struct LVITEMA {
    UINT mask;
    int32_t iItem;
    int32_t iSubItem;
    UINT state;
    UINT stateMask;
    uint32_t pszText;
    int32_t cchTextMax;
    int32_t iImage;
    int32_t lParam;
    int32_t iIndent;
};
static_assert(sizeof(LVITEMA) == 40);
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;
constexpr UINT LVIS_OVERLAYMASK = 0x0F00;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;

// Font description, ANSI form (60 bytes; callers may pass a larger buffer).
constexpr int LF_FACESIZE = 32;
#pragma pack(push, 1)
struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
#pragma pack(pop)
static_assert(sizeof(LOGFONTA) == 60);
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

// Shell file information, ANSI form: 352 bytes.
struct SHFILEINFOA {
    uint32_t hIcon;
    int32_t iIcon;
    DWORD dwAttributes;
    char szDisplayName[MAX_PATH];
    char szTypeName[80];
};
static_assert(sizeof(SHFILEINFOA) == 352);
constexpr UINT SHGFI_LARGEICON = 0x0000;
constexpr UINT SHGFI_SMALLICON = 0x0001;
constexpr UINT SHGFI_SHELLICONSIZE = 0x0004;
constexpr UINT SHGFI_DISPLAYNAME = 0x0200;
constexpr UINT SHGFI_TYPENAME = 0x0400;
constexpr UINT SHGFI_SYSICONINDEX = 0x4000;
constexpr UINT SHGFI_EXETYPE = 0x2000;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;

constexpr int SW_SHOWNORMAL = 1;

// Directory search record, ANSI form.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

}  // namespace qm
