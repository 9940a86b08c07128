// The ICC profile of a picture whose file describes its colours by a white
// point, three primaries and a gamma (a PNG's cHRM and gAMA chunks, the
// colour spaces a camera names).
#pragma once

#include <QByteArray>

#include <optional>

namespace qm {

struct Chromaticity {
    double x = 0;
    double y = 0;
};

struct WhiteAndPrimaries {
    Chromaticity white, red, green, blue;
};

// Without primaries the picture has sRGB's; without a gamma (the exponent
// from stored value to linear light) it has the sRGB curve. Empty when the
// numbers describe no colour space: a chromaticity outside the diagram,
// primaries on one line, a gamma outside 1/10 to 10.
QByteArray chromaticityProfile(const std::optional<WhiteAndPrimaries>& primaries, std::optional<double> gamma);

}  // namespace qm
