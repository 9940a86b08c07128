// A JPEG too large to decode within the memory budget shows the thumbnail its
// EXIF holds, turned as the picture is; any other failed JPEG stays the notice.
#include "decoder/decode_picture.h"
#include "support/encode_by_tool.h"
#include "support/exif_bytes.h"
#include "support/jpeg_bytes.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <functional>

namespace qm::test {
namespace {

QByteArray le16(int v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); }
QByteArray le32(quint32 v) { return le16(int(v & 0xFFFF)) + le16(int(v >> 16)); }
QByteArray entry(int tag, int type, quint32 value) { return le16(tag) + le16(type) + le32(1) + le32(value); }

// EXIF's TIFF structure: the orientation in the first directory, the thumbnail
// JPEG (offset and length) in the second, then the thumbnail's bytes.
QByteArray exifWithThumbnail(const QByteArray& thumbnail, int orientation)
{
    constexpr int kShort = 3, kLong = 4;
    const quint32 first = 8, second = first + 2 + 12 + 4, data = second + 2 + 2 * 12 + 4;
    return QByteArray("II*\0", 4) + le32(first) + le16(1) + entry(0x0112, kShort, quint32(orientation)) + le32(second) + le16(2) +
           entry(0x0201, kLong, data) + entry(0x0202, kLong, quint32(thumbnail.size())) + le32(0) + thumbnail;
}

// Red, green / blue, yellow quarters.
QImage quarters()
{
    QImage image(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            image.setPixel(x, y, y < 60 ? (x < 80 ? qRgb(255, 0, 0) : qRgb(0, 255, 0)) : (x < 80 ? qRgb(0, 0, 255) : qRgb(255, 255, 0)));
    return image;
}

QByteArray progressive(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes;
}

// A progressive file claiming 60000 x 60000: libjpeg would hold gigabytes of coefficients.
QByteArray oversized() { return withClaimedSize(progressive(QImage(64, 64, QImage::Format_RGB32)), 60000, 60000); }

struct ThumbnailCase {
    const char* name;
    std::function<QByteArray()> file;
    std::vector<QRgb> shown;  // the quarters' colours, top left first; none: the notice
};

void PrintTo(const ThumbnailCase& c, std::ostream* os) { *os << c.name; }

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255), kYellow = qRgb(255, 255, 0);

const ThumbnailCase kCases[] = {
    {"oversized_with_thumbnail", [] { return withExif(oversized(), exifWithThumbnail(encoded(quarters(), "jpeg"), 1)); },
     {kRed, kGreen, kBlue, kYellow}},
    {"oversized_turned_clockwise", [] { return withExif(oversized(), exifWithThumbnail(encoded(quarters(), "jpeg"), 6)); },
     {kBlue, kRed, kYellow, kGreen}},
    {"oversized_without_thumbnail", [] { return withExif(oversized(), exifColourSpace(1, "R98", false)); }, {}},
    {"oversized_thumbnail_cut", [] { return withExif(oversized(), exifWithThumbnail(encoded(quarters(), "jpeg"), 1).chopped(300)); }, {}},
    // Broken just after its EXIF, not over the budget: the thumbnail does not stand in for it.
    {"broken_with_thumbnail",
     [] {
         const QByteArray jpeg = progressive(quarters());
         const QByteArray file = withExif(jpeg, exifWithThumbnail(encoded(quarters(), "jpeg"), 1));
         return file.left(file.size() - jpeg.size() + 20);
     },
     {}},
};

class ExifThumbnail : public ::testing::TestWithParam<ThumbnailCase> {};

TEST_P(ExifThumbnail, StandsInForAPictureOverTheBudget)
{
    QByteArray file = GetParam().file();
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    const QImage image = decodePicture(&buffer, QSize(393, 281), "", ColourTarget{});
    if (GetParam().shown.empty()) {
        EXPECT_TRUE(image.isNull());
        return;
    }
    ASSERT_FALSE(image.isNull());  // at its own size: the preview stretches it
    const int w = image.width(), h = image.height();
    const QRgb quarter[] = {image.pixel(w / 4, h / 4), image.pixel(3 * w / 4, h / 4), image.pixel(w / 4, 3 * h / 4),
                            image.pixel(3 * w / 4, 3 * h / 4)};
    for (size_t i = 0; i < 4; ++i) {
        const QRgb want = GetParam().shown[i];
        EXPECT_LE(std::max({std::abs(qRed(quarter[i]) - qRed(want)), std::abs(qGreen(quarter[i]) - qGreen(want)),
                            std::abs(qBlue(quarter[i]) - qBlue(want))}),
                  40)
            << "quarter " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Jpeg, ExifThumbnail, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ThumbnailCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test
