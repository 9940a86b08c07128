/*
 * Answers the two font messages for a widget, keeping the handle a sender set apart from the one
 * registered here, as only the latter is removed again.
 */
#include "platform/comctl/window_font.h"

#include "platform/core/handles.h"

#include <QWidget>

namespace qm {

WindowFont::WindowFont(QWidget* widget, std::function<void(bool)> applied)
    : widget_(widget), applied_(std::move(applied))
{
}

WindowFont::~WindowFont()
{
    if (own_ != 0) handles::removeFont(own_);
}

LRESULT WindowFont::message(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_GETFONT) {
        if (given_ != 0) return given_;
        const QFont* own = handles::font(own_);
        if (own == nullptr || *own != widget_->font()) {
            if (own_ != 0) handles::removeFont(own_);
            own_ = handles::addFont(widget_->font());
        }
        return own_;
    }
    const auto handle = HFONT(wParam);
    const QFont* font = handles::font(handle);
    // Font 0 gives the widget back the font it inherits; an unknown handle changes nothing.
    if (handle != 0 && font == nullptr) return 0;
    widget_->setFont(font != nullptr ? *font : QFont());
    // Stored before the callback runs, so a WM_GETFONT sent from there already reads the new
    // handle; after 0, reads fall back to the handle made here.
    given_ = handle;
    applied_(lParam != 0);
    return 0;
}

}  // namespace qm
