// Follows the _ICC_PROFILE property of the X11 root window (the "ICC Profiles
// in X" convention that colord and calibration tools keep): its bytes become
// the display profile at once and whenever the property changes or goes.
// Without X11 (Wayland, offscreen) the display stays sRGB.
#pragma once

namespace qm {

void WatchDisplayProfile();  // after the application object exists

}  // namespace qm
