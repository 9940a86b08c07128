#include "decoder/jpeg/exif_thumbnail.h"

#include "decoder/jpeg/exif_turn.h"
#include "decoder/jpeg/memory_need.h"
#include "decoder/target_size.h"
#include "decoder/tiff_bytes.h"
#include "decoder_protocol/decode_budget.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace qm {

namespace {

constexpr quint16 kTagThumbnailOffset = 0x0201, kTagThumbnailLength = 0x0202;

// The TIFF structure of the first APP1 "Exif" segment among the markers before
// the frame (an APP1 segment holds at most 64 KiB).
QByteArray exifTiff(QIODevice* device, qint64 start)
{
    if (!device->seek(start)) return {};
    const QByteArray head = device->read(1 << 18);
    if (!head.startsWith("\xFF\xD8")) return {};
    for (qsizetype at = 2; at + 4 <= head.size() && uchar(head[at]) == 0xFF;) {
        const int marker = uchar(head[at + 1]);
        const qsizetype length = qFromBigEndian<quint16>(head.constData() + at + 2);
        if (marker == 0xDA || (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xCC) || length < 2) break;
        const QByteArray body = head.mid(at + 4, length - 2);
        if (marker == 0xE1 && body.startsWith(QByteArray("Exif\0\0", 6))) return body.mid(6);
        at += 2 + length;
    }
    return {};
}

QImage thumbnailIn(const QByteArray& tiff, QImageIOHandler::Transformations turn)
{
    const TiffBytes exif(tiff);
    if (!exif.valid()) return {};
    const std::optional<quint32> second = exif.nextDirectory(exif.firstDirectory());
    if (!second || *second == 0) return {};
    const std::optional<qsizetype> offset = exif.entry(*second, kTagThumbnailOffset);
    const std::optional<qsizetype> length = exif.entry(*second, kTagThumbnailLength);
    const qint64 at = offset ? exif.value(*offset).value_or(0) : 0;
    const qint64 bytes = length ? exif.value(*length).value_or(0) : 0;
    if (at <= 0 || bytes <= 0 || at + bytes > tiff.size()) return {};
    QByteArray jpeg = tiff.mid(at, bytes);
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
