// The streaming row reducer: area averages against block means and Qt's own
// smooth scaling, alpha weighting, rows and pixels in any order, and the
// formats it hands out.
#include "decoder/shrink/row_shrinker.h"

#include <QRgba64>

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace qm::test {
namespace {

template <typename T>
QImage shrinkRows(const RowLayout& layout, const QSize& output, const std::vector<T>& samples)
{
    RowShrinker shrinker(layout, output);
    EXPECT_TRUE(shrinker.isValid());
    const qsizetype row = qsizetype(layout.size.width()) * layout.channels;
    for (int y = 0; y < layout.size.height(); ++y) shrinker.addRow(y, samples.data() + y * row);
    return shrinker.take();
}

std::vector<uint8_t> noise(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> out(static_cast<size_t>(count));
    for (uint8_t& v : out) v = uint8_t(random() & 0xff);
    return out;
}

// A flat picture comes out at its own value, whatever the sizes and depths.
struct FlatCase {
    const char* name;
    QSize source, output;
    int channels, bits;
    std::vector<int> value;  // the samples of every pixel
    QImage::Format format;
    QRgba64 expected;
};

const FlatCase kFlatCases[] = {
    {"grey8_by_3", {9, 9}, {3, 3}, 1, 8, {77}, QImage::Format_Grayscale8, QRgba64::fromRgba(77, 77, 77, 255)},
    {"rgb8_uneven", {101, 37}, {13, 7}, 3, 8, {10, 200, 30}, QImage::Format_RGB32, QRgba64::fromRgba(10, 200, 30, 255)},
    {"rgba8_half", {50, 40}, {7, 9}, 4, 8, {250, 31, 14, 128}, QImage::Format_ARGB32, QRgba64::fromRgba(250, 31, 14, 128)},
    {"grey_alpha8", {30, 30}, {4, 4}, 2, 8, {99, 10}, QImage::Format_ARGB32, QRgba64::fromRgba(99, 99, 99, 10)},
    {"grey16", {64, 48}, {5, 5}, 1, 16, {40001}, QImage::Format_RGBX64, QRgba64::fromRgba64(40001, 40001, 40001, 65535)},
    {"rgb16_keeps_low_bits", {97, 61}, {11, 6}, 3, 16, {1, 32769, 65534}, QImage::Format_RGBX64,
     QRgba64::fromRgba64(1, 32769, 65534, 65535)},
    {"rgba16", {33, 33}, {4, 4}, 4, 16, {1000, 2000, 3000, 777}, QImage::Format_RGBA64,
     QRgba64::fromRgba64(1000, 2000, 3000, 777)},
    {"wider_output_repeats", {4, 300}, {9, 10}, 3, 8, {1, 2, 3}, QImage::Format_RGB32, QRgba64::fromRgba(1, 2, 3, 255)},
};

class Flat : public ::testing::TestWithParam<FlatCase> {};

TEST_P(Flat, ComesOutAtItsOwnValue)
{
    const FlatCase& c = GetParam();
    const RowLayout layout{c.source, c.channels, c.bits};
    const int pixels = c.source.width() * c.source.height();
    QImage image;
    if (c.bits == 16) {
        std::vector<uint16_t> samples;
        for (int i = 0; i < pixels; ++i)
            for (int v : c.value) samples.push_back(uint16_t(v));
        image = shrinkRows(layout, c.output, samples);
    } else {
        std::vector<uint8_t> samples;
        for (int i = 0; i < pixels; ++i)
            for (int v : c.value) samples.push_back(uint8_t(v));
        image = shrinkRows(layout, c.output, samples);
    }
    ASSERT_EQ(image.size(), c.output);
    EXPECT_EQ(image.format(), c.format);
    for (const QPoint p : {QPoint(0, 0), QPoint(c.output.width() - 1, c.output.height() - 1), QPoint(1, 2)}) {
        const QRgba64 got = image.pixelColor(p).rgba64();
        if (c.bits == 16) {
            EXPECT_EQ(got, c.expected) << p.x() << "," << p.y();
        } else {
            EXPECT_EQ(got.toArgb32(), c.expected.toArgb32()) << p.x() << "," << p.y();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RowShrinker, Flat, ::testing::ValuesIn(kFlatCases),
                         [](const ::testing::TestParamInfo<FlatCase>& row) { return std::string(row.param.name); });

TEST(RowShrinker, WholeFactorsGiveTheMeanOfEachBlock)
{
    const int w = 24, h = 18, f = 6;
    const std::vector<uint8_t> samples = noise(w * h * 3, 1);
    const QImage image = shrinkRows({{w, h}, 3, 8}, {w / f, h / f}, samples);
    for (int oy = 0; oy < h / f; ++oy) {
        for (int ox = 0; ox < w / f; ++ox) {
            int sum[3] = {};
            for (int y = oy * f; y < oy * f + f; ++y)
                for (int x = ox * f; x < ox * f + f; ++x)
                    for (int c = 0; c < 3; ++c) sum[c] += samples[size_t(y * w + x) * 3 + size_t(c)];
            const QRgb got = image.pixel(ox, oy);
            // Rounded to the nearest level.
            EXPECT_EQ(qRed(got), (sum[0] * 2 + f * f) / (2 * f * f)) << ox << "," << oy;
            EXPECT_EQ(qGreen(got), (sum[1] * 2 + f * f) / (2 * f * f)) << ox << "," << oy;
            EXPECT_EQ(qBlue(got), (sum[2] * 2 + f * f) / (2 * f * f)) << ox << "," << oy;
        }
    }
}

// Qt's smooth downscaling is an area average too: on a smooth picture scaled
// by an uneven factor the two agree within a level or two.
TEST(RowShrinker, UnevenFactorsAgreeWithQtsAreaAverage)
{
    const int w = 487, h = 311;
    QImage reference(w, h, QImage::Format_RGB32);
    std::vector<uint8_t> samples;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int r = x * 255 / w, g = y * 255 / h, b = (x * y) % 256 > 128 ? 200 : 60;
            reference.setPixel(x, y, qRgb(r, g, b));
            samples.insert(samples.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
        }
    }
    const QSize output(61, 47);
    const QImage image = shrinkRows({{w, h}, 3, 8}, output, samples);
    const QImage qt = reference.scaled(output, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int worst = 0;
    for (int y = 0; y < output.height(); ++y) {
        for (int x = 0; x < output.width(); ++x) {
            const QRgb a = image.pixel(x, y), b = qt.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b))});
        }
    }
    EXPECT_LE(worst, 2);
}

TEST(RowShrinker, ColoursAreWeightedByAlpha)
{
    // An opaque red pixel beside a transparent blue one: the average is red at
    // half alpha, not purple.
    const std::vector<uint8_t> straight = {255, 0, 0, 255, 0, 0, 255, 0};
    const QImage image = shrinkRows({{2, 1}, 4, 8}, {1, 1}, straight);
    EXPECT_EQ(image.pixel(0, 0), qRgba(255, 0, 0, 128));

    // The same pixels already multiplied by alpha, at 16 bits.
    const std::vector<uint16_t> premultiplied = {30000, 0, 0, 30000, 0, 0, 0, 0};
    RowLayout layout{{2, 1}, 4, 16, true};
    const QImage deep = shrinkRows(layout, {1, 1}, premultiplied);
    EXPECT_EQ(deep.pixelColor(0, 0).rgba64(), QRgba64::fromRgba64(65535, 0, 0, 15000));

    // Fully transparent stays transparent black.
    const std::vector<uint8_t> clear = {255, 255, 255, 0, 10, 10, 10, 0};
    EXPECT_EQ(shrinkRows({{2, 1}, 4, 8}, {1, 1}, clear).pixel(0, 0), qRgba(0, 0, 0, 0));
}

// Interlaced passes and tiles: pixels in any order, in strides, give the
// picture that whole rows in order give.
TEST(RowShrinker, PixelsInAnyOrderGiveTheSamePicture)
{
    const int w = 37, h = 29;
    const QSize output(6, 5);
    const std::vector<uint8_t> samples = noise(w * h * 4, 2);
    const QImage inOrder = shrinkRows({{w, h}, 4, 8}, output, samples);

    RowShrinker shrinker({{w, h}, 4, 8}, output);
    // Row 0 comes with pixels beyond both of its ends, which are left out.
    std::vector<uint8_t> padded(size_t(w + 10) * 4, 255);
    std::copy(samples.begin(), samples.begin() + qsizetype(w) * 4, padded.begin() + qsizetype(3) * 4);
    shrinker.addPixels(0, -3, w + 10, 1, padded.data());
    for (int y = h - 1; y > 0; --y) {
        const uint8_t* row = samples.data() + qsizetype(y) * w * 4;
        // Even columns in one pass, odd ones in two runs of a stride of four.
        shrinker.addPixels(y, 0, (w + 1) / 2, 2, row);
        shrinker.addPixels(y, 1, (w + 2) / 4, 4, row + 4);
        shrinker.addPixels(y, 3, (w + 0) / 4, 4, row + 12);
    }
    // Pixels outside the picture change nothing.
    shrinker.addPixels(h, 0, w, 1, padded.data());
    shrinker.addPixels(-1, 0, w, 1, padded.data());
    shrinker.addPixels(0, -w, w, 1, padded.data());
    shrinker.addPixels(0, w, 5, 1, padded.data());
    EXPECT_EQ(shrinker.take(), inOrder);
}

TEST(RowShrinker, TheSourcesOwnSizeCopiesItsSamples)
{
    const std::vector<uint16_t> samples = {1, 2, 3, 4, 65535, 0, 7, 65535};
    const QImage deep = shrinkRows({{2, 1}, 4, 16}, {2, 1}, samples);
    EXPECT_EQ(deep.format(), QImage::Format_RGBA64);
    EXPECT_EQ(deep.pixelColor(0, 0).rgba64(), QRgba64::fromRgba64(1, 2, 3, 4));
    EXPECT_EQ(deep.pixelColor(1, 0).rgba64(), QRgba64::fromRgba64(65535, 0, 7, 65535));

    const std::vector<uint8_t> premultiplied = {100, 50, 0, 200};
    const QImage kept = shrinkRows({{1, 1}, 4, 8, true}, {1, 1}, premultiplied);
    EXPECT_EQ(kept.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(reinterpret_cast<const QRgb*>(kept.constBits())[0], qRgba(100, 50, 0, 200));

    const std::vector<uint8_t> grey = {9, 250};
    const QImage two = shrinkRows({{2, 1}, 1, 8}, {2, 1}, grey);
    EXPECT_EQ(two.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(two.constBits()[1], 250);
}

TEST(RowShrinker, RefusesLayoutsItDoesNotTake)
{
    for (const RowLayout& layout : {RowLayout{{4, 4}, 5, 8}, RowLayout{{4, 4}, 3, 12}, RowLayout{{0, 4}, 3, 8}}) {
        EXPECT_EQ(RowShrinker::memoryNeed(layout, {2, 2}), -1);
        RowShrinker shrinker(layout, {2, 2});
        EXPECT_FALSE(shrinker.isValid());
        shrinker.addRow(0, nullptr);  // ignored
        EXPECT_TRUE(shrinker.take().isNull());
    }
    EXPECT_EQ(RowShrinker::memoryNeed({{4, 4}, 3, 8}, {0, 2}), -1);
    // The output and the sums grow with the output, not the source.
    const qint64 small = RowShrinker::memoryNeed({{20000, 10000}, 4, 8}, {400, 200});
    EXPECT_LT(small, qint64(8) << 20);
    EXPECT_EQ(RowShrinker::memoryNeed({{600, 400}, 4, 16}, {600, 400}), 600 * 400 * 8);
}

}  // namespace
}  // namespace qm::test
