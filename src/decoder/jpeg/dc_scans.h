// A progressive JPEG at libjpeg's 1/8 scale from the first scans only. At that
// scale each 8 x 8 block becomes one pixel from its DC coefficient, so once every
// component's DC is complete (successive-approximation refinement included) the
// rest of the file is not read. A chroma component that the luma's sampling
// makes 2 x 2 per block needs its AC coefficients too; the luma's AC scans are
// dropped unread all the same. The pixels equal libjpeg's 1/8 decode of the
// whole file.
#pragma once

#include <QImage>

class QIODevice;

namespace qm {

// Null when this does not apply (a decode size needing a larger scale, a baseline
// file, colours other than grey, RGB or YCbCr, a header over the decode budget,
// a warning from libjpeg) or when the file ends before the needed scans are
// complete. Reads from the device's current position and leaves it there.
QImage decodeJpegDcScans(QIODevice* device, const QSize& decodeSize);

}  // namespace qm
