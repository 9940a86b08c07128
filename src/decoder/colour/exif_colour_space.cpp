#include "decoder/colour/exif_colour_space.h"

#include "decoder/colour/device_reads.h"
#include "decoder/tiff_bytes.h"

#include <QIODevice>

namespace qm {

namespace {

constexpr quint16 kTagExifDirectory = 0x8769;
constexpr quint16 kTagColorSpace = 0xA001;
constexpr quint16 kTagInteropDirectory = 0xA005;
constexpr quint16 kTagInteropIndex = 0x0001;
constexpr quint16 kSrgb = 1;
constexpr quint16 kAdobeRgb = 2;

// A segment's marker and body; nothing at a marker without one, or past the end.
struct Segment {
    int marker = 0;
    QByteArray body;
};

std::optional<Segment> nextSegment(QIODevice* device)
{
    const QByteArray head = device->read(4);
    if (head.size() != 4 || uchar(head[0]) != 0xFF) return std::nullopt;
    const int length = uchar(head[2]) << 8 | uchar(head[3]);
    if (length < 2) return std::nullopt;
    Segment segment{uchar(head[1]), device->read(length - 2)};
    if (segment.body.size() != length - 2) return std::nullopt;
    return segment;
}

// The TIFF structure of the APP1 "Exif" segment.
std::optional<QByteArray> exifSegment(QIODevice* device, qint64 start)
{
    constexpr int kApp0 = 0xE0, kApp1 = 0xE1;
    if (!device->seek(start) || device->read(2) != "\xFF\xD8") return std::nullopt;
    std::optional<Segment> segment = nextSegment(device);
    if (segment && segment->marker == kApp0) segment = nextSegment(device);
    const QByteArray signature("Exif\0\0", 6);
    if (!segment || segment->marker != kApp1 || !segment->body.startsWith(signature)) return std::nullopt;
    return segment->body.mid(signature.size());
}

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

std::optional<NamedSpace> jpegExifNamedSpace(QIODevice* device, qint64 start)
{
    const RestorePosition restore(device);
    const std::optional<QByteArray> exif = exifSegment(device, start);
    return exif ? exifNamedSpace(*exif) : std::nullopt;
}

}  // namespace qm
