// The ICC profile an nclx box describes: its primaries and its transfer
// characteristics. PQ and HLG pictures are first brought to the display's
// light by hdrToDisplay (hdr_light.h); their profile is the one of that
// result: the same primaries with sRGB's curve.
#pragma once

#include "decoder/colour/chromaticity_profile.h"
#include "decoder/colour/colour_source.h"

#include <QByteArray>

#include <optional>

namespace qm {

enum NclxTransfer : uint16_t { kPqTransfer = 16, kHlgTransfer = 18 };

// Whether the codes describe sRGB itself (or leave everything unspecified).
bool isSrgb(const Nclx& nclx);

// Whether the primaries and the transfer are both ones known here; builds nothing.
bool knowsNclx(const Nclx& nclx);

bool isHdr(const Nclx& nclx);

// The white point and primaries of an nclx primaries code; none for codes not known here.
std::optional<WhiteAndPrimaries> nclxPrimaries(uint16_t code);

// The profile in memory; empty for codes not known here.
QByteArray nclxProfile(const Nclx& nclx);

}  // namespace qm
