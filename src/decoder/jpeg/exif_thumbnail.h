// The thumbnail a camera stores in a JPEG's EXIF (the JPEG of its second
// directory), shown in place of a picture too large to decode within the
// memory budget, in the picture's orientation.
#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QSize>

#include <optional>

class QIODevice;

namespace qm {

// None: not a JPEG over the budget, or no thumbnail that decodes. The device
// is read from start and left where it was.
std::optional<QImage> oversizedJpegThumbnail(QIODevice* device, qint64 start, const QSize& target);

}  // namespace qm
