// Camera colour spaces: a RAW file's preview and a camera JPEG that carry no
// profile, but whose EXIF names Adobe RGB, convert from Adobe RGB; a profile
// they carry wins; sRGB, uncalibrated without the "R03" index, or no EXIF
// leave the numbers as they are. Each is held against lcms2's conversion of
// the flat colour from a profile the test builds itself.
#include "decoder/colour/convert_colours.h"
#include "decoder/colour/exif_colour_space.h"
#include "decoder/colour/jpeg_colour_profile.h"
#include "decoder/colour/named_profiles.h"
#include "colour_checks.h"
#include "../dng_bytes.h"
#include "support/encode_by_tool.h"
#include "support/exif_bytes.h"
#include "support/test_profiles.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

constexpr QRgb kStored = qRgb(200, 50, 50);
constexpr int kSide = 64;

QByteArray flatJpeg(const QByteArray& icc = {}, const QByteArray& exif = {})
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(kStored);
    QByteArray jpeg = encoded(image, "jpeg");
    if (!icc.isEmpty()) jpeg = jpegWithIcc(jpeg, icc);
    return exif.isEmpty() ? jpeg : withExif(jpeg, exif);
}

// Each file decoded on sRGB and on a display profile, against lcms2's
// conversion from the profile it should be read in (empty: untagged, so
// unchanged on sRGB).
void expectConvertedFrom(const QByteArray& file, const QSize& target, const QByteArray& from)
{
    const Decoded onSrgb = decode(file, "", target);
    EXPECT_TRUE(near(onSrgb.own, kStored, 4)) << "stored";
    if (from.isEmpty()) EXPECT_EQ(onSrgb.converted, onSrgb.own) << "untagged: unchanged";
    else EXPECT_TRUE(near(onSrgb.converted, lcmsConverted(from, {}, onSrgb.own)));
    const QByteArray display = swappedRedGreenProfile();
    EXPECT_TRUE(near(decode(file, "", target, display).converted, lcmsConverted(from, display, onSrgb.own)))
        << "on the display profile";
}

constexpr quint16 kSrgb = 1, kAdobe = 2, kUncalibrated = 0xFFFF;

struct Case {
    const char* name;
    QByteArray (*ownProfile)();  // the preview's or the JPEG's embedded profile; null: none
    quint16 colourSpace;         // the file's EXIF (0: no tag)
    const char* interop;
    QByteArray (*readAs)();      // the profile the colours should be read in; null: untagged
};

QByteArray none() { return {}; }

TEST(CameraColours, RawPreviewsTakeTheirOwnProfileElseTheRawFilesColourSpace)
{
    const Case cases[] = {
        {"own profile wins", displayP3Profile, kUncalibrated, "R03", displayP3Profile},
        {"uncalibrated R03", nullptr, kUncalibrated, "R03", adobeRgbProfile},
        {"adobe rgb", nullptr, kAdobe, "", adobeRgbProfile},
        {"srgb", nullptr, kSrgb, "R98", nullptr},
        {"uncalibrated without index", nullptr, kUncalibrated, "", nullptr},
        {"uncalibrated R98", nullptr, kUncalibrated, "R98", nullptr},
        {"no exif", nullptr, 0, "", nullptr},
    };
    for (const Case& c : cases) {
        for (const QSize target : {QSize(), QSize(16, 16)}) {  // whole, and scaled in the DCT
            SCOPED_TRACE(std::string(c.name) + (target.isValid() ? " scaled" : ""));
            const QByteArray preview = flatJpeg(c.ownProfile ? c.ownProfile() : QByteArray());
            const QByteArray dng = DngBytes::with(preview, kSide, kSide, 1, DngExif{c.colourSpace, c.interop});
            expectConvertedFrom(dng, target, (c.readAs ? c.readAs : none)());
        }
    }
    SCOPED_TRACE("the preview's own EXIF");
    expectConvertedFrom(DngBytes::with(flatJpeg({}, exifColourSpace(kUncalibrated, "R03")), kSide, kSide),
                        {}, adobeRgbProfile());
}

TEST(CameraColours, JpegsWithoutAProfileTakeTheAdobeRgbTheirExifNames)
{
    const Case cases[] = {
        {"own profile wins", proPhotoProfile, kUncalibrated, "R03", proPhotoProfile},
        {"uncalibrated R03", nullptr, kUncalibrated, "R03", adobeRgbProfile},
        {"R03 without a colour space tag", nullptr, 0, "R03", adobeRgbProfile},
        {"adobe rgb", nullptr, kAdobe, "", adobeRgbProfile},
        {"srgb wins over a stale index", nullptr, kSrgb, "R03", nullptr},
        {"srgb", nullptr, kSrgb, "R98", nullptr},
        {"uncalibrated without index", nullptr, kUncalibrated, "", nullptr},
        {"uncalibrated R98", nullptr, kUncalibrated, "R98", nullptr},
    };
    for (const Case& c : cases) {
        for (const bool bigEndian : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (bigEndian ? " MM" : " II"));
            const QByteArray jpeg = flatJpeg(c.ownProfile ? c.ownProfile() : QByteArray(),
                                             exifColourSpace(c.colourSpace, c.interop, bigEndian));
            expectConvertedFrom(jpeg, {}, (c.readAs ? c.readAs : none)());
        }
    }
    // After a JFIF segment, as editors write it; and on the DCT-scaled path.
    QByteArray jfifFirst = flatJpeg();
    ASSERT_EQ(uchar(jfifFirst[3]), 0xE0);
    const qsizetype afterJfif = 4 + (uchar(jfifFirst[4]) << 8 | uchar(jfifFirst[5]));
    jfifFirst = jfifFirst.left(afterJfif) + withExif(QByteArray("\xFF\xD8", 2), exifColourSpace(kUncalibrated, "R03")).mid(2) +
                jfifFirst.mid(afterJfif);
    expectConvertedFrom(jfifFirst, {}, adobeRgbProfile());
    expectConvertedFrom(flatJpeg({}, exifColourSpace(kUncalibrated, "R03")), {16, 16}, adobeRgbProfile());
}

// The EXIF segment is found as every other segment is: past fill bytes and
// markers without a length before it, and in the same walk as the ICC chunks.
TEST(CameraColours, TheExifSegmentIsFoundPastFillBytes)
{
    const QByteArray exif = flatJpeg({}, exifColourSpace(kUncalibrated, "R03"));
    for (const QByteArray& before : {QByteArray("\xFF\xFF\xFF", 3), QByteArray("\xFF\xD0", 2)}) {
        const QByteArray jpeg = exif.left(2) + before + exif.mid(2);
        QBuffer buffer;
        buffer.setData(jpeg);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(jpegExifNamedSpace(&buffer, 0), NamedSpace::AdobeRgb) << before.toHex().toStdString();
        EXPECT_EQ(jpegColourProfile(&buffer, 0), namedProfile(NamedSpace::AdobeRgb));
        expectConvertedFrom(jpeg, {}, adobeRgbProfile());
    }
}

// The spaces a camera can name, built from their standard numbers, against
// profiles the test builds on its own.
TEST(NamedProfiles, ConvertAsTheStandardSpacesDo)
{
    const struct {
        NamedSpace space;
        QByteArray (*profile)();
    } spaces[] = {
        {NamedSpace::AdobeRgb, adobeRgbProfile},
        {NamedSpace::WideGamutRgb, wideGamutProfile},
        {NamedSpace::ProPhotoRgb, proPhotoProfile},
    };
    for (const auto& s : spaces) {
        for (const QRgb colour : {qRgb(200, 50, 50), qRgb(0, 200, 0), qRgb(20, 40, 230), qRgb(128, 128, 128)}) {
            SCOPED_TRACE(int(s.space));
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(colour);
            ColourSource source;
            source.icc = namedProfile(s.space);
            EXPECT_TRUE(near(centre(toTargetColours(image, source, {})), lcmsConverted(s.profile(), {}, colour), 1));
        }
    }
}

TEST(ExifColourSpace, TruncatedOrCraftedBlocksNameNoColourSpace)
{
    for (const bool bigEndian : {true, false}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        const QByteArray adobe = exifColourSpace(kUncalibrated, "R03", bigEndian);
        ASSERT_EQ(exifNamedSpace(adobe), NamedSpace::AdobeRgb);
        // Every cut short of the index itself.
        for (qsizetype length = 0; length < adobe.size() - 4; ++length)
            EXPECT_EQ(exifNamedSpace(adobe.left(length)), std::nullopt) << length;
        const auto patched = [&](qsizetype at, quint32 value) {
            QByteArray bytes = adobe;
            for (int i = 0; i < 4; ++i) bytes[at + i] = char(value >> (8 * (bigEndian ? 3 - i : i)) & 0xFF);
            return bytes;
        };
        constexpr qsizetype kFirstDirectory = 4, kExifPointer = 8 + 2 + 8, kInteropPointer = 26 + 2 + 12 + 8;
        for (const QByteArray& crafted : {
                 patched(kFirstDirectory, 0xFFFFFFF0), patched(kFirstDirectory, 0), patched(kFirstDirectory, 4),
                 patched(kExifPointer, 0x7FFFFFFF), patched(kExifPointer, quint32(adobe.size()) - 2),
                 patched(kInteropPointer, 0xFFFFFFFF), patched(kInteropPointer, quint32(adobe.size()) - 6),
                 patched(8, bigEndian ? 0xFFFF0000 : 0x0000FFFF),  // 65535 entries in the first directory
             })
            EXPECT_EQ(exifNamedSpace(crafted), std::nullopt);
    }
    EXPECT_EQ(exifNamedSpace(QByteArray("MM\0*\0\0\0\x08\0", 9)), std::nullopt);
    // An EXIF segment that runs past the end of the file: no colour space, and no crash.
    QByteArray cut = flatJpeg({}, exifColourSpace(kUncalibrated, "R03"));
    cut.truncate(40);
    QBuffer buffer(&cut);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(jpegExifNamedSpace(&buffer, 0), std::nullopt);
    EXPECT_EQ(buffer.pos(), 0);
}

}  // namespace
}  // namespace qm::test
