// Follows the display profile of the monitor the window is on, as the "ICC
// Profiles in X" convention publishes it on the X11 root window: _ICC_PROFILE
// for Xinerama screen 0, _ICC_PROFILE_n for screen n. Its bytes become the
// display profile once the window is known, and again whenever the window
// moves to another monitor or a property changes or goes. A screen after the
// first without its own property is sRGB. Without X11 (Wayland, offscreen)
// the display stays sRGB.
#pragma once

#include <functional>
#include <memory>

class QWindow;

namespace qm {

// Watching ends when it is destroyed, before the window and the application.
class DisplayProfileWatch {
public:
    virtual ~DisplayProfileWatch() = default;
};

// After the window is shown; changed runs each time the profile in use becomes
// another one, from the event loop. Nothing to watch without X11.
std::unique_ptr<DisplayProfileWatch> WatchDisplayProfile(QWindow* window, std::function<void()> changed);

}  // namespace qm
