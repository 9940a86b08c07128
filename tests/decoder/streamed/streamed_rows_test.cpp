// PNG and TIFF files of every layout the streamed readers take, written by
// libpng and libtiff, previewed and held against Qt's own reader's full
// decode of the same file, smoothly scaled by Qt.
#include "decoder/decode_picture.h"
#include "support/colour_files.h"
#include "support/row_pictures.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace qm::test {
namespace {

// Neither side divides evenly by the target: 301 / 48 is about 6.27 and 211 / 36 about 5.86, so
// output pixels share source pixels at their edges. At 1 bit a row ends 5 bits into its last byte,
// and the tile sizes below leave partly filled tiles at the right and bottom.
const QSize kSize(301, 211);
const QSize kTarget(48, 36);

// Runs from 0 to 65535 at v = length - 1; for a length of 301, v = 150 gives 32767. The divisor is
// kept at 1 or more for a length of one. A v past the end would wrap in 16 bits.
uint16_t ramp(int v, int length) { return uint16_t(qint64(v) * 65535 / std::max(1, length - 1)); }

// Colour in both directions.
QRgba64 smooth(int x, int y)
{
    const uint16_t r = ramp(x, kSize.width()), g = ramp(y, kSize.height());
    // Halving red and green keeps blue from going below zero: at the far corner it is 65535 -
    // 32767 - 32767 = 1.
    return QRgba64::fromRgba64(r, g, uint16_t(65535 - r / 2 - g / 2), 65535);
}
QRgba64 translucent(int x, int y)
{
    QRgba64 c = smooth(x, y);
    // Runs from 8000 to 64777 at the far corner (x + y = 510), so it fits 16 bits and no pixel is
    // fully transparent, which would lose its colour once premultiplied.
    c.setAlpha(uint16_t(8000 + qint64(x + y) * 57000 / (kSize.width() + kSize.height())));
    return c;
}
// Sixteen blocks of palette colours.
QRgba64 blocks(int x, int y)
{
    // Four columns by four rows, numbered 0 to 15 along x first. The shift by 12 spreads them over
    // red in steps of 4096, up to 61440.
    const int index = x * 4 / kSize.width() + 4 * (y * 4 / kSize.height());
    return QRgba64::fromRgba64(uint16_t(index << 12), 0, 0, 65535);
}
// Colour along x only, for a picture stretched along y.
QRgba64 across(int x, int) { return QRgba64::fromRgba64(ramp(x, 500), 30000, 9000, 65535); }

struct StreamedCase {
    const char* name;
    // Called inside the test, so the table holds only recipes and each file is written when its
    // own case runs.
    std::function<QByteArray()> file;
    bool deep = false;  // keeps 16 bits until its colours are converted
};

PngLayout png(int type, int bits, bool interlaced = false, bool key = false, QSize size = kSize)
{
    PngLayout layout;
    layout.size = size;
    layout.colourType = type;
    layout.bits = bits;
    layout.interlaced = interlaced;
    layout.transparentKey = key;
    return layout;
}
// An extra of 1 is associated alpha and 2 unassociated; compression 1 is none, 5 LZW and 8
// deflate. The default tile size is an invalid QSize, which asks for strips.
TiffLayout tiff(int photometric, int bits, int extra = 0, QSize tile = {}, int compression = 8)
{
    TiffLayout layout;
    layout.size = kSize;
    layout.photometric = photometric;
    layout.bits = bits;
    layout.extra = extra;
    layout.tile = tile;
    layout.compression = compression;
    return layout;
}
template <typename Layout>
std::function<QByteArray()> written(Layout layout, QRgba64 (*pixel)(int, int))
{
    // Captures by value, as the layout parameter is gone when the returned function runs. The
    // constant condition drops the other writer's call, which would not compile for this layout
    // type.
    return [=] {
        if constexpr (std::is_same_v<Layout, PngLayout>) return writePng(layout, pixel);
        else return writeTiff(layout, pixel);
    };
}

// Sets only the orientation on its own copy; the pixel function still paints the unturned 301 x
// 211 grid.
TiffLayout turned(TiffLayout layout, int orientation)
{
    layout.orientation = orientation;
    return layout;
}

const StreamedCase kCases[] = {
    {"png_rgb8", written(png(2, 8), smooth)},
    {"png_rgba8", written(png(6, 8), translucent)},
    {"png_grey1", written(png(0, 1), smooth)},
    {"png_grey2", written(png(0, 2), smooth)},
    {"png_grey4", written(png(0, 4), smooth)},
    {"png_grey8", written(png(0, 8), smooth)},
    {"png_grey16", written(png(0, 16), smooth), true},
    {"png_grey_alpha8", written(png(4, 8), translucent)},
    {"png_grey_alpha16", written(png(4, 16), translucent), true},
    {"png_palette2", written(png(3, 2), blocks)},
    {"png_palette4_trns", written(png(3, 4, false, true), blocks)},
    {"png_palette8", written(png(3, 8), blocks)},
    {"png_rgb_trns", written(png(2, 8, false, true), blocks)},
    {"png_rgb16", written(png(2, 16), smooth), true},
    {"png_rgba16", written(png(6, 16), translucent), true},
    {"png_interlaced_rgb8", written(png(2, 8, true), smooth)},
    {"png_interlaced_rgba16", written(png(6, 16, true), translucent), true},
    {"png_interlaced_grey1", written(png(0, 1, true), smooth)},
    {"png_interlaced_palette4", written(png(3, 4, true, true), blocks)},
    // Smaller than the target: kept at its own size, every pass's pixels in place.
    {"png_interlaced_tiny", written(png(6, 8, true, false, {3, 5}), translucent)},
    // Larger than the target on one side only: stretched on the other.
    {"png_one_side_larger", written(png(2, 8, false, false, {500, 20}), across)},
    // Qt's reader applies no eXIf orientation to a PNG, and neither do we.
    {"png_exif_orientation6_unturned", [] {
         // The length is given because the bytes contain zeros: without it the array would end
         // after "MM".
         const QByteArray turn("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26);
         return pngWithChunks(writePng(png(2, 8), smooth), pngChunk("eXIf", turn));
     }},
    {"tiff_rgb8_strips", written(tiff(2, 8), smooth)},
    {"tiff_rgb8_lzw_one_strip", [] {
         TiffLayout layout = tiff(2, 8, 0, {}, 5);
         // A single strip holds all 211 rows.
         layout.rowsPerStrip = kSize.height();
         return writeTiff(layout, smooth);
     }},
    {"tiff_rgb8_tiles", written(tiff(2, 8, 0, {64, 48}, 5), smooth)},
    {"tiff_rgba8_unassociated", written(tiff(2, 8, 2), translucent)},
    {"tiff_rgba8_associated_tiles", written(tiff(2, 8, 1, {32, 32}), translucent)},
    {"tiff_grey8", written(tiff(1, 8), smooth)},
    {"tiff_grey16", written(tiff(1, 16), smooth), true},
    {"tiff_rgb16_tiles", written(tiff(2, 16, 0, {128, 16}), smooth), true},
    {"tiff_rgba16", written(tiff(2, 16, 2), translucent), true},
    {"tiff_white_is_zero8", written(tiff(0, 8), smooth)},
    {"tiff_white_is_zero1", written(tiff(0, 1, 0, {}, 1), smooth)},
    {"tiff_grey4_tiles", written(tiff(1, 4, 0, {16, 16}), smooth)},
    {"tiff_palette8", written(tiff(3, 8), blocks)},
    {"tiff_palette4", written(tiff(3, 4), blocks)},
    // Turned a quarter: decoded to the target's sides swapped, then turned.
    {"tiff_orientation6", written(turned(tiff(2, 8), 6), smooth)},
    {"tiff_orientation3_tiles", written(turned(tiff(2, 8, 0, {64, 64}), 3), smooth)},
};

// Found by GoogleTest when it prints the parameter; without it the struct would show as raw bytes.
void PrintTo(const StreamedCase& c, std::ostream* os) { *os << c.name; }

class Streamed : public ::testing::TestWithParam<StreamedCase> {};

// Brings 8 and 16-bit results to one 8-bit format. Comparing premultiplied values keeps rounding
// at low alpha from counting as error: at alpha 31 one premultiplied step is about 8 straight
// levels.
QImage premultiplied(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

TEST_P(Streamed, PreviewsAsQtsFullDecodeScaled)
{
    const StreamedCase& c = GetParam();
    // Both buffers below point at this array rather than owning a copy, so it must outlive them.
    QByteArray bytes = c.file();
    ASSERT_FALSE(bytes.isEmpty());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ColourSource source;
    const QImage image = decodePictureInOwnColours(&buffer, kTarget, {}, &source);
    ASSERT_FALSE(image.isNull());
    // Checked both ways: a deep source must not drop to 8 bits, and a shallow one must not be
    // widened.
    EXPECT_EQ(image.depth() == 64, c.deep) << image.format();

    // A second buffer starts at the first byte, wherever the decode above left its own.
    // QImageReader opens it itself.
    QBuffer again(&bytes);
    QImageReader reader(&again);
    // Needed for the turned TIFFs: with orientation 6 the full picture becomes 211 x 301.
    reader.setAutoTransform(true);
    const QImage full = reader.read();
    ASSERT_FALSE(full.isNull()) << reader.errorString().toStdString();
    // A picture that fits the target on both sides keeps its size, as 3 x 5 does. Otherwise the
    // result is exactly the target, whatever the proportions: 500 x 20 becomes 48 x 36.
    const QSize size = full.width() <= kTarget.width() && full.height() <= kTarget.height() ? full.size() : kTarget;
    ASSERT_EQ(image.size(), size);
    // Premultiplied before scaling, so that colours are averaged by their alpha.
    const QImage want = premultiplied(full).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage got = premultiplied(image);
    int worst = 0;
    QPoint where;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                                    std::abs(qAlpha(a) - qAlpha(b))});
            // Strictly greater, so the first of equally bad pixels is reported. With no difference
            // the position stays at 0,0, which is still a valid pixel.
            if (d > worst) {
                worst = d;
                where = QPoint(x, y);
            }
        }
    }
    // Two levels leave room for the different rounding of the two paths. Hex starts after the
    // coordinates, which stay decimal.
    EXPECT_LE(worst, 2) << "at " << where.x() << "," << where.y() << std::hex << ": " << got.pixel(where) << " for "
                        << want.pixel(where);
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(StreamedRows, Streamed, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StreamedCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test
