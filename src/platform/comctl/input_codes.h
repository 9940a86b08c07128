// Qt input as the event procedures take it: virtual-key codes, the shift state
// (1 Shift, 2 Ctrl, 4 Alt) and mouse buttons (1 left, 2 right, 4 middle).
#pragma once

#include <Qt>

#include <cstdint>

namespace qm {

int16_t VirtualKey(int qtKey);  // 0 for a key without a code
int16_t ShiftState(Qt::KeyboardModifiers modifiers);
int16_t MouseButton(Qt::MouseButton button);  // 0 for the others

}  // namespace qm
