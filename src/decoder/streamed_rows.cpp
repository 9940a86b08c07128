/*
 * Picks the row reader by format name and turns its picture afterwards; any other name gives
 * nothing.
 */
#include "decoder/streamed_rows.h"

#include "decoder/jpeg/exif_turn.h"
#include "decoder/png/png_rows.h"
#include "decoder/tiff/tiff_rows.h"

namespace qm {

std::optional<QImage> decodeStreamedRows(const QByteArray& format, QIODevice* device, qint64 start, const QSize& size,
                                         QImageIOHandler::Transformations turn)
{
    std::optional<QImage> image;
    if (format == "png") image = decodePngRows(device, start, size);
    else if (format == "tiff") image = decodeTiffRows(device, start, size);
    // A null picture passes through unturned, still distinct from no result.
    if (image && !image->isNull()) *image = exifTurned(std::move(*image), turn);
    return image;
}

}  // namespace qm
