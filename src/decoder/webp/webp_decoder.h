// WebP pictures through libwebp, decoded straight to the preview size by its
// own scaler: lossy and lossless, alpha kept; of an animation, the first frame
// on a transparent canvas.
#pragma once

#include "decoder/colour/colour_source.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

class QIODevice;

namespace qm {

// Whether the first bytes of a file are a RIFF container holding a WebP.
bool isWebp(const QByteArray& head);

// Null: corrupt, or needing more than the memory budget.
QImage decodeWebp(QIODevice* device, const QSize& target, ColourSource* colours);

}  // namespace qm
