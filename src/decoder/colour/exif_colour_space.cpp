/*
 * Finds out from EXIF whether a camera meant Adobe RGB. A walk over the JPEG header offers its
 * segments to take(), which keeps the EXIF block's bytes; these are parsed only when namedSpace()
 * is asked. The parser follows the first directory to the EXIF one and from there, if ColorSpace
 * does not settle it, to the interoperability directory.
 */
#include "decoder/colour/exif_colour_space.h"

#include "decoder/colour/device_reads.h"
#include "decoder/jpeg/header_segments.h"
#include "decoder/tiff_reader.h"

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
    const TiffReader exif(tiff);
    const auto valueOf = [&exif](quint64 directory, quint16 tag) -> std::optional<quint64> {
        const std::optional<TiffEntry> entry = exif.entry(directory, tag);
        return entry ? std::optional(exif.value(*entry)) : std::nullopt;
    };
    const std::optional<quint64> directory = valueOf(exif.firstDirectory(), kTagExifDirectory);
    if (!directory) return std::nullopt;
    const std::optional<quint64> declared = valueOf(*directory, kTagColorSpace);
    // sRGB wins over a stale index: editors that convert to sRGB rewrite ColorSpace only.
    if (declared == kSrgb) return std::nullopt;
    if (declared == kAdobeRgb) return NamedSpace::AdobeRgb;
    // Reached for 0xFFFF and also when ColorSpace is missing, as an empty optional equals neither
    // constant.
    const std::optional<quint64> interop = valueOf(*directory, kTagInteropDirectory);
    const std::optional<TiffEntry> index = interop ? exif.entry(*interop, kTagInteropIndex) : std::nullopt;
    if (index && index->field.startsWith("R03")) return NamedSpace::AdobeRgb;
    return std::nullopt;
}

bool JpegExifSegment::take(const JpegSegment& segment)
{
    constexpr int kApp0 = 0xE0, kApp1 = 0xE1;
    // Only an APP0 in first place lets the walk go on. With APP0 then APP1, the second call reads
    // the EXIF and stops; with APP0, APP2, APP1 it stops at APP2 and finds none.
    if (seen_++ == 0 && segment.marker() == kApp0) return true;
    // The length is given because the signature ends in two zero bytes, which a plain C string
    // would lose.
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
