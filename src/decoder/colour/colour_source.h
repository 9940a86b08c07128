// Where a decoded picture's colours are defined: an ICC profile it carries (or
// one made from its file's colour description), or a HEIF/AVIF nclx box. Both
// empty: the picture is untagged, which is taken as sRGB.
#pragma once

#include "decoder/colour/colour_target.h"  // IWYU pragma: export

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace qm {

// The nclx codes of ITU-T H.273 that name primaries and transfer characteristics.
struct Nclx {
    uint16_t primaries = 2;  // 2: unspecified
    uint16_t transfer = 2;
};

struct ColourSource {
    QByteArray icc;
    std::optional<Nclx> nclx;
    // For PQ: the brightest the picture gets, in cd/m², as its file states it (HEIF/AVIF clli or mdcv,
    // JPEG XL's intensity target); 0 when it does not.
    double peakNits = 0;
    // Cmyk: the picture's four bytes are C, M, Y, K for its CMYK profile, not
    // RGB; InvertedCmyk: the same as Adobe writes them, 255 for no ink.
    enum class Pixels { Rgb, Cmyk, InvertedCmyk };
    Pixels pixels = Pixels::Rgb;

    bool untagged() const { return icc.isEmpty() && !nclx; }
};

}  // namespace qm
