// Colour profiles built by lcms2 in memory for the colour tests, and lcms2's
// own answer for one colour, which the decoded pictures are held against.
#pragma once

#include <QByteArray>
#include <QRgb>

namespace qm::test {

QByteArray srgbProfile();
QByteArray adobeRgbProfile();
QByteArray proPhotoProfile();
QByteArray displayP3Profile();
QByteArray swappedRedGreenProfile();  // sRGB with its red and green primaries swapped
QByteArray grayProfile();             // grey, gamma 1.0
// A CMYK printer profile (a table from CMYK to Lab) whose inks are not the
// usual ones: cyan takes out blue, magenta red and yellow green, so a naive
// CMYK formula gives other colours than this profile.
QByteArray cmykProfile();
QByteArray inkLimitingLinkProfile();  // a CMYK to CMYK device link: no colours to show

// The JPEG with the profile in APP2 segments of at most chunkBytes each, written last chunk first.
QByteArray jpegWithIcc(const QByteArray& jpeg, const QByteArray& icc, int chunkBytes = 65000);

// The colour as lcms2 converts it from one profile to another (empty: sRGB), perceptual.
QRgb lcmsConverted(const QByteArray& from, const QByteArray& to, QRgb colour);

// The same for ink values C, M, Y, K from a CMYK profile; inverted: 255 is no ink.
QRgb lcmsConvertedInk(const QByteArray& from, const QByteArray& to, const uchar ink[4], bool inverted = false);

}  // namespace qm::test
