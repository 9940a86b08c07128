// A TIFF read with libtiff by strips, tiles or scanlines and reduced to the
// size asked as they arrive: grey, RGB (JPEG's YCbCr as RGB) and palette at 1
// to 16 bits, with or without alpha; 16-bit samples stay 16-bit. Where the file
// holds reduced-resolution images (further directories marked reduced, or
// SubIFDs of the first), the smallest that still covers the size is read.
// libtiff reads through the open device: the decoder process opens no file.
#pragma once

#include <QImage>
#include <QSize>

#include <optional>

class QIODevice;

namespace qm {

// The TIFF starts at start; size is the output size (decodeSize of the first
// image's). None: a layout left to Qt's reader (planes apart, floating-point
// or signed samples, CMYK, Lab...); null: corrupt, cut short or over budget.
std::optional<QImage> decodeTiffRows(QIODevice* device, qint64 start, const QSize& size);

}  // namespace qm
