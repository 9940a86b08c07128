// Brings a decoded picture, already at its preview size, from its own colours
// to the target's with lcms2 (perceptual intent, which is relative colorimetric
// for the matrix profiles of most photos). An untagged picture on an sRGB
// target is returned as it is, to the bit. A profile that cannot be read, or
// whose colour space the pixels are not in, counts as untagged. Pictures of 16
// bits a channel are converted from all their bits and come back in 8 bits,
// rounded once; an untagged one on sRGB has each value * 255 / 65535 rounded.
#pragma once

#include "decoder/colour/colour_source.h"

#include <QImage>

namespace qm {

QImage toTargetColours(QImage image, const ColourSource& source, const ColourTarget& target);

}  // namespace qm
