// Fonts named as the classic desktop names them, at their point sizes.
#pragma once

#include <QFont>
#include <QString>

namespace qm {

// The face stands in for "MS Sans Serif", which Linux lacks; other faces go to
// fontconfig (Arial, Courier New resolve to the Liberation faces). The size is in
// pixels at 96 dpi, so layouts are the same on every display.
QFont ClassicFont(const QString& face, double points, bool bold);

// The font a control has until it is given one.
QFont DefaultControlFont();

}  // namespace qm
