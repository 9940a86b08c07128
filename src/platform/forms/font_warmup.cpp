// Fontconfig reads its whole configuration, some fifty XML files and the font
// caches, the first time anything asks it for a font: about 7 ms that the
// toolkit would otherwise spend inside the window's first control. Read on a
// thread of its own from the moment the program is loaded, it overlaps the
// toolkit's connection to the display; the toolkit's own call then finds it
// done (fontconfig builds its configuration once, safely across threads).
//
// Linked into the program alone, so tests and tools keep a single thread.
#include <fontconfig/fontconfig.h>

#include <thread>

namespace {

const bool kStarted = [] {
    std::thread([] { FcInit(); }).detach();
    return true;
}();

}  // namespace
