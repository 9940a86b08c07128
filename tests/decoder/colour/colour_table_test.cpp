// Pictures in their own colours: flat-colour files of every format, each tagged
// in the way that format tags its colours, decoded to sRGB or to a display
// profile and held against lcms2's own conversion of the colour they store.
// Untagged pictures keep their numbers on sRGB; hostile profiles change nothing.
#include "decoder/colour/convert_colours.h"
#include "decoder/colour/jpeg_icc.h"
#include "decoder/decode_picture.h"
#include "colour_checks.h"
#include "../jpeg/progressive_jpeg.h"
#include "support/encode_by_tool.h"
#include "support/test_profiles.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>

#include <lcms2.h>

#include <gtest/gtest.h>

#include <functional>

namespace qm::test {
namespace {

constexpr int kSide = 256;

QImage flat(QRgb colour, const QByteArray& icc = {})
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(colour);
    if (!icc.isEmpty()) image.setColorSpace(QColorSpace::fromIccProfile(icc));
    return image;
}

QByteArray pngFor(QRgb colour, const QByteArray& icc) { return encoded(flat(colour, icc), "png"); }

struct Format {
    const char* name;
    const char* suffix;
    QSize target;  // what the preview asks for
    std::function<QByteArray(QRgb, const QByteArray& icc)> make;
};

const Format kFormats[] = {
    {"jpeg", "jpg", {}, [](QRgb c, const QByteArray& icc) { return encoded(flat(c, icc), "jpeg"); }},
    {"jpeg-dct-scaled", "jpg", {64, 64}, [](QRgb c, const QByteArray& icc) { return encoded(flat(c, icc), "jpeg"); }},
    {"jpeg-progressive-dc", "jpg", {32, 32},
     [](QRgb c, const QByteArray& icc) {
         const QByteArray jpeg = encodeJpeg(flat(c), Sampling::Yuv444, defaultScript(Sampling::Yuv444));
         return icc.isEmpty() ? jpeg : jpegWithIcc(jpeg, icc, 200);
     }},
    {"png", "png", {}, pngFor},
    {"tiff", "tif", {}, [](QRgb c, const QByteArray& icc) { return encoded(flat(c, icc), "tiff"); }},
    {"webp", "webp", {}, [](QRgb c, const QByteArray& icc) {
         QImage image = flat(c, icc);
         QByteArray bytes;
         QBuffer buffer(&bytes);
         buffer.open(QIODevice::WriteOnly);
         QImageWriter writer(&buffer, "webp");
         writer.setQuality(100);  // lossless
         writer.write(image);
         return bytes;
     }},
    {"heic", "heic", {}, [](QRgb c, const QByteArray& icc) {
         return byTool(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("95")}, pngFor(c, icc), "png", "heic");
     }},
    {"avif-icc", "avif", {}, [](QRgb c, const QByteArray& icc) {
         return byTool(QStringLiteral("avifenc"), {QStringLiteral("-l")}, pngFor(c, icc), "png", "avif");
     }},
    {"jxl", "jxl", {}, [](QRgb c, const QByteArray& icc) {
         return byTool(QStringLiteral("cjxl"), {QStringLiteral("-d"), QStringLiteral("0")}, pngFor(c, icc), "png", "jxl");
     }},
};

struct Tagging {
    const char* name;
    QByteArray (*profile)();
    QRgb colour;
};

const Tagging kTaggings[] = {
    {"swapped-red-green", swappedRedGreenProfile, qRgb(255, 0, 0)},
    {"adobe-rgb", adobeRgbProfile, qRgb(200, 50, 50)},
    {"prophoto", proPhotoProfile, qRgb(0, 200, 0)},
    {"display-p3", displayP3Profile, qRgb(230, 60, 40)},
};

TEST(ColourTable, EveryFormatConvertsFromItsEmbeddedProfileToSrgbAndToTheDisplay)
{
    const QByteArray display = displayP3Profile();
    for (const Format& format : kFormats) {
        for (const Tagging& tagging : kTaggings) {
            SCOPED_TRACE(std::string(format.name) + " " + tagging.name);
            const QByteArray icc = tagging.profile();
            const QByteArray file = format.make(tagging.colour, icc);
            ASSERT_FALSE(file.isEmpty());
            const Decoded onSrgb = decode(file, format.suffix, format.target);
            EXPECT_TRUE(near(onSrgb.own, tagging.colour, 4)) << "stored";
            EXPECT_TRUE(near(onSrgb.converted, lcmsConverted(icc, {}, onSrgb.own)));
            EXPECT_TRUE(near(decode(file, format.suffix, format.target, display).converted,
                             lcmsConverted(icc, display, onSrgb.own)))
                << "on the display profile";
        }
    }
}

// The numbers other viewers show for these files, worked out once by hand.
TEST(ColourTable, ConvertedColoursAreTheOnesOtherViewersShow)
{
    struct Case {
        QByteArray (*profile)();
        QRgb stored, shown;
    } cases[] = {
        {swappedRedGreenProfile, qRgb(255, 0, 0), qRgb(0, 255, 0)},
        {proPhotoProfile, qRgb(0, 200, 0), qRgb(0, 230, 0)},
        {adobeRgbProfile, qRgb(200, 50, 50), qRgb(232, 46, 46)},
    };
    for (const Case& c : cases) EXPECT_TRUE(near(decode(pngFor(c.stored, c.profile()), "png", {}).converted, c.shown, 3));
}

TEST(ColourTable, AvifNclxBoxesConvertFromTheirPrimariesAndTransfer)
{
    const auto avif = [](QRgb colour, const char* cicp) {
        return byTool(QStringLiteral("avifenc"), {QStringLiteral("-l"), QStringLiteral("--cicp"), QLatin1String(cicp)},
                      pngFor(colour, {}), "png", "avif");
    };
    // Display P3: as other viewers show it.
    EXPECT_TRUE(near(decode(avif(qRgb(230, 60, 40), "12/13/0"), "avif", {}).converted, qRgb(250, 31, 14), 3));
    // BT.2020 with a linear transfer: its white stays white, its mid grey brightens as linear light does.
    const Decoded linear = decode(avif(qRgb(55, 55, 55), "9/8/0"), "avif", {});
    EXPECT_TRUE(near(linear.converted, qRgb(130, 130, 130), 3));
    // PQ: the reference white (203 cd/m², code 148) becomes white, brighter clips, dark stays dark.
    EXPECT_TRUE(near(decode(avif(qRgb(148, 148, 148), "9/16/0"), "avif", {}).converted, qRgb(255, 255, 255), 4));
    EXPECT_TRUE(near(decode(avif(qRgb(230, 230, 230), "9/16/0"), "avif", {}).converted, qRgb(255, 255, 255), 0));
    EXPECT_LT(qRed(decode(avif(qRgb(60, 60, 60), "9/16/0"), "avif", {}).converted), 60);
    // HLG: its 75 % signal (191) is the reference white.
    EXPECT_TRUE(near(decode(avif(qRgb(191, 191, 191), "9/18/0"), "avif", {}).converted, qRgb(255, 255, 255), 4));
    // sRGB codes are untagged: the numbers stay.
    EXPECT_EQ(decode(avif(qRgb(230, 60, 40), "1/13/0"), "avif", {}).converted, qRgb(230, 60, 40));
}

TEST(ColourTable, UntaggedPicturesKeepTheirNumbersOnSrgbAndConvertOnADisplayProfile)
{
    QImage noisy = photoLike(kSide, kSide);
    const QByteArray png = encoded(noisy, "png");
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(decodePicture(&buffer, {}, "png").convertToFormat(QImage::Format_RGB32),
              noisy.convertToFormat(QImage::Format_RGB32));
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        const QByteArray file = format.make(qRgb(255, 0, 0), {});
        const Decoded untagged = decode(file, format.suffix, format.target);
        EXPECT_EQ(untagged.converted, untagged.own);
        EXPECT_TRUE(near(decode(file, format.suffix, format.target, swappedRedGreenProfile()).converted,
                         lcmsConverted({}, swappedRedGreenProfile(), untagged.own)));
    }
}

TEST(ColourTable, GreyProfilesConvertGreyPictures)
{
    QImage grey(kSide, kSide, QImage::Format_Grayscale8);
    grey.fill(qRgb(100, 100, 100));
    grey.setColorSpace(QColorSpace::fromIccProfile(grayProfile()));
    const QByteArray jpeg = jpegWithIcc(encoded(grey, "jpeg"), grayProfile(), 1000);
    const Decoded decoded = decode(jpeg, "jpg", {});
    EXPECT_TRUE(near(decoded.converted, lcmsConverted(grayProfile(), {}, decoded.own)));
    EXPECT_NE(decoded.converted, decoded.own);
}

TEST(JpegIccProfile, JoinsChunksInSequenceOrderAndRefusesInconsistentOnes)
{
    const QByteArray icc = adobeRgbProfile();
    const QByteArray jpeg = encoded(flat(qRgb(1, 2, 3)), "jpeg");
    const auto read = [](const QByteArray& bytes) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(5);
        QByteArray profile = jpegIccProfile(&buffer, 0);
        EXPECT_EQ(buffer.pos(), 5);
        return profile;
    };
    EXPECT_EQ(read(jpegWithIcc(jpeg, icc, 100)), icc);
    EXPECT_EQ(read(jpeg), QByteArray());
    QByteArray missing = jpegWithIcc(jpeg, icc, 100);
    missing.remove(2, 4 + 14 + 100);  // the last chunk's segment
    EXPECT_EQ(read(missing), QByteArray());
    EXPECT_EQ(read(jpegWithIcc(jpegWithIcc(jpeg, icc, 100), icc, 100)), QByteArray()) << "a chunk twice";
}

TEST(HostileProfiles, LeaveThePictureAsItIs)
{
    const QImage picture = photoLike(64, 64).convertToFormat(QImage::Format_RGB32);
    const QByteArray adobe = adobeRgbProfile();
    QByteArray lying = adobe;
    lying[3] = char(0x7F);  // a declared size far past the end
    QByteArray tagCount = adobe;
    tagCount[128] = tagCount[129] = tagCount[130] = tagCount[131] = char(0xFF);
    cmsHPROFILE link = cmsCreateInkLimitingDeviceLink(cmsSigCmykData, 300);
    cmsUInt32Number bytes = 0;
    cmsSaveProfileToMem(link, nullptr, &bytes);
    QByteArray deviceLink(qsizetype(bytes), '\0');
    cmsSaveProfileToMem(link, deviceLink.data(), &bytes);
    cmsCloseProfile(link);
    const QByteArray hostile[] = {
        adobe.left(adobe.size() / 2), lying, tagCount, QByteArray(4096, 'x'), QByteArray(9 << 20, '\0'), deviceLink,
    };
    for (const QByteArray& icc : hostile) {
        ColourSource source;
        source.icc = icc;
        EXPECT_EQ(toTargetColours(picture, source, {}), picture) << icc.size();
        ColourTarget display{icc};
        EXPECT_EQ(toTargetColours(picture, {}, display), picture) << "as the display's " << icc.size();
    }
}

}  // namespace
}  // namespace qm::test
