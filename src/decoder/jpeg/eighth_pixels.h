// A progressive JPEG's 1/8 scale pixels from the coefficients its scans left:
// libjpeg's own reduced inverse DCTs (1 x 1 from the DC, 2 x 2 from the low
// frequencies), replication for sampling it leaves, and its YCbCr conversion,
// computed as libjpeg computes them, so the pixels are the same.
#pragma once

#include "decoder/jpeg/eighth_frame.h"

#include <QImage>

namespace qm {

// RGB32 for YCbCr, Grayscale8 for grey; null when the picture does not fit in memory.
QImage jpegEighthPixels(const JpegEighthFrame& frame);

}  // namespace qm
