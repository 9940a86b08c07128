/*
 * Applies an orientation as mirroring and then an optional quarter turn, so 270 degrees arrives as
 * mirror, flip and the 90-degree turn together.
 */
#include "decoder/jpeg/exif_turn.h"

#include <QTransform>

namespace qm {

QImage exifTurned(QImage image, QImageIOHandler::Transformations turn)
{
    image = std::move(image).mirrored(turn.testFlag(QImageIOHandler::TransformationMirror),
                                      turn.testFlag(QImageIOHandler::TransformationFlip));
    if (turn.testFlag(QImageIOHandler::TransformationRotate90))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

}  // namespace qm
