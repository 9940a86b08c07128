/*
 * Chooses between a picture's own size and the target, and scales to it.
 */
#include "decoder/target_size.h"

namespace qm {

QSize decodeSize(const QSize& stored, const QSize& target)
{
    // One larger side is enough: 4000 x 300 for 800 x 600 gives 800 x 600.
    if (!target.isValid() || (stored.width() <= target.width() && stored.height() <= target.height())) return stored;
    return target;
}

QImage fitToTarget(QImage image, const QSize& target)
{
    const QSize size = decodeSize(image.size(), target);
    if (size == image.size()) return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace qm
