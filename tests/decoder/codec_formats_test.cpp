// The loader on HEIC, AVIF, JPEG XL, camera RAW (DNG) and TGA files written by
// the formats' own tools: colours, the size at the preview box, the file's
// orientation, thumbnails, the name as the TGA hint, and broken files.
#include "decoder/decode_picture.h"
#include "decoder/preload_decoders.h"
#include "dng_bytes.h"
#include "platform/picture/format_hint.h"
#include "support/child_run.h"
#include "support/encode_by_tool.h"
#include "support/fixture.h"
#include "support/heif_by_libheif.h"
#include "support/jpeg_bytes.h"
#include "support/load_outcome.h"
#include "support/netpbm.h"
#include "support/watchdog.h"

#include <QBuffer>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <libheif/heif.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

namespace qm::test {
namespace {

// Red, green / blue, yellow quarters: any turn or mirroring moves them.
QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            image.setPixel(x, y, bottom ? (right ? qRgb(255, 255, 0) : qRgb(0, 0, 255)) : (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0)));
        }
    return image;
}

QByteArray heicByTool(const QImage& image) { return byTool(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("90")}, encoded(image, "png"), "png", "heic"); }
QByteArray avifByTool(const QImage& image) { return byTool(QStringLiteral("avifenc"), {}, encoded(image, "png"), "png", "avif"); }
QByteArray jxlByTool(const QByteArray& input, const char* suffix) { return byTool(QStringLiteral("cjxl"), {}, input, suffix, "jxl"); }
// netpbm's writer: ImageMagick 6 stores TGA rows in the order its header denies.
QByteArray tgaByTool(const QImage& image) { return convertPpm(QStringLiteral("ppmtotga"), {QStringLiteral("-rgb"), QStringLiteral("-norle")}, image); }

// A HEIC file written through libheif itself, for what heif-enc cannot write:
// an orientation, and thumbnails of our choosing.
struct HeifPicture {
    QImage primary;
    heif_orientation orientation = heif_orientation_normal;
    std::vector<std::pair<QRgb, int>> thumbnails;  // a colour, and the longer side it is stored at
    bool wrapped = true;                            // in a grid, as heif-enc writes for older readers
};

QByteArray heifWritten(const HeifPicture& picture)
{
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_encoding_options* options = heif_encoding_options_alloc();
    options->image_orientation = picture.orientation;
    options->macOS_compatibility_workaround = picture.wrapped ? 1 : 0;
    heif_image* primary = heifRgbImage(picture.primary);
    heif_image_handle* handle = nullptr;
    EXPECT_EQ(heif_context_encode_image(context, primary, encoder, options, &handle).code, heif_error_Ok);
    for (const auto& [colour, side] : picture.thumbnails) {
        QImage source(picture.primary.size(), QImage::Format_RGB32);
        source.fill(colour);
        heif_image* small = heifRgbImage(source);
        heif_image_handle* thumbHandle = nullptr;
        EXPECT_EQ(heif_context_encode_thumbnail(context, small, handle, encoder, options, side, &thumbHandle).code,
                  heif_error_Ok);
        heif_image_handle_release(thumbHandle);
        heif_image_release(small);
    }
    QByteArray bytes = heifContextBytes(context);
    EXPECT_FALSE(bytes.isEmpty());
    heif_image_handle_release(handle);
    heif_image_release(primary);
    heif_encoding_options_free(options);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return bytes;
}

QByteArray dngOf(const QImage& preview, int orientation = 1)
{
    return DngBytes::with(encoded(preview, "jpeg"), preview.width(), preview.height(), orientation);
}

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// The colours at the middle of the picture's four quarters, top left first.
std::vector<QRgb> quarterColours(const QImage& image)
{
    const int w = image.width(), h = image.height();
    return {image.pixel(w / 4, h / 4), image.pixel(3 * w / 4, h / 4), image.pixel(w / 4, 3 * h / 4), image.pixel(3 * w / 4, 3 * h / 4)};
}

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255), kYellow = qRgb(255, 255, 0);
const std::vector<QRgb> kUpright = {kRed, kGreen, kBlue, kYellow};
const std::vector<QRgb> kTurnedClockwise = {kBlue, kRed, kYellow, kGreen};  // orientation 6

constexpr int kWidth = 480, kHeight = 360;  // larger than the preview box both ways

struct FormatCase {
    const char* name;
    std::function<QByteArray()> file;
    std::vector<QRgb> quarters;  // as shown
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

const FormatCase kFormats[] = {
    {"heic_by_heif_enc", [] { return heicByTool(quadrants(kWidth, kHeight)); }, kUpright},
    {"avif_by_avifenc", [] { return avifByTool(quadrants(kWidth, kHeight)); }, kUpright},
    {"avif_10_bit",
     [] { return byTool(QStringLiteral("avifenc"), {QStringLiteral("-d"), QStringLiteral("10")}, encoded(quadrants(kWidth, kHeight), "png"), "png", "avif"); },
     kUpright},
    {"jxl_by_cjxl", [] { return jxlByTool(encoded(quadrants(kWidth, kHeight), "png"), "png"); }, kUpright},
    {"tga_by_ppmtotga", [] { return tgaByTool(quadrants(kWidth, kHeight)); }, kUpright},
    {"tga_with_an_image_id",
     [] {
         QByteArray tga = tgaByTool(quadrants(kWidth, kHeight));
         tga[0] = 5;  // the length of the identification field after the header
         return tga.insert(18, "hello");
     },
     kUpright},
    {"dng_with_jpeg_preview", [] { return dngOf(quadrants(kWidth, kHeight)); }, kUpright},
    {"heic_turned_by_irot", [] { return heifWritten({quadrants(kWidth, kHeight), heif_orientation_rotate_90_cw, {}}); }, kTurnedClockwise},
    {"jxl_turned_from_exif",
     [] { return jxlByTool(withExifOrientation(encoded(quadrants(kWidth, kHeight), "jpeg"), 6), "jpg"); }, kTurnedClockwise},
    {"dng_turned_by_its_orientation", [] { return dngOf(quadrants(kWidth, kHeight), 6); }, kTurnedClockwise},
    // The preview's own EXIF says the same as the RAW file: turned once, not twice.
    {"dng_preview_with_its_own_exif",
     [] { return DngBytes::with(withExifOrientation(encoded(quadrants(kWidth, kHeight), "jpeg"), 6), kWidth, kHeight, 6); },
     kTurnedClockwise},
};

class CodecFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CodecFormats, PreviewsInTheFilesOrientation)
{
    Sandbox box;
    const QByteArray file = GetParam().file();
    ASSERT_FALSE(file.isEmpty());
    // Named by the row's first word, its suffix: the name matters to TGA only.
    const QByteArray name = "picture." + QByteArray(GetParam().name).split('_').first();
    box.add(name, file);
    const bool turned = GetParam().quarters == kTurnedClockwise;
    for (const QSize& target : {QSize(), kPreviewBox}) {
        const TargetSize size(target);
        const LoadOutcome out = loadFile(box.path(name));
        ASSERT_EQ(out.failure, 0) << "target " << target.width();
        const QSize full = turned ? QSize(kHeight, kWidth) : QSize(kWidth, kHeight);
        EXPECT_EQ(out.image.size(), target.isValid() ? target : full);
        const std::vector<QRgb> shown = quarterColours(out.image);
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_LE(channelDistance(shown[i], GetParam().quarters[i]), 40) << "quarter " << i << " at target " << target.width();
    }
}

INSTANTIATE_TEST_SUITE_P(Loader, CodecFormats, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& row) { return std::string(row.param.name); });

// Quadrants with grain, so most of a lossy file is the fine detail.
QImage grainyQuadrants(int width, int height)
{
    QImage image = quadrants(width, height);
    quint32 state = 99;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const int grain = int(state >> 27) - 16;
            const QRgb p = image.pixel(x, y);
            image.setPixel(x, y, qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                                      std::clamp(qBlue(p) + grain, 0, 255)));
        }
    return image;
}

// A JPEG XL at least eight times the target on both sides stops at its 1:8
// step: a file cut after that step still previews, while its full size is 481.
TEST(Loader, LargeJxlPreviewsFromItsEighthScaleStep)
{
    const QSize small(100, 75);
    const QByteArray whole = byTool(QStringLiteral("cjxl"), {QStringLiteral("-e"), QStringLiteral("3")},
                                    encoded(grainyQuadrants(960, 720), "png"), "png", "jxl");
    ASSERT_FALSE(whole.isEmpty());
    Sandbox box;
    box.add("whole.jxl", whole);
    box.add("cut.jxl", whole.left(whole.size() / 2));
    for (const char* name : {"whole.jxl", "cut.jxl"}) {
        const TargetSize target(small);
        const LoadOutcome out = loadFile(box.path(name));
        ASSERT_EQ(out.failure, 0) << name;
        EXPECT_EQ(out.image.size(), small);
        const std::vector<QRgb> shown = quarterColours(out.image);
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_LE(channelDistance(shown[i], kUpright[i]), 40) << name << " quarter " << i;
    }
    EXPECT_EQ(loadFile(box.path("cut.jxl")).failure, kErrInvalidPicture);
}

QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The preview box takes the smallest thumbnail that covers it; full size takes the primary image.
TEST(Loader, HeifThumbnailCoveringTheBoxServesThePreview)
{
    Sandbox box;
    box.add("thumbs.heic", heifWritten({filled(1200, 900, qRgb(128, 128, 128)), heif_orientation_normal,
                                        {{kRed, 200}, {kBlue, 800}, {kGreen, 480}}}));
    const std::pair<QSize, QRgb> expected[] = {{kPreviewBox, kGreen}, {QSize(), qRgb(128, 128, 128)}};
    for (const auto& [target, colour] : expected) {
        const TargetSize size(target);
        const LoadOutcome out = loadFile(box.path("thumbs.heic"));
        ASSERT_EQ(out.failure, 0);
        EXPECT_LE(channelDistance(out.image.pixel(out.image.width() / 2, out.image.height() / 2), colour), 30)
            << "target " << target.width();
    }
}

// TGA has no signature, so the name decides; a name never makes other bytes a picture.
TEST(Loader, TheSuffixNamesAFormatOnlyWhereNoReaderKnowsTheContent)
{
    Sandbox box;
    const QByteArray tga = tgaByTool(quadrants(40, 30));
    box.add("shot.tga", tga);
    box.add("SHOT.TGA", tga);
    box.add("shot.dat", tga);
    box.add("notes.tga", "just some text that is no picture at all\n");
    box.add("real.tga", encoded(quadrants(40, 30), "png"));
    const std::pair<const char*, int> expected[] = {
        {"shot.tga", 0}, {"SHOT.TGA", 0}, {"shot.dat", kErrInvalidPicture}, {"notes.tga", kErrInvalidPicture}, {"real.tga", 0}};
    for (const auto& [name, failure] : expected) EXPECT_EQ(loadFile(box.path(name)).failure, failure) << name;
}

struct BrokenCase {
    const char* name;
    std::function<QByteArray()> file;
    bool strict;  // always 481; otherwise a readable part may still give a picture
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// The noisy data of a small picture fills most of each file.
QImage noisy()
{
    QImage image(96, 64, QImage::Format_RGB32);
    quint32 state = 7;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1103515245u + 12345u;
            image.setPixel(x, y, qRgb(int(state >> 24), int(state >> 16) & 0xFF, int(state >> 8) & 0xFF));
        }
    return image;
}

const BrokenCase kBroken[] = {
    {"heic", [] { return heicByTool(noisy()); }, true},
    {"avif", [] { return avifByTool(noisy()); }, true},
    {"jxl", [] { return jxlByTool(encoded(noisy(), "png"), "png"); }, true},
    {"tga", [] { return tgaByTool(noisy()); }, false},
    {"dng", [] { return dngOf(noisy()); }, false},
};

class BrokenCodecFiles : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenCodecFiles, TruncatedOrDamagedGive481OrAPicture)
{
    const QByteArray whole = GetParam().file();
    ASSERT_FALSE(whole.isEmpty());
    Sandbox box;
    const QByteArray name = QByteArray("broken.") + GetParam().name;
    std::vector<std::pair<std::string, QByteArray>> variants;
    for (const int percent : {1, 10, 50, 90, 99})
        variants.emplace_back("cut to " + std::to_string(percent) + "%", whole.left(whole.size() * percent / 100));
    for (const int percent : {5, 30, 60, 95}) {
        QByteArray damaged = whole;
        for (qsizetype i = damaged.size() * percent / 100, end = std::min(damaged.size(), i + 16); i < end; ++i)
            damaged[i] = char(damaged[i] ^ 0x5A);
        variants.emplace_back("damaged at " + std::to_string(percent) + "%", damaged);
    }
    for (const auto& [what, bytes] : variants) {
        box.add(name, bytes);
        for (const QSize& size : {QSize(), kPreviewBox}) {
            const TargetSize target(size);
            const Watchdog watchdog(std::string(GetParam().name) + " " + what);
            const LoadOutcome out = loadFile(box.path(name));
            const bool cut = what.rfind("cut", 0) == 0;
            if (GetParam().strict && cut) {
                EXPECT_EQ(out.failure, kErrInvalidPicture) << what;
            } else {
                EXPECT_TRUE(out.failure == kErrInvalidPicture || (out.failure == 0 && !out.image.isNull())) << what;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Loader, BrokenCodecFiles, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& row) { return std::string(row.param.name); });

// Headers whose sizes need more than the decode budget are refused before decoding.
TEST(Loader, HeifClaimingAHugeSizeIs481)
{
    HeifPicture picture{quadrants(64, 48), heif_orientation_normal, {}};
    picture.wrapped = false;  // one image, so its ispe box is its size
    QByteArray heic = heifWritten(picture);
    const qsizetype ispe = heic.indexOf("ispe");
    ASSERT_GT(ispe, 0);
    ASSERT_EQ(heic.indexOf("ispe", ispe + 4), -1);
    for (int i = 0; i < 2; ++i) qToBigEndian<quint32>(30000, heic.data() + ispe + 8 + qsizetype(i) * 4);  // after version and flags
    Sandbox box;
    box.add("huge.heic", heic);
    for (const QSize& size : {QSize(), kPreviewBox}) {
        const TargetSize target(size);
        EXPECT_EQ(loadFile(box.path("huge.heic")).failure, kErrInvalidPicture);
    }
}

// A picture over the memory budget shows its largest thumbnail of at least a
// quarter of the box (393 x 281: 27 608 pixels), stretched; without one it is 481.
// The primary image's ispe, the first, is made to claim 12000 x 8000.
TEST(Loader, HeifOverTheBudgetShowsItsLargestThumbnailOfAQuarterOfTheBox)
{
    const struct {
        const char* name;
        std::vector<std::pair<QRgb, int>> thumbnails;
        QSize size;  // of the picture shown; empty: 481
        QRgb colour;
    } cases[] = {
        {"the_larger_of_two", {{kRed, 200}, {kGreen, 320}}, QSize(320, 240), kGreen},
        {"a_quarter_and_more", {{kRed, 200}}, QSize(200, 150), kRed},  // 30 000 pixels
        {"under_a_quarter", {{kBlue, 160}}, QSize(), 0},                // 19 200 pixels
        {"none", {}, QSize(), 0},
    };
    for (const auto& c : cases) {
        HeifPicture picture{filled(1200, 900, qRgb(128, 128, 128)), heif_orientation_normal, c.thumbnails};
        picture.wrapped = false;
        QByteArray heic = heifWritten(picture);
        const qsizetype ispe = heic.indexOf("ispe");
        ASSERT_GT(ispe, 0);
        qToBigEndian<quint32>(16000, heic.data() + ispe + 8);  // 8-bit 4:2:0 planes twice: 576 MB
        qToBigEndian<quint32>(12000, heic.data() + ispe + 12);
        Sandbox box;
        box.add("large.heic", heic);
        const TargetSize target(kPreviewBox);
        const LoadOutcome out = loadFile(box.path("large.heic"));
        if (c.size.isEmpty()) {
            EXPECT_EQ(out.failure, kErrInvalidPicture) << c.name;
            continue;
        }
        ASSERT_EQ(out.failure, 0) << c.name;
        EXPECT_EQ(out.image.size(), c.size) << c.name;
        EXPECT_LE(channelDistance(out.image.pixel(out.image.width() / 2, out.image.height() / 2), c.colour), 30) << c.name;
    }
}

// A 917-byte file from fuzzing: a 13 x 7 picture whose grid data claims a
// 17477 x 16981 canvas, which libheif would allocate (2 GB) and decode.
TEST(Loader, HeifGridClaimingAHugeCanvasIs481)
{
    const TargetSize target(kPreviewBox);
    EXPECT_EQ(loadFile(QM_TEST_DATA "/heif_grid_claiming_17477x16981.heic").failure, kErrInvalidPicture);
}

// The files the process has mapped: its program and every library loaded so far.
std::set<QByteArray> mappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    std::set<QByteArray> files;
    if (!maps.open(QIODevice::ReadOnly)) return files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0) files.insert(line.mid(slash));
    }
    return files;
}

// The decoder process loads everything before it locks itself down: decoding
// afterwards maps no further library or plugin. (In the locked process such a
// load would fail; here, decoding in this process, it shows which one it was.)
TEST(Loader, AfterThePreloadDecodingLoadsNothing)
{
    if (childArgument().isEmpty()) {
        Sandbox box;
        box.add("a.heic", heicByTool(quadrants(64, 48)));
        box.add("b.avif", avifByTool(quadrants(64, 48)));
        box.add("c.jxl", jxlByTool(encoded(quadrants(64, 48), "png"), "png"));
        box.add("d.tga", tgaByTool(quadrants(64, 48)));
        box.add("e.dng", dngOf(quadrants(64, 48)));
        box.add("f.png", encoded(quadrants(64, 48), "png"));
        runInChild(box.root(), false);
        return;
    }
    preloadDecoders();
    const std::set<QByteArray> before = mappedFiles();
    for (const char* name : {"/a.heic", "/b.avif", "/c.jxl", "/d.tga", "/e.dng", "/f.png"}) {
        QFile file(QFile::decodeName(childArgument() + name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_FALSE(decodePicture(&file, kPreviewBox, pictureFormatHint(childArgument() + name)).isNull()) << name;
    }
    for (const QByteArray& file : mappedFiles())
        EXPECT_EQ(before.count(file), 1u) << "loaded late: " << file.constData();
}

}  // namespace
}  // namespace qm::test
