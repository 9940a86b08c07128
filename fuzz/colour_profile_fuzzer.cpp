// The colour path on hostile profiles: the input is read as the segments of a
// JPEG header (its ICC chunks and EXIF), as an EXIF block, as the chunks of a
// PNG (their CRCs put right first, so that changed bytes reach the chunks'
// readers), as a TIFF or WebP file, and as a profile itself, converting a
// small picture from it and to it. Nothing may crash, hang or read past the
// bytes.
#include "decoder/colour/convert_colours.h"
#include "decoder/colour/exif_colour_space.h"
#include "decoder/colour/file_colours.h"
#include "decoder/colour/jpeg_colour_profile.h"

#include <QBuffer>
#include <QImage>

#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace {

// The bytes as PNG chunks after the signature, each CRC rewritten to match.
QByteArray pngWithRightCrcs(QByteArray chunks)
{
    const auto be32 = [&chunks](qsizetype at) {
        const auto* b = reinterpret_cast<const uchar*>(chunks.constData() + at);
        return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
    };
    for (qsizetype at = 0; at + 12 <= chunks.size();) {
        const qint64 length = be32(at);
        if (length > chunks.size() - at - 12) break;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunks.constData() + at + 4), uInt(length + 4));
        for (int i = 0; i < 4; ++i) chunks[at + 8 + length + i] = char(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunks;
}

void readOwnColours(const QByteArray& bytes, const char* format)
{
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    const std::optional<qm::ColourSource> source = qm::fileColourSource(format, &file, 0);
    if (source && !source->untagged()) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        (void)qm::toTargetColours(picture, *source, {});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer header;
    header.setData(QByteArray("\xFF\xD8", 2) + bytes);
    header.open(QIODevice::ReadOnly);
    (void)qm::jpegColourProfile(&header, 0);
    (void)qm::exifNamedSpace(bytes);
    readOwnColours(pngWithRightCrcs(bytes), "png");
    readOwnColours(bytes, "tiff");
    readOwnColours(bytes, "webp");

    QImage picture(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) picture.setPixel(x, y, qRgba(x * 16, y * 16, 128, 200));
    qm::ColourSource source;
    source.icc = bytes;
    (void)qm::toTargetColours(picture, source, {});
    (void)qm::toTargetColours(picture.convertToFormat(QImage::Format_Grayscale8), source, {});
    (void)qm::toTargetColours(picture, {}, qm::ColourTarget{bytes});
    source.pixels = qm::ColourSource::Pixels::InvertedCmyk;  // the same bytes as ink values
    (void)qm::toTargetColours(picture.convertToFormat(QImage::Format_RGBA8888), source, {});
    return 0;
}
