// Where a PNG's colours are defined, read from its chunks before the first
// IDAT: cICP (nclx codes), else iCCP (the profile), else sRGB (untagged), else
// gAMA and cHRM (a profile made from them). A chunk with a wrong CRC, a wrong
// length or values out of range counts as absent.
#pragma once

#include "decoder/colour/colour_source.h"

class QIODevice;

namespace qm {

// Untagged when the chunks say nothing, or when this is no PNG. The device is
// read from start and left where it was.
ColourSource pngColourSource(QIODevice* device, qint64 start);

}  // namespace qm
