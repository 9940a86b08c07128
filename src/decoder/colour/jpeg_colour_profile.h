// A JPEG's colour profile, from one walk of its header: the ICC profile of its
// APP2 segments, or without one the profile of the colour space its EXIF names.
#pragma once

#include <QByteArray>

class QIODevice;

namespace qm {

// Empty for neither (sRGB). The device is read from start and left where it was.
QByteArray jpegColourProfile(QIODevice* device, qint64 start);

}  // namespace qm
