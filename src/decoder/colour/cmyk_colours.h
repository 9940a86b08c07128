// CMYK pictures through their CMYK profile: a CMYK JPEG is decoded to its ink
// values only when its profile passes convertsFromCmyk, and converted to RGB by
// lcms2 before it is scaled, since blending ink values is not blending colours.
#pragma once

#include "decoder/colour/colour_source.h"

#include <QImage>

namespace qm {

// How a picture holds ink values: four bytes a pixel, C, M, Y, K in memory.
constexpr QImage::Format kCmykFormat = QImage::Format_RGBA8888;

// True when lcms2 takes the profile as a CMYK one to convert from.
bool convertsFromCmyk(const QByteArray& icc);

// The ink values (source.pixels says whether inverted) in RGB32, in the
// target's colours, sRGB when lcms2 cannot convert to the target; null when the
// picture is not in kCmykFormat or its profile no CMYK one.
QImage cmykToRgb(const QImage& cmyk, const ColourSource& source, const ColourTarget& target);

}  // namespace qm
