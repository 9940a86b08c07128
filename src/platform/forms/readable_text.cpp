/*
 * Reduces each colour to one luminance, compares two by their ratio, and replaces palette text
 * colours that fall short on a given background.
 */
#include "platform/forms/readable_text.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {
double luminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}
}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps the divisor above zero: white and black give 1.05 / 0.05 = 21, in either
    // order.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void ReadableTextOn(QPalette& palette, const QColor& background)
{
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    // On grey 128, black reaches about 5.3 and white 3.9, so black wins. The better one never
    // falls below about 4.58, so it passes kReadableContrast.
    const QColor fallback = ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            if (ContrastRatio(palette.color(group, role), background) < kReadableContrast)
                palette.setColor(group, role, fallback);
        }
    }
}

}  // namespace qm
