#include "decoder/colour/exif_colour_space.h"

#include "decoder/colour/device_reads.h"
#include "decoder/jpeg/header_segments.h"
#include "decoder/tiff_bytes.h"

namespace qm {

namespace {

constexpr quint16 kTagExifDirectory = 0x8769;
constexpr quint16 kTagColorSpace = 0xA001;
constexpr quint16 kTagInteropDirectory = 0xA005;
constexpr quint16 kTagInteropIndex = 0x0001;
constexpr quint16 kSrgb = 1;
constexpr quint16 kAdobeRgb = 2;

}  // namespace

std::optional<NamedSpace> exifNamedSpace(const QByteArray& tiff)
{
    const TiffBytes exif(tiff);
    if (!exif.valid()) return std::nullopt;
    const std::optional<qsizetype> pointer = exif.entry(exif.firstDirectory(), kTagExifDirectory);
    const std::optional<quint32> directory = pointer ? exif.value(*pointer) : std::nullopt;
    if (!directory) return std::nullopt;
    const std::optional<qsizetype> colourSpace = exif.entry(*directory, kTagColorSpace);
    const std::optional<quint32> declared = colourSpace ? exif.value(*colourSpace) : std::nullopt;
    // sRGB wins over a stale index: editors that convert to sRGB rewrite ColorSpace only.
    if (declared == kSrgb) return std::nullopt;
    if (declared == kAdobeRgb) return NamedSpace::AdobeRgb;
    const std::optional<qsizetype> interop = exif.entry(*directory, kTagInteropDirectory);
    const std::optional<quint32> interopDirectory = interop ? exif.value(*interop) : std::nullopt;
    const std::optional<qsizetype> index = interopDirectory ? exif.entry(*interopDirectory, kTagInteropIndex) : std::nullopt;
    if (index && exif.inlineBytes(*index, 3) == "R03") return NamedSpace::AdobeRgb;
    return std::nullopt;
}

bool JpegExifSegment::take(const JpegSegment& segment)
{
    constexpr int kApp0 = 0xE0, kApp1 = 0xE1;
    if (seen_++ == 0 && segment.marker() == kApp0) return true;
    const QByteArray signature("Exif\0\0", 6);
    if (segment.marker() == kApp1 && segment.read(0, signature.size()) == signature)
        tiff_ = segment.read(signature.size(), segment.length());
    return false;
}

std::optional<NamedSpace> jpegExifNamedSpace(QIODevice* device, qint64 start)
{
    const RestorePosition restore(device);
    JpegExifSegment exif;
    walkJpegHeader(device, start, [&exif](const JpegSegment& segment) { return exif.take(segment); });
    return exif.namedSpace();
}

}  // namespace qm
