// WebP, GIF and BMP files of every kind our readers take, previewed at a
// whole and a fractional reduction and at full size, against Qt's own reader
// of the same bytes.
#include "decoder/decode_picture.h"
#include "decoder/own_readers/reference_scale.h"
#include "support/bmp_bytes.h"
#include "support/encode_by_tool.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace qm::test {
namespace {

constexpr int kWidth = 640, kHeight = 480;

// Smooth ramps under a flat block; with alpha, stripes two pixels wide of
// hidden red (alpha 0) and opaque green on the left, which only an average of
// premultiplied pixels turns into half-transparent green, and an alpha ramp
// on the right.
QImage scene(bool alpha)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            QRgb p = qRgb(x * 255 / kWidth, y * 255 / kHeight, 128);
            if (x >= 80 && x < 240 && y >= 60 && y < 180) p = qRgb(20, 40, 230);
            if (alpha && x < kWidth / 2 && y >= kHeight / 2) p = (x / 2) % 2 ? qRgba(0, 255, 0, 255) : qRgba(255, 0, 0, 0);
            if (alpha && x >= kWidth / 2) p = qRgba(qRed(p), qGreen(p), qBlue(p), y * 255 / kHeight);
            image.setPixel(x, y, p);
        }
    return image;
}

QByteArray webp(const QImage& image, QStringList options)
{
    options << QStringLiteral("-quiet");
    return byTool(QStringLiteral("cwebp"), options, encoded(image, "png"), "png", "webp");
}

// An animation whose first frame is a quarter of the canvas, placed off its
// corner (transparent around it), before a frame that covers it all.
QByteArray animatedWebp()
{
    QTemporaryDir dir;
    const auto frame = [&](const char* name, const QImage& image) {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(webp(image, {QStringLiteral("-lossless")})) > 0);
        return file.fileName();
    };
    const QString first = frame("first.webp", scene(true).copy(0, 0, kWidth / 2, kHeight / 2));
    const QString second = frame("second.webp", scene(false));
    const QString out = dir.filePath(QStringLiteral("anim.webp"));
    QProcess mux;
    mux.start(QStringLiteral("webpmux"), {QStringLiteral("-frame"), first, QStringLiteral("+100+100+60+0-b"),
                                          QStringLiteral("-frame"), second, QStringLiteral("+100"),
                                          QStringLiteral("-o"), out});
    EXPECT_TRUE(mux.waitForFinished(30000) && mux.exitCode() == 0) << mux.readAllStandardError().toStdString();
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first frame alone, on a transparent canvas: Qt's reader leaves the rest
// of its canvas as the allocator found it.
QImage animatedWebpShown()
{
    QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter(&canvas).drawImage(100, 60, scene(true).copy(0, 0, kWidth / 2, kHeight / 2));
    return canvas;
}

QByteArray gif(const QImage& image, const QStringList& options)
{
    return byTool(QStringLiteral("convert"), options, encoded(image, "png"), "png", "gif");
}

// Blocks of a palette's colours, so nothing of the picture is lost to fewer bits.
QImage blocks(int colours)
{
    QImage image(kWidth, kHeight, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i) table << qRgb(i * 255 / std::max(1, colours - 1), (i * 97) % 256, 255 - (i * 53) % 256);
    image.setColorTable(table);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) image.setPixel(x, y, uint((x / 37 + (y / 29) * 3) % colours));
    return image;
}

QByteArray bmp(const QImage& image, BmpLayout layout) { return bmpBytes(image, layout); }

struct PreviewCase {
    const char* name;
    const char* format;  // Qt's reader for the reference
    std::function<QByteArray()> file;
    double meanLevels = 1.5;  // reduced: lossy files differ a little more from Qt's decode
    bool sameWhole = true;    // at full size, the same pixels as the reference
    std::function<QImage()> shown = nullptr;  // the picture at full size, where Qt's reader is no reference
};

void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

const PreviewCase kCases[] = {
    {"webp_lossy", "webp", [] { return webp(scene(false), {QStringLiteral("-q"), QStringLiteral("90")}); }, 2.5},
    {"webp_lossless", "webp", [] { return webp(scene(false), {QStringLiteral("-lossless")}); }},
    // Premultiplied by libwebp, which rounds a level apart from Qt here and there.
    {"webp_lossless_alpha", "webp", [] { return webp(scene(true), {QStringLiteral("-lossless"), QStringLiteral("-exact")}); }, 1.5, false},
    {"webp_lossy_alpha", "webp",
     [] { return webp(scene(true), {QStringLiteral("-q"), QStringLiteral("90"), QStringLiteral("-alpha_q"), QStringLiteral("100")}); }, 2.5, false},
    {"webp_animated_first_frame", "webp", animatedWebp, 1.5, true, animatedWebpShown},
    {"gif_opaque", "gif", [] { return gif(scene(false), {}); }},
    {"gif_transparent", "gif", [] { return gif(scene(true), {}); }},
    {"gif_interlaced", "gif", [] { return gif(scene(true), {QStringLiteral("-interlace"), QStringLiteral("GIF")}); }},
    // A frame smaller than the screen, at an offset: the background colour around it.
    {"gif_frame_off_the_corner", "gif", [] { return gif(blocks(8).copy(0, 0, 300, 200), {QStringLiteral("-page"), QStringLiteral("640x480+100+60")}); }},
    // A frame reaching past the screen's corner: clipped to it.
    {"gif_frame_past_the_screen", "gif", [] { return gif(blocks(8).copy(0, 0, 300, 200), {QStringLiteral("-page"), QStringLiteral("640x480+500+400")}); }},
    {"bmp_1_bit", "bmp", [] { return bmp(blocks(2), {1}); }},
    {"bmp_4_bit", "bmp", [] { return bmp(blocks(16), {4}); }},
    {"bmp_8_bit", "bmp", [] { return bmp(blocks(200), {8}); }},
    {"bmp_8_bit_top_down", "bmp", [] { return bmp(blocks(200), {8, BmpLayout::Rgb, 40, true}); }},
    // Qt's reader takes this palette's colours from the wrong entries (ImageMagick
    // agrees with the picture written, which is the reference).
    {"bmp_8_bit_core_header", "bmp", [] { return bmp(blocks(200), {8, BmpLayout::Rgb, 12}); }, 1.5, true, [] { return blocks(200); }},
    {"bmp_rle4", "bmp", [] { return bmp(blocks(16), {4, BmpLayout::Rle4}); }},
    {"bmp_rle8", "bmp", [] { return bmp(blocks(200), {8, BmpLayout::Rle8}); }},
    // Qt widens 5 and 6 bits by shifting (31 is 248), we scale (31 is 255).
    {"bmp_16_bit_555", "bmp", [] { return bmp(scene(false), {16}); }, 4, false},
    {"bmp_16_bit_565_masks", "bmp", [] { return bmp(scene(false), {16, BmpLayout::Bitfields, 40, false, {0xF800, 0x07E0, 0x001F, 0}}); }, 4, false},
    {"bmp_24_bit", "bmp", [] { return bmp(scene(false), {24}); }},
    {"bmp_24_bit_top_down", "bmp", [] { return bmp(scene(false), {24, BmpLayout::Rgb, 40, true}); }},
    {"bmp_32_bit", "bmp", [] { return bmp(scene(false), {32}); }},
    {"bmp_32_bit_alpha_v5", "bmp",
     [] { return bmp(scene(true), {32, BmpLayout::Bitfields, 124, false, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}); }},
    // Qt's reader takes no 56-byte header: the picture written is the reference.
    {"bmp_32_bit_own_masks_v3", "bmp",
     [] { return bmp(scene(true), {32, BmpLayout::Bitfields, 56, true, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}}); }, 1.5,
     true, [] { return scene(true); }},
};

class OwnReaderPreview : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(OwnReaderPreview, MatchesQtsWholeDecodeScaled)
{
    const QByteArray file = GetParam().file();
    ASSERT_FALSE(file.isEmpty());
    for (const QSize& target : {QSize(160, 120), QSize(203, 151), QSize()}) {
        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        const QImage shown = decodePicture(&buffer, target, "", ColourTarget{});
        const QSize size = target.isValid() ? target : QSize(kWidth, kHeight);
        const QImage want = GetParam().shown ? scaledReference(GetParam().shown(), size) : qtReference(file, GetParam().format, size);
        const bool whole = !target.isValid() && GetParam().sameWhole;
        EXPECT_TRUE(closeTo(shown, want, whole ? 0 : GetParam().meanLevels, whole ? 0 : 0.02))
            << "target " << target.width();
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, OwnReaderPreview, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PreviewCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test
