// Directory search over the real file system (readdir, so names that are not
// valid UTF-8 are kept): Windows wildcards ("*", "?", case-insensitive; "*.*"
// matches every name), "." and ".." first, then the folder's entries.
#pragma once

#include "platform/core/win_types.h"

namespace qm {

// INVALID_HANDLE_VALUE when nothing matches or the folder cannot be read.
HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* findData);
BOOL FindNextFileA(HANDLE findFile, WIN32_FIND_DATAA* findData);
BOOL FindClose(HANDLE findFile);

// Windows wildcard match, case-insensitive (exposed for the benchmark baseline).
bool WildcardMatch(const char* pattern, const char* name);

int OpenSearchCount();  // searches not yet closed

}  // namespace qm
