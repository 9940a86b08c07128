// Deep pictures (10, 12 and 16 bits a sample) and their 8-bit twins, written
// by the formats' own encoders from one two-colour PNG, each previewed in its
// colours: within 2 levels of Qt's own decode of that PNG. Lossless where the
// encoder allows, else at its finest quantiser, so that what differs is ours.
#include "decoder/decode_picture.h"
#include "decoder/preload_decoders.h"
#include "support/encode_by_tool.h"
#include "support/near_colour.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

constexpr int kSide = 128;

// Left and right halves in colours whose 16-bit values are not 8-bit ones
// times 257, so a depth lost on the way shows in the rounding.
QImage twoColours(bool deep)
{
    QImage image(kSide, kSide, deep ? QImage::Format_RGBX64 : QImage::Format_RGB32);
    const QColor left = QColor::fromRgba64(51490, 12950, 23260), right = QColor::fromRgba64(7800, 41200, 56400);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) image.setPixelColor(x, y, x < kSide / 2 ? left : right);
    return image;
}

struct Case {
    const char* name;
    const char* tool;
    QStringList options;
    bool deep;  // from the 16-bit PNG
    const char* suffix;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const QStringList kFinest{QStringLiteral("--min"), QStringLiteral("0"), QStringLiteral("--max"), QStringLiteral("0")};

const Case kCases[] = {
    {"heic_10bit_420", "heif-enc", {QStringLiteral("-q"), QStringLiteral("100")}, true, "heic"},
    {"heic_10bit_444_lossless", "heif-enc", {QStringLiteral("-L"), QStringLiteral("-p"), QStringLiteral("chroma=444")}, true, "heic"},
    {"heic_8bit_420", "heif-enc", {QStringLiteral("-q"), QStringLiteral("100")}, false, "heic"},
    {"avif_10bit_420", "avifenc", QStringList{QStringLiteral("-d"), QStringLiteral("10"), QStringLiteral("-y"), QStringLiteral("420")} + kFinest, true, "avif"},
    {"avif_10bit_444", "avifenc", QStringList{QStringLiteral("-d"), QStringLiteral("10"), QStringLiteral("-y"), QStringLiteral("444")} + kFinest, true, "avif"},
    {"avif_12bit_420", "avifenc", QStringList{QStringLiteral("-d"), QStringLiteral("12"), QStringLiteral("-y"), QStringLiteral("420")} + kFinest, true, "avif"},
    {"avif_12bit_444_limited", "avifenc",
     QStringList{QStringLiteral("-d"), QStringLiteral("12"), QStringLiteral("-y"), QStringLiteral("444"), QStringLiteral("-r"), QStringLiteral("limited")} + kFinest,
     true, "avif"},
    {"avif_12bit_444_lossless", "avifenc", {QStringLiteral("-d"), QStringLiteral("12"), QStringLiteral("-l")}, true, "avif"},
    {"avif_8bit_420", "avifenc", QStringList{QStringLiteral("-d"), QStringLiteral("8"), QStringLiteral("-y"), QStringLiteral("420")} + kFinest, false, "avif"},
    {"jxl_16bit_lossless", "cjxl", {QStringLiteral("-d"), QStringLiteral("0")}, true, "jxl"},
    {"jxl_8bit_lossless", "cjxl", {QStringLiteral("-d"), QStringLiteral("0")}, false, "jxl"},
};

// Our libheif plugins, as the decoder process has them: libheif's own would
// hand back only its R'G'B'.
class DeepPictures : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { preloadDecoders(); }
};

QImage preview(const QByteArray& bytes, const char* suffix, const QSize& target)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decodePicture(&buffer, target, suffix, ColourTarget{});
}

// What the codec hands on to the colour conversion: 16 bits a sample for a
// deep picture, so that the conversion rounds to the display once.
int ownDepth(const QByteArray& bytes, const char* suffix, const QSize& target)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ColourSource source;
    return decodePictureInOwnColours(&buffer, target, suffix, &source).depth();
}

TEST_P(DeepPictures, PreviewInTheColoursOfTheirSource)
{
    const Case& c = GetParam();
    const QImage source = twoColours(c.deep);
    const QByteArray png = encoded(source, "png");
    const QByteArray file = byTool(QLatin1String(c.tool), c.options, png, "png", c.suffix);
    ASSERT_FALSE(file.isEmpty());
    const QImage reference = QImage::fromData(png).convertToFormat(QImage::Format_RGB32);
    for (const QSize target : {QSize(16, 16), QSize()}) {  // reduced, and whole
        SCOPED_TRACE(target.isValid() ? "preview" : "full size");
        EXPECT_EQ(ownDepth(file, c.suffix, target), c.deep ? 64 : 32);
        const QImage shown = preview(file, c.suffix, target);
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(near(shown.pixel(shown.width() / 4, shown.height() / 2), reference.pixel(kSide / 4, kSide / 2)));
        EXPECT_TRUE(near(shown.pixel(shown.width() * 3 / 4, shown.height() / 2), reference.pixel(kSide * 3 / 4, kSide / 2)));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DeepPictures, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test
