// ICC profiles for the colour spaces a file names instead of carrying a
// profile (a camera's EXIF colour space), built by lcms2 from their primaries,
// white point and a pure gamma curve.
#pragma once

#include <QByteArray>

namespace qm {

enum class NamedSpace { AdobeRgb, WideGamutRgb, ProPhotoRgb };

// Adobe RGB (1998): D65, gamma 563/256; Wide Gamut RGB: D50, gamma 2.2;
// ProPhoto RGB: D50, gamma 1.8. Built once.
QByteArray namedProfile(NamedSpace space);

}  // namespace qm
