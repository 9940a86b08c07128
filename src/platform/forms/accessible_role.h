// Roles that Qt's own interfaces get wrong for our widgets: the window is a
// plain QWidget, which Qt reports as a filler, the image control a QFrame,
// which Qt reports as a frame (a window, to a screen reader), and a label that
// gives notice a static text, which screen readers do not speak when it shows.
#pragma once

class QWidget;

namespace qm {

enum class AccessibleRole {
    Window,
    Picture,  // a picture whose press action is a left click on it
    Notice,   // a notification named by the widget's text, spoken when it shows
};

// Before the widget is shown: Qt keeps the interface it first made.
void SetAccessibleRole(QWidget* widget, AccessibleRole role);

}  // namespace qm
