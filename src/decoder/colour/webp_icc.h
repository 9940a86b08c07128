// The ICC profile of a WebP: the ICCP chunk of an extended (VP8X) file, which
// comes before the image data.
#pragma once

#include <QByteArray>

class QIODevice;

namespace qm {

// Empty when there is none, or when the chunks are not whole. The device is
// read from start and left where it was.
QByteArray webpIccProfile(QIODevice* device, qint64 start);

}  // namespace qm
