/*
 * Decides from the header whether a JPEG is refused, decoded here from its DC scans, or handed on
 * with the device back where it was.
 */
#include "decoder/jpeg/first.h"

#include "decoder/jpeg/dc_scans.h"
#include "decoder/jpeg/exif_turn.h"
#include "decoder/jpeg/memory_need.h"
#include "decoder_protocol/decode_budget.h"

#include <QIODevice>

namespace qm {

JpegFirst decodeJpegFirst(QIODevice* device, qint64 start, const QSize& decodeSize,
                          QImageIOHandler::Transformations turn)
{
    const qint64 resume = device->pos();
    if (!device->seek(start)) return {};
    const std::optional<qint64> need = jpegMemoryNeed(device, decodeSize);
    if (need && !withinDecodeBudget(*need)) return {JpegFirst::Verdict::Refused, {}};
    if (need && decodeSize.isValid()) {
        // The memory check has put the device back at start, where this decoder has to begin. A
        // null image is not an error: it falls through to the seek and LeftToQt.
        QImage image = decodeJpegDcScans(device, decodeSize);
        if (!image.isNull()) {
            if (image.size() != decodeSize)
                image = image.scaled(decodeSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            return {JpegFirst::Verdict::Decoded, exifTurned(std::move(image), turn)};
        }
    }
    device->seek(resume);
    return {};
}

}  // namespace qm
