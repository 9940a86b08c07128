// Progressive JPEGs previewed from their first scans: the pixels equal libjpeg's
// 1/8 decode of the whole file whatever the scan script, a file cut after the
// scans that matter still decodes, and a file whose DC never completes is left
// to Qt's reader.
#include "decoder/decode_picture.h"
#include "decoder/jpeg/dc_scans.h"
#include "decoder/jpeg/eighth_pixels.h"
#include "decoder/jpeg/progressive_scans.h"
#include "progressive_jpeg.h"
#include "support/jpeg_bytes.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <numeric>

namespace qm::test {
namespace {

constexpr int kWidth = 203;  // neither side a whole number of blocks or MCUs
constexpr int kHeight = 141;
const QSize kEighth((kWidth + 7) / 8, (kHeight + 7) / 8);

std::vector<Scan> acOf(int component)
{
    return {{{component}, 1, 63, 0, 0}};
}

std::vector<Scan> join(std::initializer_list<std::vector<Scan>> parts)
{
    std::vector<Scan> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// DC of each component in a scan of its own, AC after.
std::vector<Scan> dcByComponent(int components)
{
    std::vector<Scan> dc, ac;
    for (int c = 0; c < components; ++c) {
        dc.push_back({{c}, 0, 0, 0, 0});
        ac = join({ac, acOf(c)});
    }
    return join({dc, ac});
}

// DC in three passes (Al 2, then refined to 1 and 0) with AC scans between.
std::vector<Scan> dcApproximated(int components)
{
    std::vector<int> all(size_t(components), 0);
    std::iota(all.begin(), all.end(), 0);
    std::vector<Scan> ac;
    for (int c = 0; c < components; ++c) ac = join({ac, acOf(c)});
    return join({{{all, 0, 0, 0, 2}}, {{all, 0, 0, 2, 1}}, ac, {{all, 0, 0, 1, 0}}});
}

int componentsOf(Sampling s) { return s == Sampling::Grey ? 1 : 3; }

QImage dcDecode(QByteArray jpeg, const QSize& decodeSize = kEighth)
{
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::ReadOnly);
    return decodeJpegDcScans(&buffer, decodeSize);
}

// Our own reader alone, without libjpeg's buffered mode behind it.
QImage ownDecode(QByteArray jpeg)
{
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<JpegEighthFrame> frame = readJpegEighthScans(&buffer, kEighth);
    return frame ? jpegEighthPixels(*frame) : QImage();
}

struct ScriptCase {
    const char* name;
    Sampling sampling;
    int scansThatMatter;  // the file cut before the scan of this index (or the whole file) still decodes
    std::function<std::vector<Scan>(Sampling)> script;
    int restartInterval = 0;
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

const ScriptCase kScripts[] = {
    {"default_script_420", Sampling::Yuv420, 9, defaultScript},  // the last luma refinement is not needed
    {"default_script_444", Sampling::Yuv444, 7, defaultScript},  // through the DC refinement
    {"default_script_grey", Sampling::Grey, 5, defaultScript},
    {"dc_by_component_420", Sampling::Yuv420, 6, [](Sampling s) { return dcByComponent(componentsOf(s)); }},
    {"dc_by_component_444", Sampling::Yuv444, 3, [](Sampling s) { return dcByComponent(componentsOf(s)); }},
    {"dc_approximated_444", Sampling::Yuv444, 6, [](Sampling s) { return dcApproximated(componentsOf(s)); }},
    {"dc_approximated_grey", Sampling::Grey, 4, [](Sampling s) { return dcApproximated(componentsOf(s)); }},
    {"dc_approximated_420", Sampling::Yuv420, 6, [](Sampling s) { return dcApproximated(componentsOf(s)); }},
    {"default_script_422", Sampling::Yuv422, 7, defaultScript},  // chroma replicated sideways
    {"default_script_440", Sampling::Yuv440, 7, defaultScript},  // and downwards
    {"restarts_420", Sampling::Yuv420, 9, defaultScript, 3},
    {"restarts_444", Sampling::Yuv444, 7, defaultScript, 1},
};

class DcScripts : public ::testing::TestWithParam<ScriptCase> {};

QByteArray fileOf(const ScriptCase& c)
{
    return encodeJpeg(photoLike(kWidth, kHeight), c.sampling, c.script(c.sampling), c.restartInterval);
}

TEST_P(DcScripts, EqualLibjpegsEighthOfTheWholeFile)
{
    const QByteArray file = fileOf(GetParam());
    const QImage expected = libjpegEighth(file);
    ASSERT_EQ(expected.size(), kEighth);
    EXPECT_EQ(ownDecode(file), expected);
    EXPECT_EQ(dcDecode(file), expected);
}

TEST_P(DcScripts, NeedOnlyTheScansThatMatter)
{
    const QByteArray file = fileOf(GetParam());
    const qsizetype cut = scanOffset(file, GetParam().scansThatMatter);
    EXPECT_EQ(dcDecode(cut < 0 ? file : file.left(cut)), libjpegEighth(file));
    const qsizetype last = scanOffset(file, GetParam().scansThatMatter - 1);
    EXPECT_TRUE(dcDecode(file.left(last)).isNull()) << "cut before a needed scan";
    // libjpeg would fill the rest of the scan with zeros and call it complete.
    EXPECT_TRUE(dcDecode(file.left((last + (cut < 0 ? file.size() : cut)) / 2)).isNull()) << "cut inside a needed scan";
}

INSTANTIATE_TEST_SUITE_P(Jpeg, DcScripts, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<ScriptCase>& row) { return std::string(row.param.name); });

QImage qtDecode(QByteArray jpeg, const QSize& size)
{
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setScaledSize(size);
    return reader.read();
}

QImage loaderDecode(QByteArray jpeg, const QSize& target)
{
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::ReadOnly);
    return decodePicture(&buffer, target);
}

// Damage inside a scan that our reader decodes: libjpeg would warn, so neither
// reader gives a picture and Qt's reader is left to say what it makes of it.
TEST(JpegDcScans, RefuseDamagedScans)
{
    const QByteArray file = fileOf({"", Sampling::Yuv420, 0, defaultScript, 4});
    ASSERT_FALSE(ownDecode(file).isNull());
    const qsizetype first = scanOffset(file, 0);
    const qsizetype second = scanOffset(file, 1);
    struct Damage {
        const char* what;
        qsizetype at;
        char byte;
    };
    const Damage damages[] = {
        {"a restart marker out of sequence", file.indexOf("\xFF\xD1", first) + 1, '\xD2'},
        {"a restart marker lost", file.indexOf("\xFF\xD1", first) + 1, '\x00'},
        {"a marker inside the data", (first + second) / 2, '\xFF'},
    };
    for (const Damage& d : damages) {
        ASSERT_GT(d.at, first) << d.what;
        QByteArray damaged = file;
        damaged[d.at] = d.byte;
        EXPECT_TRUE(ownDecode(damaged).isNull()) << d.what;
    }
    const QByteArray shortScan = file.left((first + second) / 2) + file.mid(second);
    EXPECT_TRUE(ownDecode(shortScan).isNull()) << "a scan's data cut short, the next scan after it";
}

// Layouts our reader leaves to libjpeg's buffered mode, with the same outcome.
TEST(JpegDcScans, LeaveOtherLayoutsToLibjpeg)
{
    const QByteArray rgb = encodeJpeg(photoLike(kWidth, kHeight), Sampling::Rgb, defaultScript(Sampling::Rgb));
    EXPECT_TRUE(ownDecode(rgb).isNull());
    const QImage expected = libjpegEighth(rgb);
    ASSERT_EQ(expected.size(), kEighth);
    EXPECT_EQ(dcDecode(rgb), expected);
}

TEST(JpegDcScans, LeaveOtherFilesAlone)
{
    const QImage picture = photoLike(kWidth, kHeight);
    const std::vector<Scan> dcNeverRefined = {{{0, 1, 2}, 0, 0, 0, 1}, {{0}, 1, 63, 0, 0}, {{1}, 1, 63, 0, 0}, {{2}, 1, 63, 0, 0}};
    EXPECT_TRUE(dcDecode(encodeJpeg(picture, Sampling::Yuv444, dcNeverRefined)).isNull());
    EXPECT_TRUE(dcDecode(encodeJpeg(picture, Sampling::Yuv444, {})).isNull()) << "baseline";
    const QByteArray progressive = encodeJpeg(picture, Sampling::Yuv444, defaultScript(Sampling::Yuv444));
    EXPECT_TRUE(dcDecode(progressive, kEighth + QSize(1, 0)).isNull()) << "needs 2/8";
    EXPECT_FALSE(dcDecode(progressive, kEighth - QSize(5, 5)).isNull()) << "1/8, then scaled";
}

// Through the loader the preview is what Qt's reader gives for the whole file,
// EXIF orientation included, and so is a file whose DC never completes.
TEST(JpegDcScans, PreviewEqualsQtsDecode)
{
    const QImage picture = photoLike(kWidth * 4, kHeight * 3);
    const QSize target(48, 32);  // 1/8 or less either way round
    const std::vector<Scan> onlyApproximateDc = {{{0, 1, 2}, 0, 0, 0, 1}};
    for (const Sampling sampling : {Sampling::Yuv420, Sampling::Yuv444}) {
        for (const auto& script : {defaultScript(sampling), onlyApproximateDc}) {
            const QByteArray file = encodeJpeg(picture, sampling, script);
            for (const int orientation : {1, 3, 6, 7}) {
                const QByteArray turned = orientation == 1 ? file : withExifOrientation(file, orientation);
                const bool quarter = orientation >= 5;
                const QImage expected = qtDecode(turned, quarter ? target.transposed() : target);
                ASSERT_FALSE(expected.isNull());
                EXPECT_EQ(loaderDecode(turned, target), expected) << "orientation " << orientation << ", " << script.size() << " scans";
            }
        }
    }
}

}  // namespace
}  // namespace qm::test
