// What a control does when the user, not code, writes one of its properties.
#pragma once

#include <functional>

namespace qm {

// Runs the setter a user action calls from the Qt event loop. A failure of the
// setter itself (a folder that vanished under the pointer) leaves the control as
// it was; a failure that escaped an event has already ended the program, which
// only a test's fatal handler survives. Neither may unwind into Qt.
void RunUserAction(const std::function<void()>& setter);

}  // namespace qm
