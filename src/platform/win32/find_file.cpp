// Directory searches: readdir on the folder the path names, filtered by the
// wildcard of its last component. "." and ".." come first, whatever order the
// file system keeps.
#include "platform/core/ansi.h"
#include "platform/core/handles.h"
#include "platform/drives/drives.h"
#include "platform/drives/name_origin.h"
#include "platform/drives/windows_names.h"
#include "platform/win32/kernel.h"
#include "platform/win32/listed_kinds.h"

#include <QByteArray>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unordered_map>

namespace qm {

namespace {

struct Search {
    DIR* dir;
    QByteArray folder;  // POSIX, ending in "/"
    QByteArray pattern;
    int dotsGiven = 0;  // "." then ".."
};

std::unordered_map<HANDLE, Search>& searches()
{
    static std::unordered_map<HANDLE, Search> table;
    return table;
}

// Only the name and the folder bit are filled: the type comes from d_type, so
// no entry costs a stat unless the file system leaves the type unknown.
// A name a Windows path cannot hold is given in its mapped form.
void fill(WIN32_FIND_DATAA* record, const Search& search, const dirent* entry)
{
    DIR* dir = search.dir;
    bool folder = entry->d_type == DT_DIR;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN) {
        struct stat st {};
        const bool known = ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0;
        folder = known && S_ISDIR(st.st_mode);
        regular = known && S_ISREG(st.st_mode);
    }
    std::memset(record, 0, sizeof *record);
    record->dwFileAttributes = folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    const bool mapped = drives::NeedsWindowsName(entry->d_name);
    if (mapped) {
        CopyToAnsiField(drives::WindowsName(FromAnsi(entry->d_name)), record->cFileName,
                        sizeof record->cFileName);
    } else {
        // The record is zeroed: the name's own bytes are all there is to copy.
        std::memcpy(record->cFileName, entry->d_name, ::strnlen(entry->d_name, sizeof record->cFileName - 1));
    }
    listing::note(record->cFileName, regular);
    drives::noteFound(search.folder, entry->d_name, mapped);
}

void fillDots(WIN32_FIND_DATAA* record, const char* name)
{
    drives::forgetFound();
    std::memset(record, 0, sizeof *record);
    record->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    std::strncpy(record->cFileName, name, sizeof record->cFileName - 1);
}

bool isDots(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

bool next(Search& search, WIN32_FIND_DATAA* record)
{
    static const char* const dots[] = {".", ".."};
    while (search.dotsGiven < 2) {
        const char* name = dots[search.dotsGiven++];
        if (WildcardMatch(search.pattern.constData(), name)) {
            fillDots(record, name);
            return true;
        }
    }
    while (const dirent* entry = ::readdir(search.dir)) {
        if (!isDots(entry->d_name) && WildcardMatch(search.pattern.constData(), entry->d_name)) {
            fill(record, search, entry);
            return true;
        }
    }
    return false;
}

}  // namespace

// ---- FindFirstFileA: a full Windows path whose last component is the wildcard; relative paths are not searched.
HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* findData)
{
    if (!fileName || !findData) return INVALID_HANDLE_VALUE;
    const QByteArray path(fileName);
    const qsizetype cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    if (cut < 0 || cut + 1 == path.size()) return INVALID_HANDLE_VALUE;
    const auto folder = drives::toPosix(FromAnsi(path.left(cut + 1)));
    if (!folder) return INVALID_HANDLE_VALUE;
    DIR* dir = ::opendir(folder->constData());
    if (!dir) return INVALID_HANDLE_VALUE;
    listing::begin(path.left(cut + 1), *folder, ::dirfd(dir));
    Search search{dir, folder->endsWith('/') ? *folder : *folder + '/', path.mid(cut + 1)};
    if (!next(search, findData)) {
        listing::end(::dirfd(dir));
        ::closedir(dir);
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = handles::newHandle();
    searches().emplace(handle, std::move(search));
    return handle;
}

// ---- FindNextFileA: 0 once the folder is exhausted; the search stays open until FindClose.
BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findData)
{
    const auto it = searches().find(findFile);
    if (it == searches().end() || !findData) return 0;
    return next(it->second, findData) ? 1 : 0;
}

// ---- FindClose
BOOL FindClose(HANDLE findFile)
{
    const auto it = searches().find(findFile);
    if (it == searches().end()) return 0;
    listing::end(::dirfd(it->second.dir));
    ::closedir(it->second.dir);
    searches().erase(it);
    return 1;
}

int OpenSearchCount() { return static_cast<int>(searches().size()); }

}  // namespace qm
