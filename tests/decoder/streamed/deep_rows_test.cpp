// 16-bit PNG and TIFF pictures keep their 16 bits until their colours are
// converted: untagged on an sRGB display each value comes out as
// value * 255 / 65535 rounded, to the level; a tagged one as lcms2 converts it.
#include "decoder/decode_picture.h"
#include "support/near_colour.h"
#include "support/row_pictures.h"
#include "support/test_profiles.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qm::test {
namespace {

// Values on both sides of each rounding step of a 16 to 8-bit reduction.
const uint16_t kValues[] = {0, 128, 129, 256, 385, 386, 32767, 32768, 32896, 33024, 65150, 65151, 65407, 65408, 65534, 65535};
constexpr int kBlock = 4;

QRgba64 valueBlocks(int x, int)
{
    const uint16_t v = kValues[x / kBlock];
    return QRgba64::fromRgba64(v, uint16_t(65535 - v), uint16_t(v / 2), 65535);
}

int rounded(int v) { return (v * 255 + 32767) / 65535; }

struct DeepCase {
    const char* name;
    std::function<QByteArray(const std::function<QRgba64(int, int)>&, QSize, const QByteArray&)> write;
};

const DeepCase kCases[] = {
    {"png_rgb16", [](const auto& pixel, QSize size, const QByteArray& icc) {
         PngLayout layout{size, 2, 16};
         layout.icc = icc;
         return writePng(layout, pixel);
     }},
    {"png_interlaced_rgba16", [](const auto& pixel, QSize size, const QByteArray& icc) {
         PngLayout layout{size, 6, 16, true};
         layout.icc = icc;
         return writePng(layout, pixel);
     }},
    {"tiff_rgb16_tiles", [](const auto& pixel, QSize size, const QByteArray& icc) {
         TiffLayout layout;
         layout.size = size;
         layout.bits = 16;
         layout.tile = QSize(16, 16);
         layout.icc = icc;
         return writeTiff(layout, pixel);
     }},
};

void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.name; }

class Deep : public ::testing::TestWithParam<DeepCase> {};

QImage decoded(QByteArray bytes, QSize target)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // As the decoder process hands it to the window.
    return decodePicture(&buffer, target).convertToFormat(QImage::Format_RGB32);
}

TEST_P(Deep, UntaggedValuesRoundToTheLevel)
{
    const int blocks = int(std::size(kValues));
    const QImage image = decoded(GetParam().write(valueBlocks, {blocks * kBlock, 8}, {}), {blocks, 2});
    ASSERT_EQ(image.size(), QSize(blocks, 2));
    for (int i = 0; i < blocks; ++i) {
        const QRgb got = image.pixel(i, 1);
        EXPECT_EQ(qRed(got), rounded(kValues[i])) << kValues[i];
        EXPECT_EQ(qGreen(got), rounded(65535 - kValues[i])) << kValues[i];
        EXPECT_EQ(qBlue(got), rounded(kValues[i] / 2)) << kValues[i];
    }
}

TEST_P(Deep, TaggedColoursAreLcmsOwn)
{
    const QByteArray adobe = adobeRgbProfile();
    const auto flat = [](int, int) { return QRgba64::fromRgba64(200 * 257, 50 * 257, 50 * 257, 65535); };
    const QImage image = decoded(GetParam().write(flat, {64, 48}, adobe), {16, 12});
    ASSERT_EQ(image.size(), QSize(16, 12));
    EXPECT_TRUE(near(image.pixel(8, 6), lcmsConverted(adobe, {}, qRgb(200, 50, 50))));
}

INSTANTIATE_TEST_SUITE_P(StreamedRows, Deep, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DeepCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test
