// The ICC profile a JPEG carries in its APP2 "ICC_PROFILE" segments, read from
// the markers before the first scan.
#pragma once

#include <QByteArray>

class QIODevice;

namespace qm {

// The chunks joined in their sequence order; empty when there are none, or
// when they are incomplete, numbered inconsistently or repeated. The device is
// read from start and left where it was.
QByteArray jpegIccProfile(QIODevice* device, qint64 start);

}  // namespace qm
