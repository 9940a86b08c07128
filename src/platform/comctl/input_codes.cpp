/*
 * Translates Qt's key, modifier and button values into the numbers that the event procedures take.
 * The three functions are pure lookups with no shared state, so they can be called in any order.
 * Input without an equivalent gives 0, which a caller can treat as nothing to report.
 */
#include "platform/comctl/input_codes.h"

namespace qm {

int16_t VirtualKey(int qtKey)
{
    // Letters and digits share their codes with upper-case ASCII.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return int16_t(qtKey);
    // Qt numbers its function keys consecutively, as the virtual-key codes do: F5 is 4 past F1 and
    // gives 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return int16_t(0x70 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
        case Qt::Key_Backspace:
            return 0x08;
        // Qt reports Shift+Tab as a key of its own; both give the Tab code, and Shift shows only
        // in the shift state.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 0x09;
        // Return and the keypad's Enter are two keys in Qt but share one code.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 0x0D;
        // Qt has one value for the left and the right key, so the code that names no side is used.
        case Qt::Key_Shift:
            return 0x10;
        case Qt::Key_Control:
            return 0x11;
        case Qt::Key_Alt:
            return 0x12;
        case Qt::Key_Pause:
            return 0x13;
        case Qt::Key_CapsLock:
            return 0x14;
        case Qt::Key_Escape:
            return 0x1B;
        case Qt::Key_Space:
            return 0x20;
        case Qt::Key_PageUp:
            return 0x21;
        case Qt::Key_PageDown:
            return 0x22;
        case Qt::Key_End:
            return 0x23;
        case Qt::Key_Home:
            return 0x24;
        case Qt::Key_Left:
            return 0x25;
        case Qt::Key_Up:
            return 0x26;
        case Qt::Key_Right:
            return 0x27;
        case Qt::Key_Down:
            return 0x28;
        case Qt::Key_Insert:
            return 0x2D;
        case Qt::Key_Delete:
            return 0x2E;
        case Qt::Key_Meta:
            return 0x5B;
        case Qt::Key_Menu:
            return 0x5D;
        case Qt::Key_multiply:
            return 0x6A;
        case Qt::Key_Plus:
            return 0x6B;
        case Qt::Key_Minus:
            return 0x6D;
        case Qt::Key_Period:
            return 0xBE;
        case Qt::Key_Comma:
            return 0xBC;
        case Qt::Key_Slash:
            return 0xBF;
        case Qt::Key_NumLock:
            return 0x90;
        case Qt::Key_ScrollLock:
            return 0x91;
        // Symbols typed with Shift end here too: Shift+1 can arrive as Key_Exclam, which is not a
        // digit and gives 0.
        default:
            return 0;
    }
}

int16_t ShiftState(Qt::KeyboardModifiers modifiers)
{
    // Each modifier has its own bit, so they add up: Shift with Ctrl gives 1 | 2 = 3.
    return int16_t((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                   (modifiers & Qt::AltModifier ? 4 : 0));
}

int16_t MouseButton(Qt::MouseButton button)
{
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        // Extra buttons, such as back and forward, have no number.
        default:
            return 0;
    }
}

}  // namespace qm
