// Colours of palette-indexed PCX pictures.
#pragma once

#include "decoder/pcx/header.h"

#include <QRgb>

#include <array>

class QIODevice;

namespace qm::pcx {

using Palette = std::array<QRgb, 256>;

// For 1- to 4-bit pictures: the header's 16 colours; the standard EGA colours
// when the file has none (version 3, or an all-black header palette), and black
// and white for 1-bit monochrome without one.
Palette headerPalette(const Header& header);

// For 8-bit pictures: the 256 colours after the 0x0C marker that ends the file,
// or a grey ramp when the file has no such palette. Leaves the device's position
// where it was.
Palette trailingPalette(QIODevice* device, qint64 fileStart, qint64 fileSize);

}  // namespace qm::pcx
