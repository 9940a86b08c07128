// Pictures whose colours are named by nclx codes (H.273 primaries and
// transfers, PQ and HLG among them), held against numbers worked out from the
// standards' formulas by nclx_expected.py beside this file, which uses no
// colour library: saturated colours and greys, not only white, so a wrong
// primary, curve, system gamma or reference white shows.
#include "decoder/colour/convert_colours.h"
#include "colour_checks.h"
#include "support/encode_by_tool.h"
#include "support/heif_by_libheif.h"

#include <QRgba64>

#include <gtest/gtest.h>


namespace qm::test {
namespace {

// The tests that go through files paint a row of flat patches into an 8-bit PNG, encode it
// losslessly with its numbers labelled by one row's codes, decode it through decodePicture, and
// compare the centre of each patch with that row's expected colours. The last test skips files and
// gives single grey pixels straight to toTargetColours. The last row of kFiles is shared by the
// HEIC and JPEG XL tests, so its position in the table matters.
constexpr int kPatch = 16;
constexpr int kPatches = 5;

// One row ties the codes written into a file to the colours it must show. Entry i of shown belongs
// to patch i of whichever patch set isHdr picks, so the table and the patch arrays must keep the
// same order.
struct NclxFile {
    int primaries, transfer;
    int peakNits;  // what the file states; 0: nothing
    QRgb shown[kPatches];
};

// nclx_expected.py's output.
const NclxFile kFiles[] = {
    {1, 1, 0, {qRgb(206, 66, 66), qRgb(66, 188, 75), qRgb(56, 75, 206), qRgb(140, 140, 140), qRgb(233, 233, 233)}},
    {9, 1, 0, {qRgb(253, 0, 59), qRgb(0, 197, 47), qRgb(0, 75, 215), qRgb(140, 140, 140), qRgb(233, 233, 233)}},
    {12, 13, 0, {qRgb(218, 24, 40), qRgb(0, 183, 30), qRgb(34, 61, 208), qRgb(128, 128, 128), qRgb(230, 230, 230)}},
    {11, 13, 0, {qRgb(213, 24, 41), qRgb(0, 183, 30), qRgb(34, 59, 208), qRgb(128, 128, 128), qRgb(230, 230, 230)}},
    {5, 4, 0, {qRgb(205, 46, 46), qRgb(23, 181, 61), qRgb(34, 57, 200), qRgb(129, 129, 129), qRgb(231, 231, 231)}},
    {6, 5, 0, {qRgb(184, 38, 25), qRgb(47, 163, 34), qRgb(28, 44, 189), qRgb(106, 106, 106), qRgb(224, 224, 224)}},
    {9, 8, 0, {qRgb(255, 98, 119), qRgb(0, 228, 120), qRgb(72, 135, 237), qRgb(188, 188, 188), qRgb(244, 244, 244)}},
    {9, 16, 0, {qRgb(255, 0, 29), qRgb(0, 224, 0), qRgb(0, 57, 243), qRgb(157, 157, 157), qRgb(252, 252, 252)}},
    {1, 16, 0, {qRgb(232, 45, 45), qRgb(50, 213, 65), qRgb(33, 59, 232), qRgb(157, 157, 157), qRgb(252, 252, 252)}},
    {9, 18, 0, {qRgb(188, 53, 71), qRgb(0, 156, 78), qRgb(19, 82, 156), qRgb(128, 128, 128), qRgb(205, 205, 205)}},
    {12, 18, 0, {qRgb(166, 67, 70), qRgb(42, 152, 81), qRgb(55, 82, 156), qRgb(128, 128, 128), qRgb(205, 205, 205)}},
    {9, 16, 4000, {qRgb(255, 0, 26), qRgb(0, 205, 0), qRgb(0, 51, 221), qRgb(153, 153, 153), qRgb(236, 236, 236)}},
};

// These are stored code values, not the colours expected on screen: the grey 128 stays 128 under
// codes 12/13 but shows as 188 under 9/8, where it is read as linear light.
constexpr QRgb kSdrPatches[kPatches] = {qRgb(200, 50, 50), qRgb(50, 180, 60), qRgb(40, 60, 200), qRgb(128, 128, 128),
                                        qRgb(230, 230, 230)};
// Kept lower than the SDR set so that the greys stay below HLG's reference white: 170/255 is about
// 0.67 of the signal, under the 0.75 where it clips, while 230/255 is about 0.90 and would show
// only as 255.
constexpr QRgb kHdrPatches[kPatches] = {qRgb(150, 70, 70), qRgb(70, 140, 80), qRgb(60, 80, 150), qRgb(120, 120, 120),
                                        qRgb(170, 170, 170)};

bool isHdr(const NclxFile& file) { return file.transfer == 16 || file.transfer == 18; }

// The patches lie side by side in one 80 by 16 picture, patch i starting at x = 16 * i.
// expectPatches relies on this layout.
QByteArray patchesPng(const QRgb (&patches)[kPatches])
{
    QImage image(kPatch * kPatches, kPatch, QImage::Format_RGB32);
    for (int i = 0; i < kPatches; ++i)
        for (int y = 0; y < kPatch; ++y)
            for (int x = 0; x < kPatch; ++x) image.setPixel(i * kPatch + x, y, patches[i]);
    return encoded(image, "png");
}

// The empty size asks for the whole picture, so patch positions are the same as in the source, and
// the default target stands for an sRGB display.
QImage decoded(const QByteArray& file, const char* suffix)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return decodePicture(&buffer, {}, suffix, {});
}

void expectPatches(const QImage& shown, const NclxFile& file)
{
    // The size is checked first because the sampling positions below hold only at full size. A
    // failure here leaves this helper, not the calling test, so the remaining rows still run.
    ASSERT_EQ(shown.size(), QSize(kPatch * kPatches, kPatch));
    // Samples the middle of each patch, x = 8, 24, 40, 56 and 72 at y = 8, well away from the
    // edges between colours.
    for (int i = 0; i < kPatches; ++i)
        EXPECT_TRUE(near(shown.pixel(i * kPatch + kPatch / 2, kPatch / 2), file.shown[i], 3)) << "patch " << i;
}

TEST(NclxColours, LosslessAvifsShowTheColoursTheirCodesName)
{
    for (const NclxFile& file : kFiles) {
        if (file.peakNits != 0) continue;  // avifenc writes no light levels
        SCOPED_TRACE(std::to_string(file.primaries) + "/" + std::to_string(file.transfer));
        // The third code, matrix 0, is identity: the samples are stored as RGB, so no YCbCr
        // rounding disturbs the lossless numbers.
        const QString cicp = QStringLiteral("%1/%2/0").arg(file.primaries).arg(file.transfer);
        const QByteArray avif = byTool(QStringLiteral("avifenc"), {QStringLiteral("-l"), QStringLiteral("--cicp"), cicp},
                                       patchesPng(isHdr(file) ? kHdrPatches : kSdrPatches), "png", "avif");
        ASSERT_FALSE(avif.isEmpty());
        expectPatches(decoded(avif, "avif"), file);
    }
}

// heif-enc writes no nclx box: libheif's own encoder, lossless 4:4:4 RGB, with the codes and a clli box.
QByteArray heicWithNclx(const QImage& source, const NclxFile& file)
{
    heif_image* image = heifRgbImage(source);
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    nclx->color_primaries = heif_color_primaries(file.primaries);
    nclx->transfer_characteristics = heif_transfer_characteristics(file.transfer);
    nclx->matrix_coefficients = heif_matrix_coefficients_RGB_GBR;
    nclx->full_range_flag = 1;
    heif_image_set_nclx_color_profile(image, nclx);
    // The first value is the brightest content level, which the decoder is expected to take as the
    // PQ peak; the second is the average level, here an arbitrary 100.
    const heif_content_light_level levels{uint16_t(file.peakNits), 100};
    heif_image_set_content_light_level(image, &levels);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossless(encoder, 1);
    // With the identity matrix the planes are the colours themselves, so subsampled chroma would
    // lose resolution in two of them.
    heif_encoder_set_parameter_string(encoder, "chroma", "444");
    heif_encoding_options* options = heif_encoding_options_alloc();
    // The options only point at nclx, so it must outlive the encode call; it is freed at the end
    // with the rest.
    options->output_nclx_profile = nclx;
    options->macOS_compatibility_workaround_no_nclx_profile = 0;  // on by default: no nclx box at all
    heif_image_handle* handle = nullptr;
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value;
    // the releases below run either way.
    EXPECT_EQ(heif_context_encode_image(context, image, encoder, options, &handle).code, heif_error_Ok);
    // The bytes are taken while the context still holds the encoded picture, before it is freed.
    QByteArray bytes = heifContextBytes(context);
    EXPECT_FALSE(bytes.isEmpty());
    heif_image_handle_release(handle);
    heif_encoding_options_free(options);
    heif_encoder_release(encoder);
    heif_context_free(context);
    heif_nclx_color_profile_free(nclx);
    heif_image_release(image);
    return bytes;
}

TEST(NclxColours, HeicPqTakesItsPeakFromItsLightLevels)
{
    // The row with a stated peak has to stay last in kFiles; the assertion below stops the test if
    // another row is appended after it.
    const NclxFile& file = kFiles[std::size(kFiles) - 1];
    ASSERT_EQ(file.peakNits, 4000);
    QImage patches;
    patches.loadFromData(patchesPng(kHdrPatches), "png");
    expectPatches(decoded(heicWithNclx(patches, file), "heic"), file);
}

TEST(NclxColours, JpegXlPqTakesItsPeakFromTheIntensityTarget)
{
    const NclxFile& file = kFiles[std::size(kFiles) - 1];
    ASSERT_EQ(file.peakNits, 4000);
    // The -x option labels the PNG's numbers as BT.2020 primaries with PQ, the same as codes 9/16,
    // so the HEIC test's row serves here too. The peak travels as the intensity target instead of
    // a clli box.
    const QByteArray jxl = byTool(QStringLiteral("cjxl"),
                                  {QStringLiteral("-d"), QStringLiteral("0"), QStringLiteral("-x"),
                                   QStringLiteral("color_space=RGB_D65_202_Rel_PeQ"), QStringLiteral("--intensity_target=4000")},
                                  patchesPng(kHdrPatches), "png", "jxl");
    ASSERT_FALSE(jxl.isEmpty());
    expectPatches(decoded(jxl, "jxl"), file);
}

// Greys at 16 bits by the cd/m² they stand for: PQ rolls off from its knee to
// the peak (1000 cd/m² unless the file says otherwise); HLG's reference white
// (203 cd/m², its 75 % signal) is the display's white and brighter clips.
TEST(NclxColours, HdrGreysFollowTheirCurvesAcrossARampOfLevels)
{
    // Each row gives one light level as a PQ and as an HLG code. For 203 cd/m², PQ 38055 is about
    // 0.58 of full scale and HLG 49143 about 0.75. A 4000 peak leaves more range to fit in, so the
    // same PQ code shows darker: 208 instead of 229.
    const struct {
        int nits;
        quint16 pq;
        int pqShown, pqShownUnderA4000Peak;
        quint16 hlg;
        int hlgShown;
    } ramp[] = {
        // nclx_expected.py's output.
        {50, 28854, 136, 135, 32579, 136},
        {100, 33297, 186, 174, 41262, 186},
        {203, 38055, 229, 208, 49143, 255},
        {400, 42767, 250, 232, 56255, 255},
        {1000, 49271, 255, 250, 65535, 255},
    };
    // Converts a single 16-bit pixel, so the ramp's codes are not rounded to 8 bits first. Equal
    // channels keep it neutral, which leaves only the curve and the peak to affect the result. A
    // peak of 0 means none is stated.
    const auto shown = [](quint16 code, uint16_t transfer, double peak) {
        QImage grey(1, 1, QImage::Format_RGBX64);
        reinterpret_cast<QRgba64*>(grey.scanLine(0))[0] = QRgba64::fromRgba64(code, code, code, 65535);
        ColourSource source;
        source.nclx = Nclx{9, transfer};
        source.peakNits = peak;
        return toTargetColours(grey, source, {}).pixel(0, 0);
    };
    for (const auto& level : ramp) {
        SCOPED_TRACE(level.nits);
        const auto grey = [](int v) { return qRgb(v, v, v); };
        EXPECT_TRUE(near(shown(level.pq, 16, 0), grey(level.pqShown), 1)) << "PQ";
        EXPECT_TRUE(near(shown(level.pq, 16, 4000), grey(level.pqShownUnderA4000Peak), 1)) << "PQ, 4000 cd/m² peak";
        EXPECT_TRUE(near(shown(level.hlg, 18, 0), grey(level.hlgShown), 1)) << "HLG";
    }
}

}  // namespace
}  // namespace qm::test
