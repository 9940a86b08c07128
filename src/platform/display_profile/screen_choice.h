// Which monitor a window is on: the one holding the window's centre, given
// the monitors' rectangles in X root coordinates (Xinerama's numbering).
#pragma once

#include <QPoint>
#include <QRect>

#include <vector>

namespace qm {

// The first rectangle that holds the point; a point on none (a window dragged
// partly off every monitor) goes to the nearest. No rectangles: 0.
int ScreenHolding(const std::vector<QRect>& screens, const QPoint& point);

}  // namespace qm
