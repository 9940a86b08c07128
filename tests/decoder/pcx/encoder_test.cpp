// PCX files written by netpbm's ppmtopcx, an encoder independent of our reader,
// in each layout it writes, read back pixel for pixel.
#include "decoder/decode_picture.h"
#include "support/netpbm.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

constexpr int kWidth = 157;  // odd: odd BytesPerLine for 4- and 8-bit rows
constexpr int kHeight = 11;

// colours == 0: a true-colour gradient. Otherwise bands of that many distinct
// colours, the first rows all one colour so that runs exceed 63 bytes.
QImage sourceImage(int colours)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (colours == 0) {
                // Red stops at 156 and green at 200, so neither wraps and each of the 1727 pixels
                // has its own colour, far more than a palette of 256 could hold.
                image.setPixel(x, y, qRgb(x, y * 20, (x * 3 + y) % 256));
            } else {
                // Bands are three pixels wide and move on by five colours a row. The first two
                // rows stay at index 0, so an 8-bit row of 157 equal bytes needs at least three
                // runs (63 + 63 + 31).
                const int i = y < 2 ? 0 : (x / 3 + y * 5) % colours;
                // The factors are odd, so indices below 256 never share a colour, even after
                // wrapping: index 5 has red 265 % 256 = 9.
                image.setPixel(x, y, qRgb(i * 53 % 256, i * 97 % 256, i * 151 % 256));
            }
        }
    }
    return image;
}

struct EncoderCase {
    const char* name;
    int colours;
    QStringList options;
    // Bits and planes are what the written header must state; they are not passed to the tool.
    int bits;
    int planes;
};

void PrintTo(const EncoderCase& c, std::ostream* os) { *os << c.name; }

class PpmToPcx : public ::testing::TestWithParam<EncoderCase> {};

TEST_P(PpmToPcx, ReadsBackEveryPixel)
{
    const EncoderCase& c = GetParam();
    const QImage source = sourceImage(c.colours);
    QByteArray pcx = convertPpm(QStringLiteral("ppmtopcx"), c.options, source);
    // Empty or header-only output stops here, which also keeps the reads of bytes 3 and 65 in
    // range.
    ASSERT_GT(pcx.size(), 128);
    // Without these two checks, a tool that chose another layout would let the case pass while the
    // layout it names went unread.
    ASSERT_EQ(int(uchar(pcx[3])), c.bits) << "ppmtopcx wrote another layout";
    ASSERT_EQ(int(uchar(pcx[65])), c.planes) << "ppmtopcx wrote another layout";

    QBuffer buffer(&pcx);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const QImage image = decodePicture(&buffer, QSize());
    ASSERT_EQ(image.size(), source.size());
    int wrong = 0;
    // Every wrong pixel is counted but only the first five are printed; the total is checked after
    // the loop.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (image.pixel(x, y) != source.pixel(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << image.pixel(x, y) << " want "
                              << source.pixel(x, y);
    EXPECT_EQ(wrong, 0);
}

// The colour count fits 2 to the power of bits x planes: 16 colours for both 1 x 4 and 4 x 1. With
// -packed it also decides the expected depth, 2 bits for 4 colours and 4 bits for 16.
INSTANTIATE_TEST_SUITE_P(
    Pcx, PpmToPcx,
    ::testing::Values(EncoderCase{"planes_1x1", 2, {QStringLiteral("-planes=1")}, 1, 1},
                      EncoderCase{"planes_1x2", 4, {QStringLiteral("-planes=2")}, 1, 2},
                      EncoderCase{"planes_1x3", 8, {QStringLiteral("-planes=3")}, 1, 3},
                      EncoderCase{"planes_1x4", 16, {QStringLiteral("-planes=4")}, 1, 4},
                      EncoderCase{"packed_2x1", 4, {QStringLiteral("-packed")}, 2, 1},
                      EncoderCase{"packed_4x1", 16, {QStringLiteral("-packed")}, 4, 1},
                      EncoderCase{"palette_8x1", 200, {QStringLiteral("-8bit")}, 8, 1},
                      EncoderCase{"truecolour_8x3", 0, {QStringLiteral("-24bit")}, 8, 3}),
    [](const ::testing::TestParamInfo<EncoderCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test
