// PQ and HLG pictures brought to the light of an SDR display, where 203 cd/m²
// (HDR's reference white) is the display's white.
//  - HLG: BT.2100's inverse OETF, then its OOTF for a 1000 cd/m² display: the
//    system gamma 1.2 on the luminance, so a colour keeps its hue and greys are
//    what a per-channel curve would give; brighter than the reference white clips.
//  - PQ: SMPTE ST 2084 to cd/m², then BT.2390's EETF (a Hermite knee in PQ
//    values) from the picture's peak to 203 cd/m², applied to the brightest
//    channel and the three scaled alike, so highlights roll off instead of clipping.
// The result holds 16 bits a channel in the picture's own primaries, encoded
// with sRGB's curve: nclxProfile() of the same codes describes it.
#pragma once

#include "decoder/colour/colour_source.h"

#include <QImage>

namespace qm {

constexpr double kReferenceWhiteNits = 203;
constexpr double kHlgDisplayPeakNits = 1000;
constexpr double kDefaultPqPeakNits = 1000;  // when the file states none

// The picture in display light, in RGBA64 with its alpha, or RGBX64; null when it is not a PQ or HLG one
// of known primaries.
QImage hdrToDisplay(const QImage& image, const ColourSource& source);

}  // namespace qm
