#include "decoder/decode_picture.h"

#include "decoder/colour/convert_colours.h"
#include "decoder/colour/file_colours.h"
#include "decoder/colour/jpeg_colour_profile.h"
#include "decoder/heif_decoder.h"
#include "decoder/jpeg/cmyk.h"
#include "decoder/jpeg/first.h"
#include "decoder/jxl_decoder.h"
#include "decoder/pcx/handler.h"
#include "decoder/raw_decoder.h"
#include "decoder/target_size.h"
#include "decoder/tga_decoder.h"

#include <QColorSpace>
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
    return fitToTarget(image, target);
}

QImage decodeWithQt(QIODevice* device, const QSize& target, ColourSource* source)
{
    const qint64 start = device->pos();
    QImageReader reader(device);
    const bool jpeg = reader.format() == "jpeg";
    // Qt keeps no CMYK or table-based JPEG profile, nor reads EXIF's colour space: ours are read from the markers.
    if (jpeg) source->icc = jpegColourProfile(device, start);
    // Nor a PNG's table-based profile or its primaries without a gamma: PNG, TIFF
    // and WebP colours are read from the files too.
    const std::optional<ColourSource> fromFile = fileColourSource(reader.format(), device, start);
    if (fromFile) *source = *fromFile;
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
    if (jpeg) {
        JpegFirst own = decodeJpegFirst(device, start, size, reader.transformation());
        if (own.verdict != JpegFirst::Verdict::LeftToQt) return std::move(own.image);  // null when refused
        if (std::optional<QImage> ink = decodeCmykJpeg(device, start, size, reader.transformation(), source))
            return std::move(*ink);
    }
    if (size != stored) reader.setScaledSize(size);
    QImage image = reader.read();
    // Of Qt's other readers only ICNS (PNG icons inside) keeps a colour space.
    if (!jpeg && !fromFile) source->icc = image.colorSpace().iccProfile();
    return image;
}

}  // namespace

QImage decodePicture(QIODevice* device, const QSize& target, const QByteArray& suffix, const ColourTarget& colours)
{
    ColourSource source;
    QImage image = decodePictureInOwnColours(device, target, suffix, &source);
    // Ink values are fitted only once they are colours.
    const bool ink = source.pixels != ColourSource::Pixels::Rgb;
    image = toTargetColours(std::move(image), source, colours);
    return ink ? fitToTarget(std::move(image), target) : image;
}

QImage decodePictureInOwnColours(QIODevice* device, const QSize& target, const QByteArray& suffix,
                                 ColourSource* source)
{
    *source = {};
    if (PcxHandler::canRead(device)) return decodePcx(device, target);
    const QByteArray head = device->peek(4096);
    if (isHeif(head)) return decodeHeif(device, target, source);
    if (isJxl(head)) return decodeJxl(device, target, source);
    if (mayBeRaw(head)) {
        if (std::optional<QImage> preview = decodeRawPreview(device, target, source)) return *preview;
        device->seek(0);
        *source = {};
    }
    QImage image = decodeWithQt(device, target, source);
    // No signature: the name is the hint, once no reader has made sense of the content.
    if (image.isNull() && suffix == "tga" && device->seek(0)) {
        *source = {};
        return decodeTga(device, target);
    }
    return image;
}

}  // namespace qm
