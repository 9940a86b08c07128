// Start-up work the first controls wait for, overlapped: fontconfig's
// configuration and font caches are read on a thread of their own while the
// toolkit connects to the display, and the toolkit's font list is filled there
// while the accessibility bridge waits for the session bus. It is the same
// work the first controls would make the toolkit do, only sooner.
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
    // when both are done: fontconfig does not wait for a configuration another
    // thread is reading, it reads its own.
    void applicationReady();

private:
    std::binary_semaphore ready_{0};
    std::atomic<bool> abandoned_{false};
    std::thread thread_;
};

}  // namespace qm
