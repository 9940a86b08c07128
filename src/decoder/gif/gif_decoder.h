// GIF pictures through giflib, the first frame only, reduced to the preview
// size row by row as the LZW data is read: memory grows with the preview, not
// the picture.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

class QIODevice;

namespace qm {

// Whether the first bytes of a file are a GIF87a or GIF89a signature.
bool isGif(const QByteArray& head);

// The logical screen with the first frame on it: transparent where the frame
// says so, the background colour where it does not reach (or where a cut file
// ends), as Qt's reader shows it. Null: no frame with any row, or a preview
// over the memory budget.
QImage decodeGif(QIODevice* device, const QSize& target);

}  // namespace qm
