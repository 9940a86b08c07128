#include "decoder/colour/exif_colour_space.h"

#include <QIODevice>
#include <QtEndian>

namespace qm {

namespace {

constexpr quint16 kTagExifDirectory = 0x8769;
constexpr quint16 kTagColorSpace = 0xA001;
constexpr quint16 kTagInteropDirectory = 0xA005;
constexpr quint16 kTagInteropIndex = 0x0001;
constexpr quint16 kSrgb = 1;
constexpr quint16 kAdobeRgb = 2;
constexpr quint16 kShort = 3;
constexpr qsizetype kEntryBytes = 12;

// A TIFF structure in memory, every read checked against its end.
class Tiff {
public:
    explicit Tiff(const QByteArray& bytes) : bytes_(bytes), big_(bytes.startsWith("MM")) {}

    bool valid() const
    {
        return bytes_.startsWith(QByteArray("II*\0", 4)) || bytes_.startsWith(QByteArray("MM\0*", 4));
    }
    quint32 firstDirectory() const { return u32(4).value_or(0); }

    // The entry of that tag in the directory at offset; its offset in the bytes.
    std::optional<qsizetype> entry(quint32 directory, quint16 tag) const
    {
        const std::optional<quint16> count = u16(directory);
        if (directory < 8 || !count) return std::nullopt;
        for (qsizetype at = qsizetype(directory) + 2, i = 0; i < *count; ++i, at += kEntryBytes) {
            if (!u32(at + 8)) return std::nullopt;  // the entry runs past the end
            if (*u16(at) == tag) return at;
        }
        return std::nullopt;
    }
    // A SHORT's value, or a LONG's (an offset), as the entry holds it.
    std::optional<quint32> value(qsizetype entry) const
    {
        return *u16(entry + 2) == kShort ? std::optional<quint32>(*u16(entry + 8)) : u32(entry + 8);
    }
    // The first bytes of a value held in the entry itself (at most four).
    QByteArray inlineBytes(qsizetype entry, qsizetype length) const { return bytes_.mid(entry + 8, length); }

private:
    std::optional<quint16> u16(qsizetype at) const
    {
        if (at < 0 || at > bytes_.size() - 2) return std::nullopt;
        const char* p = bytes_.constData() + at;
        return big_ ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
    }
    std::optional<quint32> u32(qsizetype at) const
    {
        if (at < 0 || at > bytes_.size() - 4) return std::nullopt;
        const char* p = bytes_.constData() + at;
        return big_ ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    }

    const QByteArray& bytes_;
    bool big_;
};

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
    const Tiff exif(tiff);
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
    const qint64 at = device->pos();
    const std::optional<QByteArray> exif = exifSegment(device, start);
    device->seek(at);
    return exif ? exifNamedSpace(*exif) : std::nullopt;
}

}  // namespace qm
