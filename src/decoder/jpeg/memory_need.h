// What decoding a JPEG costs in memory, from its header: libjpeg's coefficient
// buffer for a multi-scan (progressive) file, which it allocates whole whatever
// the output scale, plus the output at the M/8 scale that reaches the decode
// size and the picture scaled from it.
#pragma once

#include <QSize>

#include <optional>

class QIODevice;
struct jpeg_decompress_struct;

namespace qm {

// The smallest M/8 at which libjpeg's output of stored reaches wanted (8 when
// wanted is stored or larger).
int jpegScaleReaching(const QSize& stored, const QSize& wanted);

// Bytes for a header already read by libjpeg.
qint64 jpegMemoryNeed(jpeg_decompress_struct& header, const QSize& decodeSize);

// The same from the device's current position, which it leaves where it was;
// nothing when libjpeg cannot read the header.
std::optional<qint64> jpegMemoryNeed(QIODevice* device, const QSize& decodeSize);

}  // namespace qm
