// A PNG read with libpng's row interface and reduced to the size asked while
// its rows arrive (interlaced passes too), so memory grows with that size, not
// the picture's: every bit depth, palette, grey, alpha and tRNS; 16-bit
// samples stay 16-bit (RGBX64 / RGBA64 out). Colours are left as stored.
#pragma once

#include <QImage>
#include <QSize>

class QIODevice;

namespace qm {

// The PNG starts at start; size is the output size (decodeSize of the picture's).
// Null: corrupt, cut short, past libpng's limits or over the decode budget.
QImage decodePngRows(QIODevice* device, qint64 start, const QSize& size);

}  // namespace qm
