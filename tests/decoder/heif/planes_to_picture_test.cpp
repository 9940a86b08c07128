// Y'CbCr planes as codecs hand them, made here sample by sample, to RGB at the
// preview size: the matrix, the range, the depth, the subsampling and alpha.
// The samples are the published ones for each colour (H.273's formulas worked
// out by hand, not by the code under test).
#include "decoder/heif/planes_to_picture.h"

#include "support/near_colour.h"

#include <libheif/heif.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qm::test {
namespace {

constexpr int kWidth = 64, kHeight = 32;

struct Samples {
    int y, cb, cr;
};

using Image = std::unique_ptr<heif_image, decltype(&heif_image_release)>;

// Fills a plane; sample(x, y) in the plane's own coordinates.
void fill(heif_image* image, heif_channel channel, int width, int height, int bits, const std::function<int(int, int)>& sample)
{
    ASSERT_EQ(heif_image_add_plane(image, channel, width, height, bits).code, heif_error_Ok);
    int stride = 0;
    uint8_t* data = heif_image_get_plane(image, channel, &stride);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (bits > 8)
                reinterpret_cast<uint16_t*>(data + ptrdiff_t(y) * stride)[x] = uint16_t(sample(x, y));
            else
                data[ptrdiff_t(y) * stride + x] = uint8_t(sample(x, y));
        }
    }
}

// left: the samples of the left half, right: of the right half.
Image planes(heif_chroma chroma, int bits, Samples left, Samples right, int alpha = -1)
{
    heif_image* raw = nullptr;
    heif_image_create(kWidth, kHeight, chroma == heif_chroma_monochrome ? heif_colorspace_monochrome : heif_colorspace_YCbCr,
                      chroma, &raw);
    Image image(raw, heif_image_release);
    const auto half = [](Samples l, Samples r, int Samples::*part, int width) {
        return [=](int x, int) { return x < width / 2 ? l.*part : r.*part; };
    };
    fill(raw, heif_channel_Y, kWidth, kHeight, bits, half(left, right, &Samples::y, kWidth));
    if (chroma != heif_chroma_monochrome) {
        const int width = chroma == heif_chroma_444 ? kWidth : kWidth / 2;
        const int height = chroma == heif_chroma_420 ? kHeight / 2 : kHeight;
        fill(raw, heif_channel_Cb, width, height, bits, half(left, right, &Samples::cb, width));
        fill(raw, heif_channel_Cr, width, height, bits, half(left, right, &Samples::cr, width));
    }
    if (alpha >= 0) fill(raw, heif_channel_Alpha, kWidth, kHeight, bits, [=](int, int) { return alpha; });
    return image;
}

heif_color_profile_nclx nclx(heif_matrix_coefficients matrix, bool fullRange)
{
    heif_color_profile_nclx profile{};
    profile.version = 1;
    profile.color_primaries = heif_color_primaries_ITU_R_BT_709_5;
    profile.transfer_characteristics = heif_transfer_characteristic_ITU_R_BT_709_5;
    profile.matrix_coefficients = matrix;
    profile.full_range_flag = fullRange ? 1 : 0;
    return profile;
}

struct Case {
    const char* name;
    heif_matrix_coefficients matrix;
    bool fullRange;
    heif_chroma chroma;
    int bits;
    Samples left, right;
    QRgb wantLeft, wantRight;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

const Case kCases[] = {
    {"bt709_limited_8bit_420", heif_matrix_coefficients_ITU_R_BT_709_5, false, heif_chroma_420, 8,
     {63, 102, 240}, {173, 42, 26}, kRed, kGreen},
    {"bt709_limited_8bit_444", heif_matrix_coefficients_ITU_R_BT_709_5, false, heif_chroma_444, 8,
     {63, 102, 240}, {32, 240, 118}, kRed, kBlue},
    {"bt601_full_8bit_422", heif_matrix_coefficients_ITU_R_BT_601_6, true, heif_chroma_422, 8,
     {76, 85, 255}, {150, 44, 21}, kRed, kGreen},
    {"bt2020_limited_10bit_420", heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance, false, heif_chroma_420,
     10, {294, 387, 960}, {658, 189, 100}, kRed, kGreen},
    {"bt709_full_12bit_444", heif_matrix_coefficients_ITU_R_BT_709_5, true, heif_chroma_444, 12,
     {296, 4095, 1860}, {870, 1579, 4095}, kBlue, kRed},
    {"bt709_limited_10bit_444_grey", heif_matrix_coefficients_ITU_R_BT_709_5, false, heif_chroma_444, 10,
     {502, 512, 512}, {940, 512, 512}, 0xFF808080, 0xFFFFFFFF},
};

class Planes : public ::testing::TestWithParam<Case> {};

TEST_P(Planes, ComeOutInTheirColoursAtThePreviewSize)
{
    const Case& c = GetParam();
    const Image image = planes(c.chroma, c.bits, c.left, c.right);
    const heif_color_profile_nclx declared = nclx(c.matrix, c.fullRange);
    const std::optional<QImage> picture = planesToPicture(image.get(), QSize(8, 4), &declared);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->size(), QSize(8, 4));
    EXPECT_EQ(picture->format(), c.bits > 8 ? QImage::Format_RGBX64 : QImage::Format_RGB32);
    EXPECT_TRUE(near(picture->pixel(1, 2), c.wantLeft));
    EXPECT_TRUE(near(picture->pixel(6, 2), c.wantRight));
}

INSTANTIATE_TEST_SUITE_P(PlanesToPicture, Planes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// The file's nclx rules; an image with none at all is BT.601 full range.
TEST(PlanesToPicture, UndeclaredPlanesAreBt601FullRange)
{
    const Image image = planes(heif_chroma_444, 8, {76, 85, 255}, {76, 85, 255});
    const std::optional<QImage> picture = planesToPicture(image.get(), QSize(8, 4));
    ASSERT_TRUE(picture);
    EXPECT_TRUE(near(picture->pixel(4, 2), kRed));
}

TEST(PlanesToPicture, AlphaAndGreyKeepTheirLevels)
{
    const struct {
        const char* name;
        heif_chroma chroma;
        int bits, alpha;
        QImage::Format format;
    } cases[] = {
        {"8bit", heif_chroma_444, 8, 128, QImage::Format_ARGB32},
        {"10bit", heif_chroma_420, 10, 514, QImage::Format_RGBA64},
        {"grey_8bit", heif_chroma_monochrome, 8, 64, QImage::Format_ARGB32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int grey = c.bits > 8 ? 502 : 126;  // level 128 in 8 bits, full range
        const Image image = planes(c.chroma, c.bits, {grey, 1 << (c.bits - 1), 1 << (c.bits - 1)},
                                   {grey, 1 << (c.bits - 1), 1 << (c.bits - 1)}, c.alpha);
        const heif_color_profile_nclx declared = nclx(heif_matrix_coefficients_ITU_R_BT_709_5, true);
        const std::optional<QImage> picture = planesToPicture(image.get(), QSize(8, 4), &declared);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->format(), c.format);
        const QRgb pixel = picture->pixel(3, 1);
        EXPECT_NEAR(qAlpha(pixel), c.alpha * 255.0 / ((1 << c.bits) - 1), 1);
        EXPECT_NEAR(qRed(pixel), grey * 255.0 / ((1 << c.bits) - 1), 1);
        EXPECT_EQ(qRed(pixel), qBlue(pixel));
    }
}

}  // namespace
}  // namespace qm::test
