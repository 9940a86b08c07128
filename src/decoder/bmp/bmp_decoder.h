// BMP pictures read row by row and reduced to the preview size as the rows
// arrive, bottom-up files from their last row: memory grows with the preview,
// not the picture.
#pragma once

#include <QImage>
#include <QSize>

#include <optional>

class QIODevice;

namespace qm {

// None: not a BMP of a kind read here (the device is back at its start, for Qt's
// reader). Null: a preview over the memory budget, or no row of pixels. A cut
// file shows the rows it holds, black below.
std::optional<QImage> decodeBmp(QIODevice* device, const QSize& target);

}  // namespace qm
