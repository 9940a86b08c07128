#include "platform/picture/decode_picture.h"

#include "platform/picture/jpeg_first.h"
#include "platform/picture/pcx_handler.h"

#include <QImageReader>
#include <QIODevice>

#include <algorithm>
#include <optional>

namespace qm {

namespace {

qint64 allocationLimitBytes() { return qint64(QImageReader::allocationLimit()) << 20; }

bool fitsLimit(const QSize& size)
{
    const qint64 limit = allocationLimitBytes();
    return limit == 0 || qint64(size.width()) * size.height() * 4 <= limit;
}

QSize decodeSize(const QSize& stored, const QSize& target)
{
    if (!target.isValid() || (stored.width() <= target.width() && stored.height() <= target.height())) return stored;
    return target;
}

// The largest M/8 DCT scaling of a JPEG that fits the limit. The size asked for
// is rounded down so that Qt's choice of M (the smallest reaching it) is this M.
std::optional<QSize> dctScaledWithinLimit(const QSize& stored)
{
    for (int m = 7; m >= 1; --m) {
        const qint64 w = (qint64(stored.width()) * m + 7) / 8, h = (qint64(stored.height()) * m + 7) / 8;
        if (fitsLimit(QSize(int(w), int(h))))
            return QSize(std::max(1, stored.width() * m / 8), std::max(1, stored.height() * m / 8));
    }
    return std::nullopt;
}

QImage decodePcx(QIODevice* device, const QSize& target)
{
    PcxHandler handler;
    handler.setDevice(device);
    QImage image;
    if (!handler.read(&image)) return {};
    const QSize size = decodeSize(image.size(), target);
    return size == image.size() ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage decodeWithQt(QIODevice* device, const QSize& target)
{
    const qint64 start = device->pos();
    QImageReader reader(device);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();  // reads the header only
    if (!stored.isValid()) return {};
    // The scaled size applies before the EXIF rotation.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    QSize size = decodeSize(stored, turned ? target.transposed() : target);
    if (!fitsLimit(stored)) {
        if (reader.format() != "jpeg") return {};
        if (size == stored) {
            const auto scaled = dctScaledWithinLimit(stored);
            if (!scaled) return {};
            size = *scaled;
        }
    }
    if (reader.format() == "jpeg") {
        JpegFirst own = decodeJpegFirst(device, start, size, reader.transformation());
        if (own.verdict != JpegFirst::Verdict::LeftToQt) return std::move(own.image);  // null when refused
    }
    if (size != stored) reader.setScaledSize(size);
    return reader.read();
}

}  // namespace

QImage decodePicture(QIODevice* device, const QSize& target, const QByteArray& /*formatHint*/)
{
    return PcxHandler::canRead(device) ? decodePcx(device, target) : decodeWithQt(device, target);
}

}  // namespace qm
