// CMYK JPEGs through their CMYK profile: flat inks written by libjpeg as plain
// CMYK, as Adobe's inverted CMYK and as Adobe's YCCK, decoded at full size, DCT
// scaled and turned, held against lcms2's own conversion of the inks decoded.
// Without a usable CMYK profile a CMYK JPEG shows what Qt's reader makes of it.
#include "../jpeg/progressive_jpeg.h"
#include "decoder/colour/cmyk_colours.h"
#include "decoder/colour/convert_colours.h"
#include "decoder/decode_picture.h"
#include "support/jpeg_bytes.h"
#include "support/near_colour.h"
#include "support/test_profiles.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <array>

namespace qm::test {
namespace {

using Ink = std::array<uchar, 4>;

// Two halves, left and right, each one flat ink, in kCmykFormat.
QImage inks(const QSize& size, const Ink& left, const Ink& right)
{
    QImage image(size, kCmykFormat);
    for (int y = 0; y < size.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x)
            std::copy_n((x < size.width() / 2 ? left : right).data(), 4, row + qsizetype(x) * 4);
    }
    return image;
}

QImage decoded(const QByteArray& file, const QSize& target, const QByteArray& display = {})
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return decodePicture(&buffer, target, "jpg", ColourTarget{display});
}

// The inks as the decoder holds them before converting, at a point of the picture.
Ink ownInk(const QByteArray& file, const QSize& target, QPoint at, ColourSource* source)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    const QImage own = decodePictureInOwnColours(&buffer, target, "jpg", source);
    if (own.format() != kCmykFormat) return {};
    const uchar* pixel = own.constScanLine(at.y()) + qsizetype(at.x()) * 4;
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// What Qt's reader shows of the file, in the colours the rest of the path gives it.
QImage asQtShowsIt(const QByteArray& file, const QSize& target, const QByteArray& icc)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (target.isValid() && (stored.width() > target.width() || stored.height() > target.height()))
        reader.setScaledSize(target);
    ColourSource source;
    source.icc = icc;
    return toTargetColours(reader.read(), source, {});
}

::testing::AssertionResult nearInk(const Ink& got, const Ink& want)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(got[size_t(i)] - want[size_t(i)]) > 3)
            return ::testing::AssertionFailure()
                   << "ink " << i << ": got " << int(got[size_t(i)]) << ", want " << int(want[size_t(i)]);
    return ::testing::AssertionSuccess();
}

struct Layout {
    const char* name;
    InkFile kind;
};

const Layout kLayouts[] = {
    {"plain-cmyk", InkFile::Plain}, {"adobe-cmyk", InkFile::Adobe}, {"adobe-ycck", InkFile::AdobeYcck}};

// Paper, each ink alone, a mix and full black; left and right halves.
const Ink kInks[][2] = {
    {{0, 0, 0, 0}, {255, 0, 0, 0}},
    {{0, 255, 0, 0}, {0, 0, 255, 0}},
    {{20, 200, 40, 30}, {0, 0, 0, 255}},
};

struct Shape {
    const char* name;
    QSize stored;
    int orientation;  // EXIF; 1: as stored
    QSize target;     // what the preview asks for
    QSize shown;      // what comes out
    bool leftOnTop;   // a quarter turn puts the left half on top
};

const Shape kShapes[] = {
    {"full-size", {128, 64}, 1, {}, {128, 64}, false},
    {"dct-scaled", {512, 256}, 1, {100, 60}, {100, 60}, false},
    {"dct-scaled-exactly", {512, 256}, 1, {128, 64}, {128, 64}, false},
    {"quarter-turn", {128, 64}, 6, {}, {64, 128}, true},
    {"quarter-turn-dct-scaled", {512, 256}, 6, {40, 90}, {40, 90}, true},
};

TEST(CmykJpeg, InksConvertThroughTheirProfileToSrgbAndToTheDisplay)
{
    const QByteArray cmyk = cmykProfile();
    const QByteArray display = displayP3Profile();
    for (const Layout& layout : kLayouts) {
        for (const Shape& shape : kShapes) {
            for (const auto& pair : kInks) {
                SCOPED_TRACE(std::string(layout.name) + " " + shape.name + " ink " +
                             std::to_string(&pair - kInks));
                QByteArray file = encodeInkJpeg(inks(shape.stored, pair[0], pair[1]), layout.kind);
                if (shape.orientation != 1) file = withExifOrientation(file, shape.orientation);
                file = jpegWithIcc(file, cmyk, 20000);
                const QImage onSrgb = decoded(file, shape.target);
                const QImage onDisplay = decoded(file, shape.target, display);
                ASSERT_EQ(onSrgb.size(), shape.shown);
                ASSERT_EQ(onDisplay.size(), shape.shown);
                const QSize own = shape.orientation == 1 ? shape.shown : shape.shown.transposed();
                for (int half = 0; half < 2; ++half) {
                    // Points well inside each half, away from the seam's ringing.
                    const QPoint inOwn(half == 0 ? own.width() / 4 : own.width() * 3 / 4, own.height() / 2);
                    const QPoint shown = shape.leftOnTop ? QPoint(shape.shown.width() / 2, inOwn.x()) : inOwn;
                    ColourSource source;
                    const Ink got = ownInk(file, shape.target, shown, &source);
                    const bool inverted = layout.kind != InkFile::Plain;
                    EXPECT_EQ(source.pixels,
                              inverted ? ColourSource::Pixels::InvertedCmyk : ColourSource::Pixels::Cmyk);
                    Ink stored = pair[half];
                    if (inverted)
                        for (uchar& v : stored) v = uchar(255 - v);
                    EXPECT_TRUE(nearInk(got, stored)) << "half " << half;
                    EXPECT_TRUE(near(onSrgb.pixel(shown), lcmsConvertedInk(cmyk, {}, got.data(), inverted)))
                        << "half " << half;
                    EXPECT_TRUE(
                        near(onDisplay.pixel(shown), lcmsConvertedInk(cmyk, display, got.data(), inverted)))
                        << "half " << half << " on the display profile";
                }
            }
        }
    }
}

// The profile's inks are not the usual ones: what a naive formula makes of
// cyan (no red) this profile shows as no blue.
TEST(CmykJpeg, ShowsTheProfilesColourNotTheNaiveOne)
{
    const QByteArray file = jpegWithIcc(
        encodeInkJpeg(inks({64, 64}, {255, 0, 0, 0}, {255, 0, 0, 0}), InkFile::Adobe), cmykProfile());
    EXPECT_TRUE(near(decoded(file, {}).pixel(32, 32), qRgb(255, 255, 0), 8));
    EXPECT_TRUE(near(asQtShowsIt(file, {}, {}).pixel(32, 32), qRgb(0, 255, 255), 8)) << "Qt's own formula";
}

// A CMYK profile whose AToB0 table is overwritten: its header is fine, lcms2 refuses the conversion.
QByteArray withBrokenTable(QByteArray icc)
{
    const auto at32 = [&](qsizetype at) {
        return qsizetype(uchar(icc[at])) << 24 | uchar(icc[at + 1]) << 16 | uchar(icc[at + 2]) << 8 |
               uchar(icc[at + 3]);
    };
    for (qsizetype tag = 0; tag < at32(128); ++tag) {
        const qsizetype entry = 132 + tag * 12;
        if (icc.mid(entry, 4) != "A2B0") continue;
        for (qsizetype i = 8; i < at32(entry + 8); ++i) icc[at32(entry + 4) + i] = char(0xEE);
    }
    return icc;
}

TEST(CmykJpeg, WithoutAUsableCmykProfileShowsWhatQtsReaderShows)
{
    const QByteArray cmyk = cmykProfile();
    const struct {
        const char* name;
        QByteArray icc;
    } profiles[] = {
        {"none", {}},
        {"rgb", adobeRgbProfile()},
        {"cut-off", cmyk.left(cmyk.size() / 2)},
        {"broken-table", withBrokenTable(cmyk)},
        {"device-link", inkLimitingLinkProfile()},
    };
    EXPECT_FALSE(convertsFromCmyk(withBrokenTable(cmyk)));
    EXPECT_TRUE(convertsFromCmyk(cmyk));
    const QImage ink = inks({256, 128}, {10, 200, 30, 0}, {0, 60, 255, 40});
    for (const auto& profile : profiles) {
        for (const Layout& layout : kLayouts) {
            for (const QSize& target : {QSize(), QSize(64, 32)}) {
                SCOPED_TRACE(std::string(profile.name) + " " + layout.name + " " +
                             std::to_string(target.width()));
                const QByteArray plain = encodeInkJpeg(ink, layout.kind);
                const QByteArray file = profile.icc.isEmpty() ? plain : jpegWithIcc(plain, profile.icc);
                const QImage want = asQtShowsIt(file, target, profile.icc);
                ASSERT_FALSE(want.isNull());
                EXPECT_EQ(decoded(file, target).convertToFormat(QImage::Format_RGB32),
                          want.convertToFormat(QImage::Format_RGB32));
            }
        }
    }
}

TEST(CmykJpeg, TruncatedFilesAreShownAsFarAsTheyGoOrAsQtShowsThem)
{
    const QByteArray cmyk = cmykProfile();
    const Ink cyan{255, 0, 0, 0};
    const QByteArray file = jpegWithIcc(encodeInkJpeg(inks({256, 256}, cyan, cyan), InkFile::Adobe), cmyk);
    // Cut in the scan: the rows that arrived are converted.
    const qsizetype scan = file.indexOf("\xFF\xDA");
    ASSERT_GT(scan, cmyk.size());
    const QImage cut = decoded(file.left(scan + (file.size() - scan) / 2), {});
    ASSERT_EQ(cut.size(), QSize(256, 256));
    EXPECT_TRUE(near(cut.pixel(128, 8), lcmsConvertedInk(cmyk, {}, cyan.data()), 3));
    // Cut in the profile, or in the frame header after it: Qt's reader has the last word.
    const qsizetype frame = file.indexOf("\xFF\xC0");
    ASSERT_GT(frame, cmyk.size());
    for (const qsizetype length : {qsizetype(cmyk.size() / 2), frame + 6}) {
        const QByteArray head = file.left(length);
        EXPECT_EQ(decoded(head, {}), asQtShowsIt(head, {}, {})) << length;
    }
}

}  // namespace
}  // namespace qm::test
