// Decodes a picture from a random-access device positioned at its start: our PCX
// reader for PCX data, libheif for HEIC and AVIF, libjxl for JPEG XL, libwebp
// for WebP, giflib for GIF and our BMP reader (all three at the target size as
// they decode), LibRaw's embedded preview for camera RAW files, libpng's and
// libtiff's rows reduced as they are read for PNG and TIFF, QImageReader for
// every other format; the file's orientation applied. A picture larger than a valid target comes out at the target size
// (JPEG scales in the DCT); one no larger keeps its own size. Dimensions whose
// full decode exceeds QImageReader's allocation limit are refused before
// anything is allocated, except JPEG, which is DCT-scaled below the limit (and
// past it shows the thumbnail of its EXIF, where there is one).
// The picture comes out in the target's colours, converted at its decoded size.
#pragma once

#include "decoder/colour/colour_source.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

class QIODevice;

namespace qm {

// The suffix (lower-cased, without the dot) names the format when no reader
// recognises the content, as for TGA, which has no signature.
QImage decodePicture(QIODevice* device, const QSize& target, const QByteArray& suffix = {},
                     const ColourTarget& colours = {});  // null: not a picture

// The same, in the picture's own colours, which *source is set to describe. A
// CMYK JPEG decoded for its profile comes as ink values (source->pixels) at
// libjpeg's scale, turned, and is fitted only once converted.
QImage decodePictureInOwnColours(QIODevice* device, const QSize& target, const QByteArray& suffix,
                                 ColourSource* source);

}  // namespace qm
