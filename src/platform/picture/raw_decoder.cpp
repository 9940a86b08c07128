#include "platform/picture/raw_decoder.h"

#include "platform/picture/decode_budget.h"
#include "platform/picture/decode_picture.h"
#include "platform/picture/target_size.h"
#include "platform/picture/whole_device.h"

#include <QBuffer>
#include <QImageReader>
#include <QTransform>
#include <QtEndian>

#include <libraw/libraw.h>

#include <memory>

namespace qm {

namespace {

constexpr quint16 kTagMake = 0x010F;
constexpr quint16 kTagDngVersion = 0xC612;

quint32 read32(const QByteArray& bytes, qsizetype at, bool big)
{
    return big ? qFromBigEndian<quint32>(bytes.constData() + at) : qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 read16(const QByteArray& bytes, qsizetype at, bool big)
{
    return big ? qFromBigEndian<quint16>(bytes.constData() + at) : qFromLittleEndian<quint16>(bytes.constData() + at);
}

bool tiffNamesACamera(const QByteArray& head)
{
    const bool big = head.startsWith("MM");
    if (head.size() < 8 || !(head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))) return false;
    const qsizetype directory = read32(head, 4, big);
    if (directory < 8 || directory + 2 > head.size()) return false;
    const int entries = read16(head, directory, big);
    for (int i = 0; i < entries && directory + 2 + (i + 1) * 12 <= head.size(); ++i) {
        const quint16 tag = read16(head, directory + 2 + i * 12, big);
        if (tag == kTagMake || tag == kTagDngVersion) return true;
    }
    return false;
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

// A JPEG preview that carries its own EXIF orientation is turned by the JPEG
// path; one without is turned by the RAW file's flip, its size asked for
// before the turn.
QImage decodeJpegPreview(const QByteArray& jpeg, int flipOrientation, const QSize& target)
{
    QBuffer buffer;
    if (!jpeg.startsWith("\xFF\xD8")) return {};  // only a JPEG, so no preview nests another RAW file
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    const bool ownOrientation = QImageReader(&buffer).transformation() != QImageIOHandler::TransformationNone;
    buffer.seek(0);
    if (ownOrientation) return decodePicture(&buffer, target);
    const bool turned = flipOrientation == 6 || flipOrientation == 8;
    return oriented(decodePicture(&buffer, turned ? target.transposed() : target), flipOrientation);
}

}  // namespace

bool mayBeRaw(const QByteArray& head)
{
    return head.startsWith("IIRO") || head.startsWith("IIRS") || head.startsWith("MMOR") ||
           head.startsWith("FUJIFILM") || tiffNamesACamera(head);
}

std::optional<QImage> decodeRawPreview(QIODevice* device, const QSize& target)
{
    std::optional<QByteArray> bytes = readWholeDevice(device);
    if (!bytes) return QImage();
    // LibRaw's state is large (hundreds of KiB): on the heap.
    const auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    QByteArray& data = *bytes;  // LibRaw reads through a non-const pointer; the only copy, so no detach
    if (raw->open_buffer(data.data(), size_t(data.size())) != LIBRAW_SUCCESS) return std::nullopt;
    // What open_buffer found: the preview's place and size; unpacking reads it.
    const libraw_thumbnail_t& thumbnail = raw->imgdata.thumbnail;
    if (thumbnail.tlength == 0) return std::nullopt;
    const qint64 pixelBytes = qint64(thumbnail.twidth) * thumbnail.theight * 3;
    if (!withinDecodeBudget(data.size() + qint64(thumbnail.tlength) + pixelBytes)) return QImage();
    if (raw->unpack_thumb() != LIBRAW_SUCCESS || thumbnail.thumb == nullptr) return std::nullopt;
    if (thumbnail.tformat != LIBRAW_THUMBNAIL_JPEG && thumbnail.tformat != LIBRAW_THUMBNAIL_BITMAP) return std::nullopt;
    const int orientation = orientationOfFlip(raw->imgdata.sizes.flip);
    if (thumbnail.tformat == LIBRAW_THUMBNAIL_JPEG)
        return decodeJpegPreview(QByteArray::fromRawData(thumbnail.thumb, qsizetype(thumbnail.tlength)), orientation, target);
    if (thumbnail.tcolors != 3 || qint64(thumbnail.tlength) < pixelBytes) return QImage();
    const QImage bitmap(reinterpret_cast<const uchar*>(thumbnail.thumb), thumbnail.twidth, thumbnail.theight,
                        thumbnail.twidth * 3, QImage::Format_RGB888);
    return fitToTarget(oriented(bitmap, orientation).copy(), target);
}

}  // namespace qm
