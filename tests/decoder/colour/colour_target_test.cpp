// One target converts every picture until the display's profile changes: the
// transforms it keeps are told apart by the picture's profile or nclx codes,
// by depth and by alpha, so a picture never borrows another's conversion, and
// more pictures than it keeps still convert right.
#include "decoder/colour/cmyk_colours.h"
#include "decoder/colour/convert_colours.h"
#include "support/near_colour.h"
#include "support/test_profiles.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>

namespace qm::test {
namespace {

constexpr QRgb kStored = qRgb(200, 120, 60);

QImage flat(QImage::Format format)
{
    QImage image(4, 4, format);
    image.fill(QColor(kStored));
    return image;
}

TEST(ColourTarget, KeptTransformsAreToldApartBySourceDepthAndAlpha)
{
    const QByteArray display = displayP3Profile();
    const ColourTarget target(display);
    const auto iccSource = [](const QByteArray& icc) {
        ColourSource source;
        source.icc = icc;
        return source;
    };
    const auto nclxSource = [](uint16_t primaries, uint16_t transfer) {
        ColourSource source;
        source.nclx = Nclx{primaries, transfer};
        return source;
    };
    const Xy bt2020[3] = {{0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}};
    const Xy p3[3] = {{0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}};
    const struct {
        const char* name;
        ColourSource source;
        QImage::Format format;
        QByteArray says;  // the profile it is in; empty: sRGB
    } pictures[] = {
        {"adobe", iccSource(adobeRgbProfile()), QImage::Format_RGB32, adobeRgbProfile()},
        {"swapped", iccSource(swappedRedGreenProfile()), QImage::Format_RGB32, swappedRedGreenProfile()},
        {"adobe, deep", iccSource(adobeRgbProfile()), QImage::Format_RGBX64, adobeRgbProfile()},
        {"swapped, alpha", iccSource(swappedRedGreenProfile()), QImage::Format_ARGB32, swappedRedGreenProfile()},
        {"untagged", ColourSource{}, QImage::Format_RGB32, {}},
        {"nclx p3", nclxSource(12, 13), QImage::Format_RGB32, displayP3Profile()},
        {"nclx 2020 linear", nclxSource(9, 8), QImage::Format_RGB32, d65Profile(bt2020, 1.0)},
        {"nclx p3 linear", nclxSource(12, 8), QImage::Format_RGB32, d65Profile(p3, 1.0)},
        {"prophoto", iccSource(proPhotoProfile()), QImage::Format_RGB32, proPhotoProfile()},
        {"wide gamut", iccSource(wideGamutProfile()), QImage::Format_RGB32, wideGamutProfile()},
        {"grey", iccSource(grayProfile()), QImage::Format_Grayscale8, grayProfile()},
    };
    // Twice round: the second finds the first round's transforms kept, or made again once more than are kept.
    for (int round = 0; round < 2; ++round) {
        for (const auto& p : pictures) {
            SCOPED_TRACE(std::string(p.name) + (round ? ", again" : ""));
            const QImage image = flat(p.format);
            const QImage shown = toTargetColours(image, p.source, target);
            const QRgb own = image.pixel(0, 0);
            EXPECT_TRUE(near(shown.pixel(0, 0), lcmsConverted(p.says, display, own), 2));
            EXPECT_EQ(shown.hasAlphaChannel(), image.hasAlphaChannel());
        }
    }
}

TEST(ColourTarget, InkValuesAndInvertedOnesOfOneProfileKeepTheirOwnTransforms)
{
    const QByteArray display = displayP3Profile();
    const ColourTarget target(display);
    const uchar ink[4] = {0, 100, 200, 30};
    QImage cmyk(4, 4, kCmykFormat);
    for (int y = 0; y < cmyk.height(); ++y)
        for (int x = 0; x < cmyk.width(); ++x) std::memcpy(cmyk.scanLine(y) + qsizetype(4) * x, ink, 4);
    for (const bool inverted : {false, true, false}) {
        SCOPED_TRACE(inverted);
        ColourSource source;
        source.icc = cmykProfile();
        source.pixels = inverted ? ColourSource::Pixels::InvertedCmyk : ColourSource::Pixels::Cmyk;
        EXPECT_TRUE(near(toTargetColours(cmyk, source, target).pixel(0, 0),
                         lcmsConvertedInk(cmykProfile(), display, ink, inverted), 2));
    }
}

}  // namespace
}  // namespace qm::test
