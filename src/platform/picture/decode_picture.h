// Decodes a picture from a random-access device positioned at its start: our PCX
// reader for PCX data, QImageReader for every other format, EXIF orientation
// applied. A picture larger than a valid target comes out at the target size
// (JPEG scales in the DCT); one no larger keeps its own size. Dimensions whose
// full decode exceeds QImageReader's allocation limit are refused before
// anything is allocated, except JPEG, which is DCT-scaled below the limit.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

class QIODevice;

namespace qm {

// formatHint: the file's lower-case suffix, for formats that content alone does not reveal.
QImage decodePicture(QIODevice* device, const QSize& target, const QByteArray& formatHint = {});  // null: not a picture

}  // namespace qm
