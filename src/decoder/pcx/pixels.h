// One PCX scanline (planes one after the other, BytesPerLine bytes each) as
// 32-bit pixels. The fourth plane of 8-bit x 4 pictures is alpha.
#pragma once

#include "decoder/pcx/header.h"
#include "decoder/pcx/palette.h"

namespace qm::pcx {

void unpackScanline(const Header& header, const uchar* line, const Palette& palette, QRgb* out);

}  // namespace qm::pcx
