// Camera RAW files (CR2, NEF, ARW, DNG, ORF, RAF...) by the JPEG preview the
// camera embedded, found by LibRaw; no demosaicing. The preview goes through
// the JPEG path at the target size, so it scales in the DCT.
#pragma once

#include "decoder/colour/colour_source.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

class QIODevice;

namespace qm {

// Whether the first bytes can start a camera RAW file: the ORF and RAF
// signatures, or a TIFF whose first directory names a camera maker or a DNG
// version (a plain TIFF does neither).
bool mayBeRaw(const QByteArray& head);

// The embedded preview; nothing when LibRaw finds no JPEG preview in the file,
// so that a TIFF-shaped file can still go to the TIFF reader; a null picture
// when the preview it finds is corrupt or over budget.
std::optional<QImage> decodeRawPreview(QIODevice* device, const QSize& target,
                                       ColourSource* colours = nullptr);  // colours: set to the picture's own

}  // namespace qm
