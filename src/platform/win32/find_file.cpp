// Directory searches: readdir on the folder the path names, filtered by the
// wildcard of its last component. "." and ".." come first, whatever order the
// file system keeps.
#include "platform/core/ansi.h"
#include "platform/core/handles.h"
#include "platform/drives/drives.h"
#include "platform/drives/name_origin.h"
#include "platform/drives/windows_names.h"
#include "platform/win32/kernel.h"
#include "platform/win32/file_type.h"
#include "platform/win32/listed_kinds.h"
#include "platform/win32/stat_ahead.h"

#include <QByteArray>

#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace qm {

namespace {

bool isDots(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

// Matching entries read from the folder before they are returned, so the
// lstats that typing some of them needs run meanwhile (stat_ahead.h).
struct Chunk {
    static constexpr size_t kEntries = 256;
    struct Entry {
        size_t name;  // offset in names
        unsigned char type;
        bool mapped;   // NeedsWindowsName
        size_t asked;  // index in the batch, or kNotAsked
    };
    static constexpr size_t kNotAsked = ~size_t(0);
    std::string names;  // NUL-separated
    std::vector<Entry> entries;
    // None for the first chunk, so a small folder starts no thread, and none
    // when no name of the chunk needs looking at.
    std::shared_ptr<listing::StatBatch> batch;
    size_t next = 0;
};

struct Search {
    DIR* dir;
    QByteArray folder;  // POSIX, ending in "/"
    QByteArray pattern;
    int dotsGiven = 0;  // "." then ".."
    std::deque<Chunk> ahead;
    bool exhausted = false;
    int chunksRead = 0;
};

std::unordered_map<HANDLE, Search>& searches()
{
    static std::unordered_map<HANDLE, Search> table;
    return table;
}

// Only the name and the folder bit are filled: the type comes from d_type, so
// no entry costs a stat unless the file system leaves the type unknown.
// A name a Windows path cannot hold is given in its mapped form.
void fill(WIN32_FIND_DATAA* record, const Search& search, const Chunk& chunk, const Chunk::Entry& entry)
{
    const char* name = chunk.names.data() + entry.name;
    bool folder = entry.type == DT_DIR;
    bool regular = entry.type == DT_REG;
    if (entry.type == DT_UNKNOWN) {
        struct stat st {};
        const bool known = ::fstatat(::dirfd(search.dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0;
        folder = known && S_ISDIR(st.st_mode);
        regular = known && S_ISREG(st.st_mode);
    }
    std::memset(record, 0, sizeof *record);
    record->dwFileAttributes = folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    const bool mapped = entry.mapped;
    if (mapped) {
        CopyToAnsiField(drives::WindowsName(FromAnsi(name)), record->cFileName, sizeof record->cFileName);
    } else {
        // The record is zeroed: the name's own bytes are all there is to copy.
        std::memcpy(record->cFileName, name, ::strnlen(name, sizeof record->cFileName - 1));
    }
    if (entry.asked == Chunk::kNotAsked)
        listing::note(record->cFileName, regular);
    else
        listing::note(record->cFileName, regular, chunk.batch, entry.asked);
    drives::noteFound(search.folder, name, mapped);
}

// A regular file that its name does not type is looked at on disk; one whose
// name is mapped is left to the lookup by its shown name.
bool worthAskingAhead(const char* name, unsigned char type, bool mapped)
{
    return type == DT_REG && !mapped && !shell::fileTypeByName(QByteArrayView(name));
}

void readChunk(Search& search)
{
    Chunk& chunk = search.ahead.emplace_back();
    const bool lookAhead = search.chunksRead++ > 0;
    chunk.entries.reserve(Chunk::kEntries);
    while (chunk.entries.size() < Chunk::kEntries) {
        const dirent* entry = ::readdir(search.dir);
        if (entry == nullptr) {
            search.exhausted = true;
            break;
        }
        if (isDots(entry->d_name) || !WildcardMatch(search.pattern.constData(), entry->d_name)) continue;
        const bool mapped = drives::NeedsWindowsName(entry->d_name);
        size_t asked = Chunk::kNotAsked;
        if (lookAhead && worthAskingAhead(entry->d_name, entry->d_type, mapped)) {
            if (!chunk.batch) chunk.batch = std::make_shared<listing::StatBatch>(::dirfd(search.dir));
            asked = chunk.batch->add(entry->d_name);
        }
        chunk.entries.push_back({chunk.names.size(), entry->d_type, mapped, asked});
        chunk.names.append(entry->d_name).push_back('\0');
    }
    if (chunk.batch) listing::StatBatch::submit(chunk.batch);
}

void fillDots(WIN32_FIND_DATAA* record, const char* name)
{
    drives::forgetFound();
    std::memset(record, 0, sizeof *record);
    record->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    std::strncpy(record->cFileName, name, sizeof record->cFileName - 1);
}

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
    for (;;) {
        // One chunk is read ahead of the one being returned, so its lstats run meanwhile.
        while (search.ahead.size() < 2 && !search.exhausted) readChunk(search);
        if (search.ahead.empty()) return false;
        Chunk& chunk = search.ahead.front();
        if (chunk.next < chunk.entries.size()) {
            fill(record, search, chunk, chunk.entries[chunk.next++]);
            return true;
        }
        search.ahead.pop_front();
    }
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
    Search search{dir, folder->endsWith('/') ? *folder : *folder + '/', path.mid(cut + 1), 0, {}, false, 0};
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
    // Answers looked for ahead are not wanted any more.
    for (const Chunk& chunk : it->second.ahead)
        if (chunk.batch) chunk.batch->drop();
    listing::end(::dirfd(it->second.dir));
    ::closedir(it->second.dir);
    searches().erase(it);
    return 1;
}

int OpenSearchCount() { return static_cast<int>(searches().size()); }

}  // namespace qm
