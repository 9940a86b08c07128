// Fonts named as the classic desktop names them, at their point sizes.
#pragma once

#include <QFont>
#include <QString>

namespace qm {

// "MS Sans Serif", Arial and Courier New, which Linux lacks, are drawn with the
// Liberation faces made to their metrics; other faces go to fontconfig. The size
// is in pixels at 96 dpi, so layouts are the same on every display.
QFont ClassicFont(const QString& face, double points, bool bold);

// The font a control has until it is given one.
QFont DefaultControlFont();

}  // namespace qm
