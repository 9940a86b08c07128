// Our WebP, GIF and BMP readers on files that lie or end too soon: a header
// claiming a huge picture over a few bytes is refused, a cut file shows the
// rows it holds, and no cut of a real file crashes.
#include "decoder/decode_picture.h"
#include "support/bmp_bytes.h"
#include "support/encode_by_tool.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace qm::test {
namespace {

QImage decoded(const QByteArray& file, const QSize& target)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return decodePicture(&buffer, target, "", ColourTarget{});
}

QByteArray le16(int v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); }
QByteArray le32(quint32 v) { return le16(int(v & 0xFFFF)) + le16(int(v >> 16)); }

QByteArray riff(const QByteArray& fourcc, const QByteArray& payload)
{
    const QByteArray chunk = fourcc + le32(quint32(payload.size())) + payload;
    return "RIFF" + le32(quint32(chunk.size() + 4)) + "WEBP" + chunk;
}

// A lossless bitstream's header: its signature, then the sides less one in 14 bits each.
QByteArray hugeLosslessWebp()
{
    return riff("VP8L", QByteArray(1, '\x2f') + le32(16382u | (16382u << 14)) + QByteArray(16, '\x55'));
}

// A lossy key frame's tag, start code and sides, then a few bytes of partition.
QByteArray hugeLossyWebp()
{
    const quint32 tag = (1u << 4) | (100u << 5);
    return riff("VP8 ", le32(tag).left(3) + "\x9d\x01\x2a" + le16(16383) + le16(16383) + QByteArray(24, '\x33'));
}

// A 24-bit BMP header claiming the sides, with a few bytes of pixels.
QByteArray hugeBmp(int width, int height)
{
    QByteArray info = le32(40) + le32(quint32(width)) + le32(quint32(height)) + le16(1) + le16(24) + QByteArray(24, '\0');
    return "BM" + le32(0) + le32(0) + le32(54) + info + QByteArray(64, '\x7f');
}

// A GIF whose screen and frame claim the sides, with a two-colour map and a
// scrap of LZW data.
QByteArray hugeGif(int width, int height)
{
    return "GIF89a" + le16(width) + le16(height) + QByteArray("\x80\0\0", 3) + QByteArray("\xff\0\0\0\0\xff", 6) + ',' + le16(0) +
           le16(0) + le16(width) + le16(height) + QByteArray("\0\x02\x04\x84\x8f\xa9\xcb", 8);
}

struct HugeCase {
    const char* name;
    std::function<QByteArray()> file;
};

void PrintTo(const HugeCase& c, std::ostream* os) { *os << c.name; }

const HugeCase kHuge[] = {
    {"webp_lossless_16383_square", hugeLosslessWebp},
    {"webp_lossy_16383_square", hugeLossyWebp},
    {"bmp_100000_square", [] { return hugeBmp(100000, 100000); }},
    {"bmp_top_down_100000_square", [] { return hugeBmp(100000, -100000); }},
    {"bmp_two_billion_wide", [] { return hugeBmp(0x7FFFFFFF, 1); }},
    {"gif_65535_square", [] { return hugeGif(65535, 65535); }},
};

class HugeHeader : public ::testing::TestWithParam<HugeCase> {};

TEST_P(HugeHeader, IsRefusedAtEverySize)
{
    for (const QSize& target : {QSize(393, 281), QSize()}) EXPECT_TRUE(decoded(GetParam().file(), target).isNull()) << target.width();
}

INSTANTIATE_TEST_SUITE_P(OwnReaders, HugeHeader, ::testing::ValuesIn(kHuge),
                         [](const ::testing::TestParamInfo<HugeCase>& row) { return std::string(row.param.name); });

const QRgb kTop = qRgb(250, 20, 20), kBottom = qRgb(20, 20, 250);

// Red above, blue below: which half a cut file keeps shows in the preview. A
// little grain keeps the LZW data long, in many blocks (giflib reads whole ones).
QImage halves()
{
    QImage image(128, 128, QImage::Format_RGB32);
    quint32 state = 7;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            state = state * 1103515245u + 12345u;
            const int grain = int(state >> 29);
            image.setPixel(x, y, y < 64 ? qRgb(qRed(kTop) - grain, 20, 20) : qRgb(20, 20, qBlue(kBottom) - grain));
        }
    return image;
}

int distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A file cut past its middle: the half it stores first shows, the rest is
// black (BMP) or the background (GIF: index 0, here a red).
TEST(CutFile, ShowsTheRowsItHolds)
{
    const QByteArray bmp = bmpBytes(halves(), {});  // bottom-up: blue rows first
    const QByteArray gif = byTool(QStringLiteral("convert"), {}, encoded(halves(), "png"), "png", "gif");
    ASSERT_FALSE(gif.isEmpty());
    const struct {
        const char* name;
        QByteArray file;
        QRgb top, bottom;
    } cases[] = {
        {"bmp", bmp.left(54 + 128 * 3 * 80), qRgb(0, 0, 0), kBottom},
        {"gif", gif.left(gif.size() * 3 / 4), kTop, kTop},
    };
    for (const auto& c : cases) {
        const QImage shown = decoded(c.file, QSize(16, 16));
        ASSERT_EQ(shown.size(), QSize(16, 16)) << c.name;
        EXPECT_LE(distance(shown.pixel(8, 2), c.top), 12) << c.name;
        EXPECT_LE(distance(shown.pixel(8, 14), c.bottom), 12) << c.name;
    }
}

// Every cut of real files ends as a picture of the right size or none.
TEST(CutFile, AnyLengthEndsCleanly)
{
    QImage alpha = halves().convertToFormat(QImage::Format_ARGB32);
    alpha.setPixel(3, 3, qRgba(0, 0, 0, 0));
    const QByteArray files[] = {
        bmpBytes(halves(), {}),
        bmpBytes(halves().convertToFormat(QImage::Format_Indexed8), {8, BmpLayout::Rle8}),
        byTool(QStringLiteral("convert"), {QStringLiteral("-interlace"), QStringLiteral("GIF")}, encoded(alpha, "png"), "png", "gif"),
        byTool(QStringLiteral("cwebp"), {QStringLiteral("-quiet"), QStringLiteral("-lossless")}, encoded(alpha, "png"), "png", "webp"),
        byTool(QStringLiteral("cwebp"), {QStringLiteral("-quiet")}, encoded(alpha, "png"), "png", "webp"),
    };
    for (const QByteArray& file : files) {
        ASSERT_FALSE(file.isEmpty());
        for (qsizetype length = 1; length < file.size(); length += std::max<qsizetype>(1, file.size() / 40)) {
            const QImage shown = decoded(file.left(length), QSize(16, 16));
            EXPECT_TRUE(shown.isNull() || shown.size() == QSize(16, 16)) << file.left(4).toStdString() << " at " << length;
        }
    }
}

}  // namespace
}  // namespace qm::test
