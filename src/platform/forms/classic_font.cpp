#include "platform/forms/classic_font.h"

#include <cmath>

namespace qm {

namespace {
// The Liberation faces are drawn to the metrics of these three. Named at once,
// they spare the toolkit a fontconfig fallback search per face that it does not
// find by name, about half a millisecond each before the window shows.
QString liberationFace(const QString& face)
{
    if (face.compare(u"MS Sans Serif", Qt::CaseInsensitive) == 0 || face.compare(u"Arial", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (face.compare(u"Courier New", Qt::CaseInsensitive) == 0) return QStringLiteral("Liberation Mono");
    return face;
}
}  // namespace

QFont ClassicFont(const QString& face, double points, bool bold)
{
    QFont font(liberationFace(face));
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

QFont DefaultControlFont() { return ClassicFont(QStringLiteral("MS Sans Serif"), 8.25, false); }

}  // namespace qm
