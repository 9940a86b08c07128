// Start-up work the first controls wait for, overlapped: fontconfig's
// configuration and font caches are read on a thread of their own while the
// toolkit connects to the display. That thread then connects the session bus,
// which the accessibility bridge of the first control waits for, while the main
// thread fills the toolkit's font list, and then finds the desktop font's
// fallback list while the first controls are made. It is the same work the
// first controls would make the toolkit do, only sooner.
#pragma once

#include <atomic>
#include <semaphore>
#include <thread>

namespace qm {

class StartUpPreload {
public:
    // Before the application object: starts reading fontconfig.
    StartUpPreload();
    ~StartUpPreload();
    StartUpPreload(const StartUpPreload&) = delete;
    StartUpPreload& operator=(const StartUpPreload&) = delete;

    // Right after the application object, before the first control. Returns
    // with the font list filled; the session bus may still be connecting.
    // Once is enough: a second call returns at once.
    void applicationReady();

private:
    std::binary_semaphore ready_{0};
    std::binary_semaphore configured_{0};
    std::atomic<bool> abandoned_{false};
    bool told_ = false;
    std::thread thread_;
};

}  // namespace qm
