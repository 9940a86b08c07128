// A decoded YCbCr or monochrome image of libheif's (any subsampling, 8 to 16
// bits, with or without alpha) made into RGB at the size the preview needs, in
// one pass over the planes on every processor: each output pixel the mean of
// the samples it covers. Neither a full-size RGB copy nor a second scaling pass.
#pragma once

#include <QImage>
#include <QSize>

#include <optional>

struct heif_image;

namespace qm {

// nullopt: a layout this does not handle (the caller asks libheif for RGB).
std::optional<QImage> planesToPicture(heif_image* image, const QSize& size);

}  // namespace qm
