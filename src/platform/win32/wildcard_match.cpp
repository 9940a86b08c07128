// Windows wildcards on raw name bytes: no QString per name, since a search of a
// large folder runs this once per entry.
#include "platform/win32/kernel.h"

#include <cstring>

namespace qm {

namespace {
inline unsigned char folded(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c | 0x20 : c; }
inline bool continuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// What may stay of the pattern once the name is used up: "*" runs, and a
// trailing "." or ".*", which Windows lets match a name without a dot.
bool matchesEmpty(const unsigned char* p)
{
    while (*p == '*') ++p;
    return *p == 0 || std::strcmp(reinterpret_cast<const char*>(p), ".") == 0 ||
           std::strcmp(reinterpret_cast<const char*>(p), ".*") == 0;
}
}  // namespace

// ---- WildcardMatch: "*" any run, "?" one character; ASCII letters match in either case.
bool WildcardMatch(const char* pattern, const char* name)
{
    auto p = reinterpret_cast<const unsigned char*>(pattern);
    auto n = reinterpret_cast<const unsigned char*>(name);
    const unsigned char* starPattern = nullptr;
    const unsigned char* starName = nullptr;
    for (;;) {
        if (*n == 0) return matchesEmpty(p);
        if (*p == '*') {
            starPattern = ++p;
            starName = n;
            continue;
        }
        if (*p == '?') {
            ++p;
            ++n;
            while (continuationByte(*n)) ++n;
            continue;
        }
        if (*p != 0 && folded(*p) == folded(*n)) {
            ++p;
            ++n;
            continue;
        }
        if (!starPattern) return false;
        // Let the last "*" take one more byte and try the rest again.
        p = starPattern;
        n = ++starName;
    }
}

}  // namespace qm
