// The ICC profile of a picture whose file describes its colours by a white
// point, three primaries and a tone curve (a PNG's cHRM and gAMA chunks, the
// colour spaces a camera names, an nclx box).
#pragma once

#include "decoder/colour/lcms_handles.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace qm {

struct Chromaticity {
    double x = 0;
    double y = 0;
};

struct WhiteAndPrimaries {
    Chromaticity white, red, green, blue;
};

constexpr Chromaticity kD65{0.3127, 0.3290};
constexpr WhiteAndPrimaries kSrgbPrimaries{kD65, {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};

// sRGB's curve, from stored value to linear light.
ToneCurve srgbCurve(cmsContext context);

// The curve the three channels share, from stored value to linear light; null when it cannot be built.
using CurveMaker = std::function<ToneCurve(cmsContext)>;

// Empty when the numbers describe no colour space: a chromaticity outside the
// diagram, primaries on one line.
QByteArray chromaticityProfile(const WhiteAndPrimaries& primaries, const CurveMaker& curve);

// A PNG's chunks: without primaries the picture has sRGB's; without a gamma
// (the exponent from stored value to linear light) it has the sRGB curve.
// Empty also for a gamma outside 1/10 to 10.
QByteArray chromaticityProfile(const std::optional<WhiteAndPrimaries>& primaries, std::optional<double> gamma);

}  // namespace qm
