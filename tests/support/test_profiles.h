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

// The JPEG with the profile in APP2 segments of at most chunkBytes each, written last chunk first.
QByteArray jpegWithIcc(const QByteArray& jpeg, const QByteArray& icc, int chunkBytes = 65000);

// The colour as lcms2 converts it from one profile to another (empty: sRGB), perceptual.
QRgb lcmsConverted(const QByteArray& from, const QByteArray& to, QRgb colour);

}  // namespace qm::test
