// A JPEG's EXIF orientation applied as Qt's reader applies it, for the pictures
// that our own paths decode in its place.
#pragma once

#include <QImage>
#include <QImageIOHandler>

namespace qm {

// Mirror and flip first, then a quarter turn clockwise. Pixels are moved, never
// blended, so any four bytes a pixel holds come through as they were.
QImage exifTurned(QImage image, QImageIOHandler::Transformations turn);

}  // namespace qm
