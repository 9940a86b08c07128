// Directory searches: the folder's shared listing (io/folder_read.h), filtered
// by the wildcard of the path's last component. "." and ".." come first, then
// the entries as the listing makes them ready: on a slow drive a search waits
// for them with the window still answering, and a newer search overtakes it.
#include "platform/core/ansi.h"
#include "platform/core/handles.h"
#include "platform/drives/drives.h"
#include "platform/drives/name_origin.h"
#include "platform/drives/windows_names.h"
#include "platform/io/folder_read.h"
#include "platform/io/off_loop.h"
#include "platform/win32/kernel.h"
#include "platform/win32/file_type.h"
#include "platform/win32/listed_kinds.h"

#include <QByteArray>

#include <cstring>
#include <deque>
#include <dirent.h>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qm {

namespace {

using Entry = io::FolderRead::Entry;

// Asked lookups looked at for one that has ended: they end about in the order
// asked, so the first few hold the answer; a stalled one waits its turn.
constexpr size_t kAskedLooked = 256;

struct Search {
    std::shared_ptr<io::FolderRead> read;
    QByteArray folder;  // POSIX, ending in "/"
    QByteArray pattern;
    uint64_t listingId = 0;
    uint64_t moves = 0;  // browsing moves when it began: a later one overtakes it
    int dotsGiven = 0;   // "." then ".."
    size_t seen = 0;     // ready entries of the listing looked at
    std::deque<Entry*> settled;  // matching, their kind known
    std::deque<Entry*> asked;    // matching, waiting for the lstat that types them
};

std::unordered_map<HANDLE, Search>& searches()
{
    static std::unordered_map<HANDLE, Search> table;
    return table;
}

bool overtaken(const Search& search)
{
    return io::windowClosed() || io::movesSoFar(io::Strand::Browse) != search.moves;
}

// What the listing knows of an entry for its type: its lstat, else the kind
// d_type gave, which for anything but a regular file is all the type needs.
std::optional<struct stat> known(const Entry& entry)
{
    const int state = entry.state.load(std::memory_order_acquire);
    if (state == Entry::Looked) return *entry.st;
    if (state == Entry::LookFailed || entry.type == DT_UNKNOWN || entry.type == DT_REG) return std::nullopt;
    struct stat st {};
    st.st_mode = DTTOIF(entry.type);
    return st;
}

// Only the name and the folder bit are filled: the kind comes from the listing,
// so no entry costs a lookup unless the file system leaves its kind unknown.
// A name a Windows path cannot hold is given in its mapped form.
void fill(WIN32_FIND_DATAA* record, const Search& search, const Entry& entry)
{
    const char* name = entry.name.c_str();
    const bool folder = entry.type == DT_DIR;
    const bool regular = entry.type == DT_REG;
    std::memset(record, 0, sizeof *record);
    record->dwFileAttributes = folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    const bool mapped = drives::NeedsWindowsName(name);
    if (mapped) {
        CopyToAnsiField(drives::WindowsName(FromAnsi(name)), record->cFileName, sizeof record->cFileName);
    } else {
        // The record is zeroed: the name's own bytes are all there is to copy.
        std::memcpy(record->cFileName, name, ::strnlen(name, sizeof record->cFileName - 1));
    }
    listing::note(record->cFileName, regular, known(entry));
    drives::noteFound(search.folder, name, mapped);
}

// A regular file that its name does not type is looked at on disk; one whose
// name is mapped is left to the lookup by its shown name.
bool worthAsking(const Entry& entry)
{
    return entry.type == DT_REG && entry.state.load(std::memory_order_relaxed) == Entry::NotLooked &&
           !drives::NeedsWindowsName(entry.name.c_str()) && !shell::fileTypeByName(QByteArrayView(entry.name));
}

void fillDots(WIN32_FIND_DATAA* record, const char* name)
{
    drives::forgetFound();
    std::memset(record, 0, sizeof *record);
    record->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    std::strncpy(record->cFileName, name, sizeof record->cFileName - 1);
}

// Takes the entries the listing made ready since the last look.
bool takeFresh(Search& search)
{
    std::vector<Entry*> fresh;
    search.read->readyFrom(search.seen, fresh);
    search.seen += fresh.size();
    std::vector<Entry*> ask;
    for (Entry* entry : fresh) {
        if (!WildcardMatch(search.pattern.constData(), entry->name.c_str())) continue;
        if (worthAsking(*entry)) {
            ask.push_back(entry);
            search.asked.push_back(entry);
        } else {
            search.settled.push_back(entry);
        }
    }
    // All at once: a network share answers them side by side.
    if (!ask.empty()) search.read->lookUp(ask);
    return !fresh.empty();
}

Entry* takeLooked(Search& search)
{
    const size_t span = std::min(search.asked.size(), kAskedLooked);
    for (size_t i = 0; i < span; ++i) {
        if (search.asked[i]->state.load(std::memory_order_acquire) >= Entry::Looked) {
            Entry* entry = search.asked[i];
            search.asked.erase(search.asked.begin() + qsizetype(i));
            return entry;
        }
    }
    return nullptr;
}

bool next(Search& search, WIN32_FIND_DATAA* record)
{
    static const char* const dots[] = {".", ".."};
    if (overtaken(search)) return false;
    while (search.dotsGiven < 2) {
        const char* name = dots[search.dotsGiven++];
        if (WildcardMatch(search.pattern.constData(), name)) {
            fillDots(record, name);
            return true;
        }
    }
    for (;;) {
        // Taken before looking: whatever ends after this wakes the wait below.
        const uint64_t version = search.read->version();
        Entry* entry = takeLooked(search);
        if (entry == nullptr && !search.settled.empty()) {
            entry = search.settled.front();
            search.settled.pop_front();
        }
        if (entry != nullptr) {
            fill(record, search, *entry);
            return true;
        }
        if (takeFresh(search)) continue;
        if (search.read->complete() && search.asked.empty()) return false;
        // The window goes on meanwhile: the user's next move overtakes this search.
        const auto more = [&](int ms) { return search.read->waitBeyond(version, ms); };
        if (io::waitFor(more, {io::Strand::Browse, true, -1}) != io::Waited::Done) return false;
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
    // A new search overtakes every search still waiting on its drive.
    io::moveOn(io::Strand::Browse);
    const uint64_t moves = io::movesSoFar(io::Strand::Browse);
    const auto folder = drives::toPosix(FromAnsi(path.left(cut + 1)));
    if (!folder) return INVALID_HANDLE_VALUE;
    Search search;
    search.read = io::FolderRead::of(*folder);
    search.folder = folder->endsWith('/') ? *folder : *folder + '/';
    search.pattern = path.mid(cut + 1);
    search.moves = moves;
    // The folder opens, or fails to, before anything is given.
    const auto opened = [&](int ms) {
        const uint64_t version = search.read->version();
        return version > 0 || search.read->waitBeyond(version, ms);
    };
    if (io::waitFor(opened, {io::Strand::Browse, true, -1}) != io::Waited::Done || search.read->openError() != 0)
        return INVALID_HANDLE_VALUE;
    search.listingId = listing::begin(path.left(cut + 1), *folder, search.read);
    if (!next(search, findData)) {
        listing::end(search.listingId);
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = handles::newHandle();
    searches().emplace(handle, std::move(search));
    return handle;
}

// ---- FindNextFileA: 0 once the folder is exhausted, or once the search is overtaken; the search stays open until FindClose.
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
    listing::end(it->second.listingId);
    searches().erase(it);
    return 1;
}

int OpenSearchCount() { return static_cast<int>(searches().size()); }

}  // namespace qm
