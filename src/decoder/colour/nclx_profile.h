// The ICC profile an nclx box describes: its primaries and its transfer
// characteristics. PQ and HLG are brought to standard range on the way: their
// reference white (203 cd/m², HLG's 75 % signal on a 1000 cd/m² display)
// becomes the display's white and anything brighter clips.
#pragma once

#include "decoder/colour/colour_source.h"

#include <QByteArray>

namespace qm {

// Whether the codes describe sRGB itself (or leave everything unspecified).
bool isSrgb(const Nclx& nclx);

// The profile in memory; empty for codes not known here.
QByteArray nclxProfile(const Nclx& nclx);

}  // namespace qm
