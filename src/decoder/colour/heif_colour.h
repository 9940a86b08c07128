// A HEIF/AVIF image's colours as its colr boxes give them: the ICC profile
// (prof, rICC) first, else the nclx codes.
#pragma once

#include "decoder/colour/colour_source.h"

struct heif_image_handle;

namespace qm {

ColourSource heifColourSource(const heif_image_handle* handle);

}  // namespace qm
