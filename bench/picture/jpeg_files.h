// Large JPEG files written row by row with libjpeg, and libjpeg's own decode of
// them: the baseline the loader is measured against.
#pragma once

#include <QByteArray>

namespace qm::bench {

// A photo-like picture (gradients and grain), quality 85, 4:2:0.
bool writeJpeg(const QByteArray& path, int width, int height, bool progressive);

// Decodes every scanline at scale M/8 (8: full size); the number of rows read.
int decodeJpeg(const QByteArray& path, int scaleNum);

// The smallest M/8 at which the picture is at least width x height.
int smallestScaleReaching(const QByteArray& path, int width, int height);

}  // namespace qm::bench
