// The formats whose rows are reduced to the size asked while they are read
// (PNG with libpng, TIFF with libtiff), in place of Qt's readers, which decode
// the whole picture before scaling it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>

#include <optional>

class QIODevice;

namespace qm {

// format: as QImageReader names the content; size: the output size before the
// turn, which is applied after. None: a format or layout left to Qt's reader.
std::optional<QImage> decodeStreamedRows(const QByteArray& format, QIODevice* device, qint64 start, const QSize& size,
                                         QImageIOHandler::Transformations turn);

}  // namespace qm
