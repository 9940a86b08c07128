/*
 * Checks whether decoding a JPEG at the wanted size would exceed the memory budget and, only then,
 * decodes the small JPEG embedded in its EXIF data instead. The main picture's header gives the
 * size and orientation, the header walk gives the TIFF bytes, and the second TIFF directory points
 * to the embedded JPEG. The result is turned by the main picture's orientation and fitted to the
 * target.
 */
#include "decoder/jpeg/exif_thumbnail.h"

#include "decoder/colour/exif_colour_space.h"
#include "decoder/jpeg/exif_turn.h"
#include "decoder/jpeg/header_segments.h"
#include "decoder/jpeg/memory_need.h"
#include "decoder/target_size.h"
#include "decoder/tiff_reader.h"
#include "decoder_protocol/decode_budget.h"

#include <QBuffer>
#include <QImageReader>

namespace qm {

namespace {

constexpr quint16 kTagThumbnailOffset = 0x0201, kTagThumbnailLength = 0x0202;

// The TIFF structure of the JPEG's EXIF segment.
QByteArray exifTiff(QIODevice* device, qint64 start)
{
    JpegExifSegment exif;
    walkJpegHeader(device, start, [&exif](const JpegSegment& segment) { return exif.take(segment); });
    return exif.tiff().value_or(QByteArray());
}

QImage thumbnailIn(const QByteArray& tiff, QImageIOHandler::Transformations turn)
{
    const TiffReader exif(tiff);
    if (!exif.valid()) return {};
    const std::optional<quint64> second = exif.nextDirectory(exif.firstDirectory());
    // Zero ends the chain of directories, so a file with only the first one has no thumbnail.
    if (!second || *second == 0) return {};
    const std::optional<TiffEntry> offset = exif.entry(*second, kTagThumbnailOffset);
    const std::optional<TiffEntry> length = exif.entry(*second, kTagThumbnailLength);
    const quint64 at = offset ? exif.value(*offset) : 0;
    const quint64 bytes = length ? exif.value(*length) : 0;
    QByteArray jpeg = at > 0 && bytes > 0 ? exif.bytes(at, bytes) : QByteArray();
    if (jpeg.isEmpty()) return {};
    // The buffer reads from jpeg itself, so jpeg has to outlive both it and the reader.
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QSize size = reader.size();
    // A thumbnail is small; one that is not is no thumbnail.
    if (!size.isValid() || !withinDecodeBudget(qint64(size.width()) * size.height() * 4 * 2)) return {};
    return exifTurned(reader.read(), turn);
}

}  // namespace

std::optional<QImage> oversizedJpegThumbnail(QIODevice* device, qint64 start, const QSize& target)
{
    const qint64 back = device->pos();
    std::optional<QImage> shown;
    if (device->seek(start) && device->peek(2) == "\xFF\xD8") {
        QImageReader main(device, "jpeg");
        const QSize stored = main.size();
        const QImageIOHandler::Transformations turn = main.transformation();
        // Reading the size moves the device, and the memory check reads from wherever it stands,
        // hence the second seek. An invalid size or unreadable header counts as 0 bytes needed.
        const qint64 need = stored.isValid() && device->seek(start) ? jpegMemoryNeed(device, decodeSize(stored, target)).value_or(0) : 0;
        if (!withinDecodeBudget(need)) {
            QImage image = thumbnailIn(exifTiff(device, start), turn);
            if (!image.isNull()) shown = fitToTarget(std::move(image), target);
        }
    }
    device->seek(back);
    return shown;
}

}  // namespace qm
