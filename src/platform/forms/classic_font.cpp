#include "platform/forms/classic_font.h"

#include <cmath>

namespace qm {

QFont ClassicFont(const QString& face, double points, bool bold)
{
    const bool msSansSerif = face.compare(u"MS Sans Serif", Qt::CaseInsensitive) == 0;
    QFont font(msSansSerif ? QStringLiteral("Liberation Sans") : face);
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

QFont DefaultControlFont() { return ClassicFont(QStringLiteral("MS Sans Serif"), 8.25, false); }

}  // namespace qm
