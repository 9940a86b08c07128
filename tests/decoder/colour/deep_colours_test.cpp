// Pictures of 16 bits a channel: untagged ones on sRGB are rounded to the
// nearest 8-bit level and nothing else; tagged ones are converted from all 16
// bits, so shadows finer than one 8-bit level keep their difference, and their
// alpha is kept. The expected numbers come from the formulas, not from lcms2.
#include "decoder/colour/convert_colours.h"
#include "support/near_colour.h"
#include "support/test_profiles.h"

#include <QImage>
#include <QRgba64>

#include <gtest/gtest.h>

#include <cmath>

namespace qm::test {
namespace {

constexpr int kSide = 256;  // one pixel for each of the 65536 values

int nearestLevel(int value) { return int(std::lround(value * 255.0 / 65535.0)); }

// Every 16-bit value once in red, and scrambled ones in the other channels.
QImage everyValue(QImage::Format format)
{
    QImage image(kSide, kSide, format);
    for (int i = 0; i < kSide * kSide; ++i) {
        const auto v = quint16(i);
        if (format == QImage::Format_Grayscale16) {
            reinterpret_cast<quint16*>(image.scanLine(i / kSide))[i % kSide] = v;
        } else {
            const bool alpha = format == QImage::Format_RGBA64;
            reinterpret_cast<QRgba64*>(image.scanLine(i / kSide))[i % kSide] =
                QRgba64::fromRgba64(v, quint16(65535 - i), quint16(i * 7919), alpha ? quint16(i * 31) : 65535);
        }
    }
    return image;
}

TEST(DeepColours, UntaggedOnSrgbAreRoundedToTheNearestLevel)
{
    const struct {
        QImage::Format format;
        QImage::Format shown;
    } cases[] = {
        {QImage::Format_RGBA64, QImage::Format_ARGB32},
        {QImage::Format_RGBX64, QImage::Format_RGB32},
        {QImage::Format_RGBA64_Premultiplied, QImage::Format_ARGB32},  // opaque: the same numbers
        {QImage::Format_Grayscale16, QImage::Format_Grayscale8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const QImage deep = everyValue(c.format);
        const QImage shown = toTargetColours(deep, {}, {});
        ASSERT_EQ(shown.format(), c.shown);
        int wrong = 0;
        for (int i = 0; i < kSide * kSide; ++i) {
            const int x = i % kSide, y = i / kSide;
            if (c.format == QImage::Format_Grayscale16) {
                wrong += shown.constScanLine(y)[x] != nearestLevel(i);
                continue;
            }
            const QRgba64 in = reinterpret_cast<const QRgba64*>(deep.constScanLine(y))[x];
            const QRgb out = shown.pixel(x, y);
            wrong += qRed(out) != nearestLevel(in.red()) || qGreen(out) != nearestLevel(in.green()) ||
                     qBlue(out) != nearestLevel(in.blue()) || qAlpha(out) != nearestLevel(in.alpha());
        }
        EXPECT_EQ(wrong, 0);
    }
}

// sRGB's curve from linear light to an 8-bit level.
int srgbLevel(double linear)
{
    const double encoded = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return int(std::lround(255 * encoded));
}

TEST(DeepColours, TaggedAreConvertedFromAllSixteenBitsAndKeepTheirAlpha)
{
    constexpr Xy kSrgbPrimaries[3] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
    const QByteArray linear = d65Profile(kSrgbPrimaries, 1.0);
    // Linear shadows below one 8-bit step: rounded to 8 bits first they would all show black.
    const quint16 values[] = {0x0040, 0x0080, 0x0100, 0x1000, 0x8000, 0xFFFF};
    const struct {
        const char* name;
        QImage::Format format;
        QByteArray icc;
    } cases[] = {
        {"rgbx", QImage::Format_RGBX64, linear},
        {"rgba", QImage::Format_RGBA64, linear},
        {"premultiplied", QImage::Format_RGBA64_Premultiplied, linear},
        {"grey", QImage::Format_Grayscale16, grayProfile()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage deep(int(std::size(values)), 1, c.format);
        for (int x = 0; x < deep.width(); ++x) {
            const quint16 v = values[x];
            if (c.format == QImage::Format_Grayscale16)
                reinterpret_cast<quint16*>(deep.scanLine(0))[x] = v;
            else if (c.format == QImage::Format_RGBA64_Premultiplied)
                reinterpret_cast<QRgba64*>(deep.scanLine(0))[x] = QRgba64::fromRgba64(v / 2, v / 2, v / 2, 0x8000);
            else
                reinterpret_cast<QRgba64*>(deep.scanLine(0))[x] = QRgba64::fromRgba64(v, v, v, 0x8000);
        }
        ColourSource source;
        source.icc = c.icc;
        const QImage shown = toTargetColours(deep, source, {});
        ASSERT_FALSE(shown.isNull());
        for (int x = 0; x < deep.width(); ++x) {
            SCOPED_TRACE(values[x]);
            const int level = srgbLevel(values[x] / 65535.0);
            EXPECT_TRUE(near(shown.pixel(x, 0), qRgb(level, level, level), 1));
            const bool alpha = c.format == QImage::Format_RGBA64 || c.format == QImage::Format_RGBA64_Premultiplied;
            EXPECT_EQ(qAlpha(shown.pixel(x, 0)), alpha ? 128 : 255);
        }
    }
}

}  // namespace
}  // namespace qm::test
