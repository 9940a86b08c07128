// A HEIF/AVIF image's colours as its colr boxes give them: the ICC profile
// (prof, rICC) first, else the nclx codes.
#pragma once

#include "decoder/colour/colour_source.h"

struct heif_image;
struct heif_image_handle;

namespace qm {

ColourSource heifColourSource(const heif_image_handle* handle);

// The peak a decoded image's clli box states (its brightest pixel), else its
// mdcv box (the mastering display's); 0 for neither. libheif gives both only
// with the decoded image.
double heifPeakNits(const heif_image* image);

}  // namespace qm
