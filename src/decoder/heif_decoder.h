// HEIC and AVIF pictures through libheif (HEVC by libde265, AV1 by dav1d or
// aom): the primary image, or the smallest thumbnail of the file that still
// covers the target, with the file's rotations and mirrorings applied.
#pragma once

#include "decoder/colour/colour_source.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

class QIODevice;

namespace qm {

// Whether the first bytes of a file are an ftyp box naming a HEIF or AVIF brand.
bool isHeif(const QByteArray& head);

QImage decodeHeif(QIODevice* device, const QSize& target,
                  ColourSource* colours = nullptr);  // colours: set to the picture's own  // null: corrupt or over budget

}  // namespace qm
