// CMYK and YCCK JPEGs that carry a CMYK profile, decoded by libjpeg to their
// ink values so that the profile can convert them; Qt's reader would turn them
// into RGB by a formula first. Any other JPEG is left to Qt's reader.
#pragma once

#include "decoder/colour/colour_source.h"

#include <QImage>
#include <QImageIOHandler>
#include <QSize>

#include <optional>

class QIODevice;

namespace qm {

// The file starts at start and source->icc holds its profile. The ink values
// at the M/8 scale that reaches decodeSize, turned, in kCmykFormat, with
// source->pixels saying how they are stored; they are fitted to decodeSize once
// converted. Nothing, the device left where it was, when the profile is no CMYK
// one lcms2 takes, the file not a four-component one, libjpeg fails, or the
// decode would pass the decode budget.
std::optional<QImage> decodeCmykJpeg(QIODevice* device, qint64 start, const QSize& decodeSize,
                                     QImageIOHandler::Transformations turn, ColourSource* source);

}  // namespace qm
