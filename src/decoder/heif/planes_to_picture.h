// A decoded YCbCr or monochrome image of libheif's (any subsampling, 8 to 16
// bits, with or without alpha) made into RGB at the size the preview needs, in
// one pass over the planes on every processor: each output pixel the mean of
// the samples it covers. Neither a full-size RGB copy nor a second scaling pass.
#pragma once

#include <QImage>
#include <QSize>

#include <optional>

struct heif_image;
struct heif_color_profile_nclx;

namespace qm {

// nullopt: a layout this does not handle (the caller asks libheif for RGB).
// declared: the file's nclx, which rules over the image's own (the coded
// stream's) for the Y'CbCr matrix and range; null where the file has none.
std::optional<QImage> planesToPicture(heif_image* image, const QSize& size, const heif_color_profile_nclx* declared = nullptr);

}  // namespace qm
