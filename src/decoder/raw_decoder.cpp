#include "decoder/raw_decoder.h"

#include "decoder/colour/named_profiles.h"
#include "decoder/decode_picture.h"
#include "decoder/tiff_reader.h"
#include "decoder/whole_device.h"
#include "decoder_protocol/decode_budget.h"

#include <QBuffer>
#include <QImageReader>
#include <QTransform>

#include <libraw/libraw.h>

#include <memory>

namespace qm {

namespace {

constexpr quint16 kTagMake = 0x010F;
constexpr quint16 kTagDngVersion = 0xC612;

// Cameras write classic TIFF, the only kind LibRaw reads.
bool tiffNamesACamera(const QByteArray& head)
{
    const TiffReader tiff(head);
    const quint64 first = tiff.firstDirectory();
    return tiff.valid() && !tiff.bigTiff() && (tiff.entry(first, kTagMake) || tiff.entry(first, kTagDngVersion));
}

// The colour space LibRaw read from the file's EXIF or maker notes (it takes
// uncalibrated with the index "R03" for Adobe RGB); nothing for sRGB or unknown.
std::optional<NamedSpace> namedSpaceOf(int exifColourSpace)
{
    switch (exifColourSpace) {
    case LIBRAW_COLORSPACE_AdobeRGB: return NamedSpace::AdobeRgb;
    case LIBRAW_COLORSPACE_WideGamutRGB: return NamedSpace::WideGamutRgb;
    case LIBRAW_COLORSPACE_ProPhotoRGB: return NamedSpace::ProPhotoRgb;
    default: return std::nullopt;
    }
}

// LibRaw's flip as an EXIF orientation (0: as stored, 3: half turn, 5: a
// quarter turn anticlockwise, 6: a quarter turn clockwise).
int orientationOfFlip(int flip)
{
    switch (flip) {
    case 3: return 3;
    case 5: return 8;
    case 6: return 6;
    default: return 1;
    }
}

QImage oriented(const QImage& image, int orientation)
{
    switch (orientation) {
    case 3: return image.transformed(QTransform().rotate(180));
    case 6: return image.transformed(QTransform().rotate(90));
    case 8: return image.transformed(QTransform().rotate(270));
    default: return image;
    }
}

// The preview starts as a JPEG, so it never nests another RAW file. One that
// carries its own EXIF orientation is turned by the JPEG path; one without is
// turned by the RAW file's flip, its size asked for before the turn.
QImage decodeJpegPreview(const QByteArray& jpeg, int flipOrientation, const QSize& target, ColourSource* source)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    const bool ownOrientation = QImageReader(&buffer).transformation() != QImageIOHandler::TransformationNone;
    buffer.seek(0);
    if (ownOrientation) return decodePictureInOwnColours(&buffer, target, {}, source);
    const bool turned = flipOrientation == 6 || flipOrientation == 8;
    return oriented(decodePictureInOwnColours(&buffer, turned ? target.transposed() : target, {}, source),
                    flipOrientation);
}

}  // namespace

bool mayBeRaw(const QByteArray& head)
{
    return head.startsWith("IIRO") || head.startsWith("IIRS") || head.startsWith("MMOR") ||
           head.startsWith("FUJIFILM") || tiffNamesACamera(head);
}

std::optional<QImage> decodeRawPreview(QIODevice* device, const QSize& target, ColourSource* colours)
{
    std::optional<QByteArray> bytes = readWholeDevice(device);
    if (!bytes) return QImage();
    // LibRaw's state is large (hundreds of KiB): on the heap.
    const auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    QByteArray& data = *bytes;  // LibRaw reads through a non-const pointer; the only copy, so no detach
    if (raw->open_buffer(data.data(), size_t(data.size())) != LIBRAW_SUCCESS || !raw->is_jpeg_thumb())
        return std::nullopt;
    // The preview is taken from the file's bytes where LibRaw found it, not
    // through unpack_thumb, whose other preview kinds overrun their buffers on
    // crafted files in LibRaw 0.20.
    const qint64 offset = raw->get_internal_data_pointer()->internal_data.toffset;
    const qint64 length = raw->imgdata.thumbnail.tlength;
    if (offset < 0 || length < 2 || offset > data.size() - length) return std::nullopt;
    if (!withinDecodeBudget(data.size() + length)) return QImage();
    QByteArray jpeg = data.mid(offset, length);
    jpeg[0] = char(0xFF);  // as LibRaw does: some cameras write a damaged start-of-image marker
    jpeg[1] = char(0xD8);
    ColourSource own;
    QImage preview = decodeJpegPreview(jpeg, orientationOfFlip(raw->imgdata.sizes.flip), target, &own);
    // The preview's own profile (or EXIF) first, then the RAW file's colour space.
    const std::optional<NamedSpace> named = namedSpaceOf(raw->imgdata.color.ExifColorSpace);
    if (own.untagged() && named) own.icc = namedProfile(*named);
    if (colours) *colours = std::move(own);
    return preview;
}

}  // namespace qm
