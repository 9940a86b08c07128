// Roles that Qt's own interfaces get wrong for two of our widgets: the window
// is a plain QWidget, which Qt reports as a filler, and the image control a
// QFrame, which Qt reports as a frame (a window, to a screen reader).
#pragma once

class QWidget;

namespace qm {

enum class AccessibleRole {
    Window,
    Picture,  // a picture whose press action is a left click on it
};

// Before the widget is shown: Qt keeps the interface it first made.
void SetAccessibleRole(QWidget* widget, AccessibleRole role);

}  // namespace qm
