// WM_GETFONT and WM_SETFONT for one widget. The handle last set is the one read
// back; a widget never given one answers with a handle of its own for the font
// it has, made once per font and released with this object.
#pragma once

#include "platform/core/win_types.h"

#include <functional>

class QWidget;

namespace qm {

class WindowFont {
public:
    // applied runs after WM_SETFONT changed the font; redraw says whether the
    // sender asked for the repaint at once.
    WindowFont(QWidget* widget, std::function<void(bool redraw)> applied);
    ~WindowFont();
    WindowFont(const WindowFont&) = delete;
    WindowFont& operator=(const WindowFont&) = delete;

    static bool takes(UINT msg) { return msg == WM_GETFONT || msg == WM_SETFONT; }
    LRESULT message(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    QWidget* widget_;
    std::function<void(bool)> applied_;
    HFONT given_ = 0;
    HFONT own_ = 0;
};

}  // namespace qm
