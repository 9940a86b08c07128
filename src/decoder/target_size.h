// The size a picture is decoded to for a target: the target when the picture
// is larger on either side (the preview stretches it anyway), else its own.
#pragma once

#include <QImage>
#include <QSize>

namespace qm {

QSize decodeSize(const QSize& stored, const QSize& target);

// A decoded picture brought to decodeSize(), smoothly scaled where it must be.
QImage fitToTarget(QImage image, const QSize& target);

}  // namespace qm
