// The colour path on hostile profiles: the input is read as the APP2 segments
// of a JPEG header, and as a profile itself, converting a small picture from
// it and to it. Nothing may crash, hang or read past the bytes.
#include "decoder/colour/convert_colours.h"
#include "decoder/colour/jpeg_icc.h"

#include <QBuffer>
#include <QImage>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer header;
    header.setData(QByteArray("\xFF\xD8", 2) + bytes);
    header.open(QIODevice::ReadOnly);
    (void)qm::jpegIccProfile(&header, 0);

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
