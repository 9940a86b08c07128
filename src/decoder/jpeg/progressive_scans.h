// Reads a progressive, Huffman-coded, 8-bit JPEG (grey or YCbCr) scan by scan
// until every coefficient its 1/8 scale output reads is complete, and no
// further: the AC scans of components that need only their DC are skipped
// unread, and nothing is kept for them but one DC value a block.
#pragma once

#include "decoder/jpeg/eighth_frame.h"

#include <QSize>

#include <optional>

class QIODevice;

namespace qm {

// Nothing for another kind of file (baseline, arithmetic coding, RGB, CMYK,
// sampling libjpeg would reduce by other means), for a picture whose 1/8 scale
// is smaller than wanted, for a stream libjpeg would warn about or refuse, and
// for a file that ends before the output is complete. Reads from the device's
// current position on.
std::optional<JpegEighthFrame> readJpegEighthScans(QIODevice* device, const QSize& wanted);

}  // namespace qm
