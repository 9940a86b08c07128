// The colours of the pixels libjxl hands out, once it has read the colour
// encoding: a structured encoding it names (sRGB, Display P3, BT.2020 with
// their transfers, PQ and HLG among them) as nclx codes, else its ICC profile.
#pragma once

#include "decoder/colour/colour_source.h"

#include <jxl/decode.h>

namespace qm {

ColourSource jxlColourSource(const JxlDecoder* decoder);

}  // namespace qm
