// The loader on real picture files: every format, the target size, EXIF
// orientation, and headers that claim more than the memory limit allows.
#include "support/fixture.h"
#include "support/jpeg_bytes.h"
#include "support/load_outcome.h"
#include "support/netpbm.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace qm::test {
namespace {

// Big blocks of colour, so lossy formats keep them recognisable.
QImage blocks(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x < width / 2 ? 240 : 20, y < height / 2 ? 200 : 40, (x + y) % 2 ? 128 : 120));
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
    return bytes;
}

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

struct FormatCase {
    const char* name;
    std::function<QByteArray(const QImage&)> write;
    int meanTolerance;  // mean per-pixel channel distance; 0 for lossless formats
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

const FormatCase kFormats[] = {
    {"bmp", [](const QImage& i) { return encoded(i, "bmp"); }, 0},
    {"png", [](const QImage& i) { return encoded(i, "png"); }, 0},
    {"tiff", [](const QImage& i) { return encoded(i, "tiff"); }, 0},
    {"gif", [](const QImage& i) { return convertPpm(QStringLiteral("ppmtogif"), {}, i); }, 0},
    {"jpeg", [](const QImage& i) { return encoded(i, "jpeg"); }, 12},
    {"webp", [](const QImage& i) { return encoded(i, "webp"); }, 12},
    {"pcx", [](const QImage& i) { return convertPpm(QStringLiteral("ppmtopcx"), {}, i); }, 0},
};

class EveryFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(EveryFormat, LoadsThePicture)
{
    Sandbox box;
    const QImage source = blocks(32, 24);
    box.add("picture", GetParam().write(source));
    const LoadOutcome out = loadFile(box.path("picture"));
    ASSERT_EQ(out.failure, 0);
    ASSERT_EQ(out.image.size(), source.size());
    qint64 total = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) total += channelDistance(out.image.pixel(x, y), source.pixel(x, y));
    EXPECT_LE(total, qint64(GetParam().meanTolerance) * source.width() * source.height());
}

INSTANTIATE_TEST_SUITE_P(Loader, EveryFormat, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& row) { return std::string(row.param.name); });

TEST(Loader, GifGivesItsFirstFrame)
{
    const QByteArray suite = "/usr/libexec/installed-tests/gdk-pixbuf/test-images/gif-test-suite/";
    if (!QFile::exists(QString::fromLatin1(suite + "animation.gif"))) GTEST_SKIP() << "gdk-pixbuf-tests not installed";
    const LoadOutcome out = loadFile(suite + "animation.gif");
    ASSERT_EQ(out.failure, 0);
    const QImage first(QString::fromLatin1(suite + "animation.0.png"));
    const QImage second(QString::fromLatin1(suite + "animation.1.png"));
    ASSERT_NE(first.convertToFormat(QImage::Format_ARGB32), second.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(out.image.convertToFormat(QImage::Format_ARGB32), first.convertToFormat(QImage::Format_ARGB32));
}

struct ScaledCase {
    const char* name;
    std::function<QByteArray()> file;
    QSize expected;
};

void PrintTo(const ScaledCase& c, std::ostream* os) { *os << c.name; }

const ScaledCase kScaled[] = {
    {"jpeg_larger_than_box", [] { return encoded(blocks(2000, 1500), "jpeg"); }, kPreviewBox},
    {"png_larger_than_box", [] { return encoded(blocks(1000, 800), "png"); }, kPreviewBox},
    {"pcx_larger_than_box", [] { return convertPpm(QStringLiteral("ppmtopcx"), {}, blocks(600, 200)); }, kPreviewBox},
    {"png_within_box_keeps_its_size", [] { return encoded(blocks(80, 60), "png"); }, QSize(80, 60)},
    // Scaled before the rotation, so that the turned picture fills the box.
    {"jpeg_turned_by_exif", [] { return withExifOrientation(encoded(blocks(800, 600), "jpeg"), 6); }, kPreviewBox},
};

class TargetSizes : public ::testing::TestWithParam<ScaledCase> {};

TEST_P(TargetSizes, DecodesToTheBox)
{
    Sandbox box;
    box.add("picture", GetParam().file());
    const TargetSize target(kPreviewBox);
    const LoadOutcome out = loadFile(box.path("picture"));
    ASSERT_EQ(out.failure, 0);
    EXPECT_EQ(out.image.size(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Loader, TargetSizes, ::testing::ValuesIn(kScaled),
                         [](const ::testing::TestParamInfo<ScaledCase>& row) { return std::string(row.param.name); });

TEST(Loader, ExifOrientationTurnsThePicture)
{
    Sandbox box;
    QImage source(80, 60, QImage::Format_RGB32);
    source.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) source.setPixel(x, y, qRgb(255, 0, 0));  // red top-left quarter
    box.add("turned.jpg", withExifOrientation(encoded(source, "jpeg"), 6));  // 6: turn 90 degrees clockwise
    const LoadOutcome out = loadFile(box.path("turned.jpg"));
    ASSERT_EQ(out.failure, 0);
    ASSERT_EQ(out.image.size(), QSize(60, 80));
    EXPECT_LE(channelDistance(out.image.pixel(50, 10), qRgb(255, 0, 0)), 40) << "red goes to the top right";
    EXPECT_LE(channelDistance(out.image.pixel(10, 10), qRgb(0, 0, 255)), 40);
}

QByteArray bmpClaiming(int width, int height)
{
    QByteArray b(54, '\0');
    const auto put32 = [&b](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54 + 16);
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    b[26] = 1;   // planes
    b[28] = 24;  // bits per pixel
    return b + QByteArray(16, '\x7F');
}

QByteArray gifClaiming(int width, int height)
{
    QByteArray g("GIF89a", 6);
    const auto put16 = [&g](int v) {
        g += char(v & 0xFF);
        g += char((v >> 8) & 0xFF);
    };
    put16(width);
    put16(height);
    g += QByteArray("\0\0\0\x2C", 4);  // no colour table; image descriptor
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    g += QByteArray("\0\x02\x02\x44\x01\0\x3B", 7);  // one tiny LZW block, trailer
    return g;
}

struct BombCase {
    const char* name;
    std::function<QByteArray()> file;
    QSize target;
    bool loads;  // a DCT-scaled JPEG loads within the limit; the others are refused
};

void PrintTo(const BombCase& c, std::ostream* os) { *os << c.name; }

const BombCase kBombs[] = {
    {"bmp_100000_square", [] { return bmpClaiming(100000, 100000); }, QSize(), false},
    {"bmp_100000_square_to_box", [] { return bmpClaiming(100000, 100000); }, kPreviewBox, false},
    {"gif_65535_square", [] { return gifClaiming(65535, 65535); }, kPreviewBox, false},
    {"jpeg_30000_square_to_box", [] { return withClaimedSize(encoded(blocks(64, 64), "jpeg"), 30000, 30000); }, kPreviewBox, true},
    {"jpeg_30000_square_full", [] { return withClaimedSize(encoded(blocks(64, 64), "jpeg"), 30000, 30000); }, QSize(), true},
};

class DimensionBombs : public ::testing::TestWithParam<BombCase> {};

TEST_P(DimensionBombs, StayWithinTheLimit)
{
    Sandbox box;
    box.add("bomb", GetParam().file());
    const TargetSize target(GetParam().target);
    const LoadOutcome out = loadFile(box.path("bomb"));
    if (!GetParam().loads) {
        EXPECT_EQ(out.failure, kErrInvalidPicture);
        return;
    }
    ASSERT_EQ(out.failure, 0);
    EXPECT_LE(qint64(out.image.width()) * out.image.height() * 4, qint64(QImageReader::allocationLimit()) << 20);
    if (GetParam().target.isValid()) {
        EXPECT_EQ(out.image.size(), GetParam().target);
    }
}

INSTANTIATE_TEST_SUITE_P(Loader, DimensionBombs, ::testing::ValuesIn(kBombs),
                         [](const ::testing::TestParamInfo<BombCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test
