// Pictures in their own colours: flat-colour files of every format, each tagged
// in the way that format tags its colours, decoded to sRGB or to a display
// profile and held against lcms2's own conversion of the colour they store.
// Untagged pictures keep their numbers on sRGB; hostile profiles change nothing.
#include "decoder/colour/convert_colours.h"
#include "decoder/colour/file_colours.h"
#include "decoder/colour/jpeg_icc.h"
#include "decoder/colour/profile_limits.h"
#include "decoder/decode_picture.h"
#include "colour_checks.h"
#include "../jpeg/progressive_jpeg.h"
#include "support/colour_files.h"
#include "support/encode_by_tool.h"
#include "support/near_colour.h"
#include "support/test_profiles.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>

#include <lcms2.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace qm::test {
namespace {

// Divides evenly by the scaled targets below: 64 asks for a quarter of the size and 32 for an
// eighth, where each 8x8 block of a JPEG comes down to one pixel.
constexpr int kSide = 256;

// The profile with zeros after its tags, to the size given, which its header then declares.
QByteArray padded(const QByteArray& icc, qint64 bytes)
{
    // Expects bytes to be at least the size of icc and to fit in 32 bits. The zeros go at the very
    // end, so the offsets in the tag table still point at the same data and the profile means what
    // it did before.
    QByteArray big = icc + QByteArray(qsizetype(bytes) - icc.size(), '\0');
    const auto size = quint32(bytes);
    // An ICC header opens with the profile's size, big-endian. For 10 MiB, 0x00A00000, the loop
    // writes 00 A0 00 00.
    for (int i = 0; i < 4; ++i) big[i] = char(size >> (24 - 8 * i));
    return big;
}

// A flat picture whose pixels hold exactly the colour given. An empty icc leaves it untagged.
QImage flat(QRgb colour, const QByteArray& icc = {})
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(colour);
    // Setting the colour space only tags the image and converts no pixel, so the writer stores the
    // number as given along with the profile. It works only for profiles Qt can parse; table-based
    // ones are put into finished files by other helpers.
    if (!icc.isEmpty()) image.setColorSpace(QColorSpace::fromIccProfile(icc));
    return image;
}

QByteArray pngFor(QRgb colour, const QByteArray& icc) { return encoded(flat(colour, icc), "png"); }

QByteArray losslessWebp(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(100);  // lossless
    writer.write(image);
    return bytes;
}

// One way of getting a colour and its profile into a file. An empty icc passed to make asks for an
// untagged file, which the test of untagged pictures relies on.
struct Format {
    const char* name;
    const char* suffix;
    QSize target;  // what the preview asks for
    std::function<QByteArray(QRgb, const QByteArray& icc)> make;
};

// Both the tagged and the untagged test run over this table, so a format added here is checked for
// its embedded profile, for keeping its numbers on sRGB and for conversion to a display.
const Format kFormats[] = {
    {"jpeg", "jpg", {}, [](QRgb c, const QByteArray& icc) { return encoded(flat(c, icc), "jpeg"); }},
    {"jpeg-dct-scaled", "jpg", {64, 64}, [](QRgb c, const QByteArray& icc) { return encoded(flat(c, icc), "jpeg"); }},
    {"jpeg-progressive-dc", "jpg", {32, 32},
     [](QRgb c, const QByteArray& icc) {
         // The encoder is given only pixels and a scan script, so the profile is inserted into the
         // finished file. Chunks of 200 bytes spread it over several segments, which the reader
         // has to join.
         const QByteArray jpeg = encodeJpeg(flat(c), Sampling::Yuv444, defaultScript(Sampling::Yuv444));
         return icc.isEmpty() ? jpeg : jpegWithIcc(jpeg, icc, 200);
     }},
    {"png", "png", {}, pngFor},
    {"tiff", "tif", {}, [](QRgb c, const QByteArray& icc) { return encoded(flat(c, icc), "tiff"); }},
    {"webp", "webp", {}, [](QRgb c, const QByteArray& icc) { return losslessWebp(flat(c, icc)); }},
    {"heic", "heic", {}, [](QRgb c, const QByteArray& icc) {
         // The tool takes a PNG, so the profile reaches the HEIC by way of the PNG's own tag.
         // Quality 95 is lossy, one reason why the stored colour is compared with a tolerance.
         return byTool(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("95")}, pngFor(c, icc), "png", "heic");
     }},
    {"avif-icc", "avif", {}, [](QRgb c, const QByteArray& icc) {
         return byTool(QStringLiteral("avifenc"), {QStringLiteral("-l")}, pngFor(c, icc), "png", "avif");
     }},
    {"jxl", "jxl", {}, [](QRgb c, const QByteArray& icc) {
         return byTool(QStringLiteral("cjxl"), {QStringLiteral("-d"), QStringLiteral("0")}, pngFor(c, icc), "png", "jxl");
     }},
};

// A profile and a colour that looks clearly different once converted from it. The profile is held
// as a function, so it is built when the test runs and not during static initialisation.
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

// For each format and profile, the decoder's result is compared with what lcms2 makes of the same
// number, first on sRGB and then on a display profile.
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
            // The expected value starts from the decoded number, not from tagging.colour. A lossy
            // format may be off by a few steps, and that error must not count against the
            // conversion. The empty second argument stands for sRGB.
            EXPECT_TRUE(near(onSrgb.converted, lcmsConverted(icc, {}, onSrgb.own)));
            // The number from the first decode serves here as well, because a picture in its own
            // colours does not depend on the display it is shown on.
            EXPECT_TRUE(near(decode(file, format.suffix, format.target, display).converted,
                             lcmsConverted(icc, display, onSrgb.own)))
                << "on the display profile";
        }
    }
}

// The numbers other viewers show for these files, worked out once by hand.
TEST(ColourTable, ConvertedColoursAreTheOnesOtherViewersShow)
{
    // Fixed numbers keep this test independent of lcms2, which supplies the expected values
    // elsewhere. For Adobe RGB, green 50 is (50/255)^2.2 = 0.028 in linear light. The two spaces
    // share their red and blue primaries, so green stays 0.028 in sRGB, which encodes to 46. Red
    // 200 comes to 0.81 and encodes to 232.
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
    // The PNG handed to the tool is untagged, so the codes given here are the only description of
    // the colours in the AVIF. They are read as primaries/transfer/matrix, and lossless coding
    // keeps the stored numbers exact.
    const auto avif = [](QRgb colour, const char* cicp) {
        return byTool(QStringLiteral("avifenc"), {QStringLiteral("-l"), QStringLiteral("--cicp"), QLatin1String(cicp)},
                      pngFor(colour, {}), "png", "avif");
    };
    // Display P3: as other viewers show it.
    EXPECT_TRUE(near(decode(avif(qRgb(230, 60, 40), "12/13/0"), "avif", {}).converted, qRgb(250, 31, 14), 3));
    // BT.2020 with a linear transfer: its white stays white, its mid grey brightens as linear light does.
    const Decoded linear = decode(avif(qRgb(55, 55, 55), "9/8/0"), "avif", {});
    // A grey has equal channels, so the primaries do not move it and only the curve counts. 55/255
    // = 0.216 is already linear light, and sRGB encodes that as about 128, within the tolerance of
    // 130.
    EXPECT_TRUE(near(linear.converted, qRgb(130, 130, 130), 3));
    // PQ: the reference white (203 cd/m², code 148) is past the roll-off's knee, the peak (1000 cd/m²
    // unless the file says otherwise) and brighter become white, dark stays dark.
    EXPECT_TRUE(near(decode(avif(qRgb(148, 148, 148), "9/16/0"), "avif", {}).converted, qRgb(229, 229, 229), 4));
    // Code 230 is 0.90 of full scale, roughly 4000 cd/m² in PQ and far above the peak. It has to
    // end at exact white, hence a tolerance of 0.
    EXPECT_TRUE(near(decode(avif(qRgb(230, 230, 230), "9/16/0"), "avif", {}).converted, qRgb(255, 255, 255), 0));
    // Code 60 is about 4 cd/m², which is some 2 % of the reference white. Only an upper bound is
    // checked, and red is enough for a grey.
    EXPECT_LT(qRed(decode(avif(qRgb(60, 60, 60), "9/16/0"), "avif", {}).converted), 60);
    // HLG: its 75 % signal (191) is the reference white.
    EXPECT_TRUE(near(decode(avif(qRgb(191, 191, 191), "9/18/0"), "avif", {}).converted, qRgb(255, 255, 255), 4));
    // sRGB codes are untagged: the numbers stay.
    EXPECT_EQ(decode(avif(qRgb(230, 60, 40), "1/13/0"), "avif", {}).converted, qRgb(230, 60, 40));
}

TEST(ColourTable, UntaggedPicturesKeepTheirNumbersOnSrgbAndConvertOnADisplayProfile)
{
    // A picture with varied pixels, compared as a whole, shows a change at any place or value. The
    // flat files below are checked at their centre pixel only.
    QImage noisy = photoLike(kSide, kSide);
    const QByteArray png = encoded(noisy, "png");
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    // QImage's comparison also looks at the pixel format, so both sides are brought to RGB32
    // before being compared.
    EXPECT_EQ(decodePicture(&buffer, {}, "png").convertToFormat(QImage::Format_RGB32),
              noisy.convertToFormat(QImage::Format_RGB32));
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        const QByteArray file = format.make(qRgb(255, 0, 0), {});
        const Decoded untagged = decode(file, format.suffix, format.target);
        // Compared without tolerance: an untagged picture on sRGB must not pass through a
        // conversion that could round its numbers. It is held against the decoded number because a
        // lossy format need not return exactly 255, 0, 0.
        EXPECT_EQ(untagged.converted, untagged.own);
        // With a display profile given, an untagged picture counts as sRGB. The empty first
        // argument asks lcms2 for that same reading.
        EXPECT_TRUE(near(decode(file, format.suffix, format.target, swappedRedGreenProfile()).converted,
                         lcmsConverted({}, swappedRedGreenProfile(), untagged.own)));
    }
}

TEST(ColourTable, GreyProfilesConvertGreyPictures)
{
    QImage grey(kSide, kSide, QImage::Format_Grayscale8);
    // fill takes a raw pixel value here, and an 8-bit image uses only its lowest byte: 0xFF646464
    // stores 0x64, which is 100.
    grey.fill(qRgb(100, 100, 100));
    grey.setColorSpace(QColorSpace::fromIccProfile(grayProfile()));
    const QByteArray jpeg = jpegWithIcc(encoded(grey, "jpeg"), grayProfile(), 1000);
    const Decoded decoded = decode(jpeg, "jpg", {});
    EXPECT_TRUE(near(decoded.converted, lcmsConverted(grayProfile(), {}, decoded.own)));
    // Guards against the check above passing for a picture that was never converted, should the
    // two colours lie close together.
    EXPECT_NE(decoded.converted, decoded.own);
}

TEST(JpegIccProfile, JoinsChunksInSequenceOrderAndRefusesInconsistentOnes)
{
    const QByteArray icc = adobeRgbProfile();
    const QByteArray jpeg = encoded(flat(qRgb(1, 2, 3)), "jpeg");
    // Reads the profile with the device standing at 5 while the file begins at offset 0. The
    // reader therefore has to go by the offset it is passed and put the device back where it was.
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
    // Offset 2 is just past the start-of-image marker. Of the bytes removed, 4 are a segment's
    // marker and length, 14 the ICC identifier with its zero, the sequence number and the chunk
    // count, and 100 the chunk size asked for above.
    missing.remove(2, 4 + 14 + 100);  // the last chunk's segment
    EXPECT_EQ(read(missing), QByteArray());
    // Embedding the profile twice repeats each sequence number. The reader must then give no
    // profile at all, not settle for the first complete set.
    EXPECT_EQ(read(jpegWithIcc(jpegWithIcc(jpeg, icc, 100), icc, 100)), QByteArray()) << "a chunk twice";
}

TEST(HostileProfiles, LeaveThePictureAsItIs)
{
    const QImage picture = photoLike(64, 64).convertToFormat(QImage::Format_RGB32);
    const QByteArray adobe = adobeRgbProfile();
    QByteArray lying = adobe;
    lying[3] = char(0x7F);  // a declared size far past the end
    QByteArray tagCount = adobe;
    // The tag count follows the 128-byte header. Set to 0xFFFFFFFF, it promises far more entries
    // than the data holds, so a reader that trusted it would run past the end.
    tagCount[128] = tagCount[129] = tagCount[130] = tagCount[131] = char(0xFF);
    // A device link is a well-formed profile, but it leads from device values to device values
    // with no standard space in between. It can therefore describe neither a picture's colours nor
    // a display.
    cmsHPROFILE link = cmsCreateInkLimitingDeviceLink(cmsSigCmykData, 300);
    cmsUInt32Number bytes = 0;
    // The first call, with no memory given, only reports the size needed; the second fills the
    // array. The handle belongs to this test and is closed once the bytes are out.
    cmsSaveProfileToMem(link, nullptr, &bytes);
    QByteArray deviceLink(qsizetype(bytes), '\0');
    cmsSaveProfileToMem(link, deviceLink.data(), &bytes);
    cmsCloseProfile(link);
    // The padded entry would be a good profile but for its size, one byte over the largest
    // accepted, so it tests that limit alone.
    const QByteArray hostile[] = {
        adobe.left(adobe.size() / 2), lying, tagCount, QByteArray(4096, 'x'), padded(adobe, kLargestProfileBytes + 1),
        deviceLink,
    };
    for (const QByteArray& icc : hostile) {
        ColourSource source;
        source.icc = icc;
        // Each profile is tried as the picture's own and then as the display's. In both roles the
        // whole picture must come back equal, pixel for pixel.
        EXPECT_EQ(toTargetColours(picture, source, {}), picture) << icc.size();
        ColourTarget display{icc};
        EXPECT_EQ(toTargetColours(picture, {}, display), picture) << "as the display's " << icc.size();
    }
}

// Printer and camera profiles with large tables pass 8 MiB: a 10 MiB one is taken from every reader and as
// the display's.
TEST(LargeProfiles, AreTakenFromEveryReaderAndAsTheDisplays)
{
    // In a JPEG, 10 MiB needs at least 161 segments, as one holds at most 65519 profile bytes.
    // That still fits the one-byte chunk count, whose limit is 255.
    const QByteArray big = padded(adobeRgbProfile(), qint64{10} << 20);
    const QRgb stored = qRgb(200, 50, 50);
    const QImage plainImage = flat(stored);
    const struct {
        const char* suffix;
        QByteArray file;
    } files[] = {
        {"jpg", jpegWithIcc(encoded(plainImage, "jpeg"), big)},
        {"png", pngWithChunks(encoded(plainImage, "png"), iccpChunk(big))},
        {"tif", flatTiff(stored, QSize(kSide, kSide), big, TiffOrder::Little)},
        {"webp", webpWithIcc(losslessWebp(plainImage), QSize(kSide, kSide), big)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.suffix);
        const Decoded decoded = decode(f.file, f.suffix, {});
        // The padding adds only zeros, so the small profile gives the same colours and can supply
        // the expected value.
        EXPECT_TRUE(near(decoded.converted, lcmsConverted(adobeRgbProfile(), {}, decoded.own)));
        EXPECT_NE(decoded.converted, decoded.own);
    }
    EXPECT_TRUE(near(toTargetColours(plainImage, {}, ColourTarget(big)).pixel(0, 0),
                     lcmsConverted({}, adobeRgbProfile(), stored)))
        << "as the display's";
}

// Files whose colours our own readers take from their bytes: a PNG's colour
// chunks in their order of precedence, and table-based profiles, which Qt does
// not read, in PNG, TIFF and WebP.
constexpr QSize kSmall{64, 64};
// The three channels differ, so a mix-up of primaries or of channel order changes the result.
constexpr QRgb kStored = qRgb(200, 120, 60);

constexpr Xy kD65White{0.3127, 0.3290};
constexpr Xy kSrgbPrimaries[3] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
// Only green differs from sRGB's primaries, so a reader that ignored these and kept sRGB's would
// still give nearly plausible colours.
constexpr Xy kAdobePrimaries[3] = {{0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}};
constexpr Xy kSwappedPrimaries[3] = {{0.30, 0.60}, {0.64, 0.33}, {0.15, 0.06}};


QImage plain(QRgb colour)
{
    QImage image(kSmall, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray plainPng(QRgb colour) { return encoded(plain(colour), "png"); }
QByteArray plainWebp(QRgb colour) { return losslessWebp(plain(colour)); }

// gAMA holds the exponent that encoded the picture, times 100000.
QByteArray gama(double decodingExponent) { return pngChunk("gAMA", be32(quint32(std::lround(100000 / decodingExponent)))); }

QByteArray chrm(Xy white, const Xy (&primaries)[3])
{
    QByteArray data;
    // The chunk holds white, red, green and blue in this order, each as x and then y, in units of
    // 1/100000. White's x of 0.3127 becomes 31270, and the eight numbers take 32 bytes.
    for (const Xy& c : {white, primaries[0], primaries[1], primaries[2]})
        data += be32(quint32(std::lround(c.x * 100000))) + be32(quint32(std::lround(c.y * 100000)));
    return pngChunk("cHRM", data);
}

QByteArray srgbChunk() { return pngChunk("sRGB", QByteArray(1, '\0')); }

// The defaults, matrix 0 and full range, are the values that describe plain RGB samples. One
// hostile case overrides the range to have the chunk refused.
QByteArray cicp(int primaries, int transfer, int matrix = 0, int fullRange = 1)
{
    const char codes[4] = {char(primaries), char(transfer), char(matrix), char(fullRange)};
    return pngChunk("cICP", QByteArray(codes, 4));
}

QByteArray wrongCrc(QByteArray chunk)
{
    // A PNG chunk ends with its CRC, so flipping the last bit spoils only the checksum. Length and
    // data stay intact, and a reader can still step over the chunk to the next one.
    chunk[chunk.size() - 1] = char(chunk[chunk.size() - 1] ^ 1);
    return chunk;
}

// Both members are functions, so files and profiles are built while the test runs and not when the
// table is initialised.
struct OwnBytesCase {
    const char* name;
    const char* suffix;
    std::function<QByteArray()> file;
    std::function<QByteArray()> says;  // the profile the file describes; empty: sRGB
};

// The order of precedence is cICP, iCCP, sRGB, then cHRM with gAMA, wherever the chunks stand:
// sRGB wins from between the other two, and cICP wins although it follows iCCP. The bounds on gAMA
// are inclusive: 1000000 gives the exponent 100000/1000000 = 0.1 and 10000 gives 10. Their
// neighbours just outside are among the hostile chunks.
const OwnBytesCase kOwnBytesCases[] = {
    {"png gAMA alone: sRGB primaries", "png", [] { return pngWithChunks(plainPng(kStored), gama(1.8)); },
     [] { return d65Profile(kSrgbPrimaries, 1.8); }},
    {"png gAMA at its lower bound", "png", [] { return pngWithChunks(plainPng(kStored), pngChunk("gAMA", be32(1000000))); },
     [] { return d65Profile(kSrgbPrimaries, 0.1); }},
    {"png gAMA at its upper bound", "png", [] { return pngWithChunks(plainPng(kStored), pngChunk("gAMA", be32(10000))); },
     [] { return d65Profile(kSrgbPrimaries, 10); }},
    {"png cHRM and gAMA", "png",
     [] { return pngWithChunks(plainPng(kStored), chrm(kD65White, kAdobePrimaries) + gama(2.2)); },
     [] { return d65Profile(kAdobePrimaries, 2.2); }},
    {"png cHRM alone: the sRGB curve", "png",
     [] { return pngWithChunks(plainPng(kStored), chrm(kD65White, kSwappedPrimaries)); }, swappedRedGreenProfile},
    {"png sRGB over gAMA and cHRM", "png",
     [] { return pngWithChunks(plainPng(kStored), gama(1.8) + srgbChunk() + chrm(kD65White, kSwappedPrimaries)); },
     [] { return QByteArray(); }},
    {"png iCCP table profile", "png", [] { return pngWithChunks(plainPng(kStored), iccpChunk(lutProfile())); },
     lutProfile},
    {"png iCCP over sRGB and gAMA", "png",
     [] { return pngWithChunks(plainPng(kStored), srgbChunk() + gama(1.8) + iccpChunk(adobeRgbProfile())); },
     adobeRgbProfile},
    {"png cICP over iCCP", "png",
     [] { return pngWithChunks(plainPng(kStored), iccpChunk(swappedRedGreenProfile()) + cicp(12, 13)); },
     displayP3Profile},
    {"png gAMA after the image data", "png", [] { return pngWithChunks(plainPng(kStored), {}, gama(1.8)); },
     [] { return QByteArray(); }},
    {"tiff table profile, little-endian", "tif",
     [] { return flatTiff(kStored, kSmall, lutProfile(), TiffOrder::Little); }, lutProfile},
    {"tiff table profile, big-endian", "tif", [] { return flatTiff(kStored, kSmall, lutProfile(), TiffOrder::Big); },
     lutProfile},
    {"bigtiff table profile", "tif",
     [] { return flatTiff(kStored, kSmall, lutProfile(), TiffOrder::Big, TiffKind::Big); }, lutProfile},
    {"tiff untagged", "tif", [] { return flatTiff(kStored, kSmall, {}, TiffOrder::Little); },
     [] { return QByteArray(); }},
    {"webp table profile", "webp", [] { return webpWithIcc(plainWebp(kStored), kSmall, lutProfile()); }, lutProfile},
};

TEST(ColourTable, FilesConvertFromTheColoursTheirOwnBytesDescribe)
{
    // These cases are meant to exercise the project's own reading of table profiles. Were Qt able
    // to read this one, they would pass without it.
    ASSERT_FALSE(QColorSpace::fromIccProfile(lutProfile()).isValid()) << "a table profile Qt reads tests nothing";
    const QByteArray display = displayP3Profile();
    for (const OwnBytesCase& c : kOwnBytesCases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = c.file(), says = c.says();
        const Decoded onSrgb = decode(file, c.suffix, {});
        // Exact, unlike the comparison in the format table, where lossy files take part.
        EXPECT_EQ(onSrgb.own, kStored) << "the stored numbers, no gamma applied by the reader";
        if (says.isEmpty()) {
            EXPECT_EQ(onSrgb.converted, onSrgb.own) << "sRGB on sRGB: untouched";
        } else {
            EXPECT_TRUE(near(onSrgb.converted, lcmsConverted(says, {}, kStored)));
        }
        // Here an empty says is passed on as sRGB, so the untagged and sRGB cases are converted to
        // the display too.
        EXPECT_TRUE(near(decode(file, c.suffix, {}, display).converted, lcmsConverted(says, display, kStored)))
            << "on the display profile";
    }
}

// Chunks inserted into an otherwise good PNG. Where a valid chunk follows the broken one, says
// names the valid one's profile, which shows that a refused chunk gives way to the next in
// precedence.
struct HostileChunk {
    const char* name;
    std::function<QByteArray()> chunks;
    std::function<QByteArray()> says;  // what counts once the broken chunk is left out; empty: sRGB
};

QByteArray none() { return {}; }
// gama(1.8) writes 100000/1.8, rounded to 55556, the same number the malformed gAMA cases below
// carry.
QByteArray gamma18() { return d65Profile(kSrgbPrimaries, 1.8); }
// qCompress puts the uncompressed size in four bytes before the zlib stream. An iCCP chunk holds
// the bare stream, so those bytes are dropped.
QByteArray deflated(const QByteArray& bytes) { return qCompress(bytes).mid(4); }

// An iCCP chunk is a name, a zero, a method byte and the zlib stream: "p\0\0" is the name p with
// method 0, and "\0\0" has an empty name. Of the cHRM cases, y 0 would mean a division by zero,
// three equal primaries give a matrix with no inverse, and 0.9 + 0.6 exceeds 1, which leaves a
// negative z.
const HostileChunk kHostileChunks[] = {
    {"iCCP with a wrong CRC", [] { return wrongCrc(iccpChunk(adobeRgbProfile())); }, none},
    {"iCCP cut short", [] { return pngChunk("iCCP", QByteArray("p\0\0", 3) + deflated(adobeRgbProfile()).left(200)); },
     none},
    {"iCCP inflating past the largest profile",
     [] { return pngChunk("iCCP", QByteArray("p\0\0", 3) + deflated(padded(adobeRgbProfile(), kLargestProfileBytes + 1))); },
     none},
    {"iCCP by an unknown method", [] { return pngChunk("iCCP", QByteArray("p\0\1", 3) + deflated(adobeRgbProfile())); },
     none},
    {"iCCP without a name", [] { return pngChunk("iCCP", QByteArray("\0\0", 2) + deflated(adobeRgbProfile())); },
     none},
    {"gAMA 0", [] { return pngChunk("gAMA", be32(0)); }, none},
    {"gAMA of five bytes", [] { return pngChunk("gAMA", be32(55556) + '\0'); }, none},
    {"gAMA far out of range", [] { return pngChunk("gAMA", be32(1)); }, none},
    // The exponent from stored value to linear light: 100000 / the chunk's number, 1/10 to 10.
    {"gAMA just under its lower bound", [] { return pngChunk("gAMA", be32(1000001)); }, none},
    {"gAMA just over its upper bound", [] { return pngChunk("gAMA", be32(9999)); }, none},
    {"cHRM white point with y 0", [] { return chrm({0.3127, 0}, kSrgbPrimaries); }, none},
    {"cHRM primaries on one point", [] { return chrm(kD65White, {{0.3, 0.6}, {0.3, 0.6}, {0.3, 0.6}}); }, none},
    {"cHRM past the diagram", [] { return chrm(kD65White, {{0.9, 0.6}, {0.3, 0.6}, {0.15, 0.06}}); }, none},
    {"sRGB of an unknown intent", [] { return pngChunk("sRGB", QByteArray(1, '\x09')); }, none},
    {"a length past the end", [] { return be32(0x7FFFFFF0) + QByteArray("gAMA") + be32(55556); }, none},
    {"a length over 2^31", [] { return be32(0xFFFFFFF0) + QByteArray("gAMA") + be32(55556); }, none},
    {"iCCP with a wrong CRC, then gAMA", [] { return wrongCrc(iccpChunk(adobeRgbProfile())) + gama(1.8); }, gamma18},
    {"sRGB of an unknown intent, then gAMA", [] { return pngChunk("sRGB", QByteArray(1, '\x09')) + gama(1.8); },
     gamma18},
    {"cICP of unknown codes, then iCCP", [] { return cicp(200, 13) + iccpChunk(adobeRgbProfile()); }, adobeRgbProfile},
    {"cICP in narrow range, then iCCP", [] { return cicp(12, 13, 0, 0) + iccpChunk(adobeRgbProfile()); },
     adobeRgbProfile},
    {"two gAMA: the first counts", [] { return gama(1.8) + gama(2.6); }, gamma18},
};

// Returns the colours the file's own bytes describe. No answer from the reader becomes a default
// source, so callers can test untagged() in either case.
ColourSource readOwnColours(const QByteArray& bytes, const char* format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // An odd starting position, different from the offset 0 passed on, shows whether the reader
    // seeks for itself and restores the device afterwards.
    buffer.seek(3);
    const std::optional<ColourSource> source = fileColourSource(format, &buffer, 0);
    EXPECT_EQ(buffer.pos(), 3) << "the device where it was";
    return source.value_or(ColourSource{});
}

TEST(HostileColourChunks, CountAsAbsentAndNeverStopThePicture)
{
    const QByteArray png = plainPng(kStored);
    for (const HostileChunk& c : kHostileChunks) {
        SCOPED_TRACE(c.name);
        const QByteArray file = pngWithChunks(png, c.chunks()), says = c.says();
        const ColourSource source = readOwnColours(file, "png");
        if (says.isEmpty()) {
            EXPECT_TRUE(source.untagged());
        }
        const Decoded decoded = decode(file, "png", {});
        // centre() gives 0 only for a null image, as it sets the alpha of a real pixel. Even a
        // black picture would therefore not be skipped here.
        if (decoded.own == 0) continue;  // a length past the end leaves libpng nothing to decode
        EXPECT_EQ(decoded.own, kStored);
        // An absent description means sRGB, so the stored number itself is what must come out on
        // sRGB.
        EXPECT_TRUE(near(decoded.converted, says.isEmpty() ? kStored : lcmsConverted(says, {}, kStored)));
    }
}

TEST(TiffAndWebpProfiles, AreReadInEitherByteOrderAndAbsentWhenNotWhole)
{
    const QByteArray icc = adobeRgbProfile();
    const QByteArray tiff = flatTiff(kStored, kSmall, icc, TiffOrder::Little);
    const QByteArray webp = webpWithIcc(plainWebp(kStored), kSmall, icc);
    const struct {
        QByteArray file;
        const char* format;
    } whole[] = {
        {tiff, "tiff"},
        {flatTiff(kStored, kSmall, icc, TiffOrder::Big), "tiff"},
        {flatTiff(kStored, kSmall, icc, TiffOrder::Little, TiffKind::Big), "tiff"},
        {flatTiff(kStored, kSmall, icc, TiffOrder::Big, TiffKind::Big), "tiff"},
        {webp, "webp"},
    };
    // The bytes must match the embedded profile exactly; the same colours would not be enough. The
    // four TIFFs cover both byte orders in classic and BigTIFF form.
    for (const auto& c : whole) EXPECT_EQ(readOwnColours(c.file, c.format).icc, icc) << c.file.left(4).toHex().constData();
    QByteArray farIfd = tiff;
    // Bytes 4 to 7 of a classic TIFF hold the offset of its first directory. Little-endian, these
    // say 0x7FFFFFF0, far past the end.
    farIfd.replace(4, 4, QByteArray("\xF0\xFF\xFF\x7F", 4));
    QByteArray hugeCount = tiff;
    // An entry is a tag, a type, a count and then a value or offset, taking 2, 2, 4 and 4 bytes.
    // The match gives the entry's start, so the count is at tag + 4 and the type at tag + 2. The
    // pattern fits only the little-endian file.
    const qsizetype tag = tiff.indexOf(QByteArray("\x73\x87\x07\x00", 4));  // 34675, UNDEFINED
    ASSERT_GT(tag, 0);
    hugeCount.replace(tag + 4, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    QByteArray wrongType = tiff;
    wrongType[tag + 2] = 2;  // ASCII
    QByteArray longIccp = webp;
    const qsizetype iccp = webp.indexOf("ICCP");
    // The chunk's length follows its four-letter name, little-endian: these bytes declare
    // 0x01000000, or 16 MiB, in a far smaller file.
    longIccp.replace(iccp + 4, 4, QByteArray("\x00\x00\x00\x01", 4));
    // The ICCP chunk moved after the image data.
    const qsizetype iccpEnd = iccp + 8 + icc.size() + (icc.size() & 1);
    // iccpEnd lies past the 8-byte chunk header, the profile and the padding byte that an odd
    // length needs. The chunk moves as a whole, so the file keeps its size and only the order
    // changes.
    const QByteArray lateIccp = webp.left(iccp) + webp.mid(iccpEnd) + webp.mid(iccp, iccpEnd - iccp);
    const struct {
        const char* name;
        QByteArray file;
        const char* format;
    } cases[] = {
        {"tiff cut inside its profile", tiff.left(tiff.indexOf(icc) + icc.size() / 2), "tiff"},
        {"tiff IFD past the end", farIfd, "tiff"},
        {"tiff profile longer than the file", hugeCount, "tiff"},
        {"tiff profile as text", wrongType, "tiff"},
        {"tiff of neither byte order", QByteArray("IM") + tiff.mid(2), "tiff"},
        {"webp ICCP longer than the file", longIccp, "webp"},
        {"webp ICCP after the image data", lateIccp, "webp"},
        {"webp cut inside its profile", webp.left(iccp + icc.size() / 2), "webp"},
        {"simple webp", plainWebp(kStored), "webp"},
    };
    // Going through readOwnColours also checks that the device returns to its position when the
    // reader gives up early.
    for (const auto& c : cases) EXPECT_TRUE(readOwnColours(c.file, c.format).untagged()) << c.name;
}

}  // namespace
}  // namespace qm::test
