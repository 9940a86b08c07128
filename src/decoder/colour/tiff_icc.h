// The ICC profile a TIFF carries in the InterColorProfile tag (34675) of its
// first IFD; classic and BigTIFF, either byte order.
#pragma once

#include <QByteArray>

class QIODevice;

namespace qm {

// Empty when there is none, or when the tag or the bytes it points to are not
// whole. The device is read from start and left where it was.
QByteArray tiffIccProfile(QIODevice* device, qint64 start);

}  // namespace qm
