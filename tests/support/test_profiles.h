// Colour profiles built by lcms2 in memory for the colour tests, and lcms2's
// own answer for one colour, which the decoded pictures are held against.
#pragma once

#include <QByteArray>
#include <QRgb>

namespace qm::test {

QByteArray srgbProfile();
QByteArray adobeRgbProfile();
QByteArray proPhotoProfile();
QByteArray wideGamutProfile();  // Adobe's Wide Gamut RGB
QByteArray displayP3Profile();
QByteArray swappedRedGreenProfile();  // sRGB with its red and green primaries swapped
QByteArray grayProfile();             // grey, gamma 1.0
// A CMYK printer profile (a table from CMYK to Lab) whose inks are not the
// usual ones: cyan takes out blue, magenta red and yellow green, so a naive
// CMYK formula gives other colours than this profile.
QByteArray cmykProfile();
QByteArray inkLimitingLinkProfile();  // a CMYK to CMYK device link: no colours to show
// An RGB profile whose A2B0 is a table (lutAtoBType), which Qt does not read:
// sRGB with its red and green channels swapped, sampled on a 17-point grid.
QByteArray lutProfile();

struct Xy {
    double x, y;
};
// A profile of a D65 white, the primaries (red, green, blue) and a power curve; gamma 0: the sRGB curve.
QByteArray d65Profile(const Xy (&primaries)[3], double gamma);

// The JPEG with the profile in APP2 segments of at most chunkBytes each, written last chunk first.
QByteArray jpegWithIcc(const QByteArray& jpeg, const QByteArray& icc, int chunkBytes = 65000);

// The colour as lcms2 converts it from one profile to another (empty: sRGB), perceptual.
QRgb lcmsConverted(const QByteArray& from, const QByteArray& to, QRgb colour);

// The same for ink values C, M, Y, K from a CMYK profile; inverted: 255 is no ink.
QRgb lcmsConvertedInk(const QByteArray& from, const QByteArray& to, const uchar ink[4], bool inverted = false);

}  // namespace qm::test
