/*
 * Converts one decoded scanline to 32-bit pixels, one branch per bit depth. It checks nothing
 * itself: parseHeader() has already vetted the depth, the planes and the line width.
 */
#include "decoder/pcx/pixels.h"

namespace qm::pcx {

void unpackScanline(const Header& header, const uchar* line, const Palette& palette, QRgb* out)
{
    const int w = header.width;
    const qsizetype bpl = header.bytesPerLine;
    switch (header.bitsPerPixel) {
    case 1:  // bit planes, most significant bit first; plane p is bit p of the index
        for (int x = 0; x < w; ++x) {
            int index = 0;
            // Pixel 10 sits in byte 1 of each plane, at shift 5; if planes 0 and 2 have it set,
            // the index is 1 + 4 = 5.
            for (int p = 0; p < header.planes; ++p) index |= ((line[p * bpl + x / 8] >> (7 - x % 8)) & 1) << p;
            out[x] = palette[index];
        }
        break;
    case 2:
        for (int x = 0; x < w; ++x) out[x] = palette[(line[x / 4] >> (6 - 2 * (x % 4))) & 3];
        // The leftmost pixel is in the high bits: x = 5 reads byte 1 at shift 4.
        break;
    case 4:
        for (int x = 0; x < w; ++x) out[x] = palette[(line[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15];
        break;
    default:  // 8 bits
        if (header.planes == 1) {
            for (int x = 0; x < w; ++x) out[x] = palette[line[x]];
        } else if (header.planes == 3) {
            for (int x = 0; x < w; ++x) out[x] = qRgb(line[x], line[bpl + x], line[2 * bpl + x]);
        } else {
            for (int x = 0; x < w; ++x) out[x] = qRgba(line[x], line[bpl + x], line[2 * bpl + x], line[3 * bpl + x]);
        }
        break;
    }
}

}  // namespace qm::pcx
