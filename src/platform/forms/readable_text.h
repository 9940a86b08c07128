// Text that reads on a background the program chose: a theme's text colour is
// made for the theme's backgrounds, and a dark theme's light text vanishes on
// the light colours the window gives its controls.
#pragma once

#include <QColor>
#include <QPalette>

namespace qm {

// The contrast ratio of two colours, 1 to 21 (WCAG 2: relative luminances, sRGB).
double ContrastRatio(const QColor& a, const QColor& b);

// The palette's own text colours (WindowText, Text, ButtonText, in every group)
// where they reach kReadableContrast on background, else black or white,
// whichever contrasts more.
constexpr double kReadableContrast = 4.5;
void ReadableTextOn(QPalette& palette, const QColor& background);

}  // namespace qm
