// What the colour tests check a decoded flat-colour file by: its centre pixel
// as decoded in its own colours and as converted (closeness: near_colour.h).
#pragma once

#include "decoder/decode_picture.h"
#include "support/near_colour.h"

#include <QBuffer>
#include <QImage>

namespace qm::test {

struct Decoded {
    QRgb own = 0;        // the number the file stores, as decoded
    QRgb converted = 0;  // what the preview shows
};

inline QRgb centre(const QImage& image) { return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2) | 0xFF000000; }

inline Decoded decode(const QByteArray& bytes, const char* suffix, const QSize& target, const QByteArray& display = {})
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ColourSource source;
    Decoded decoded;
    decoded.own = centre(decodePictureInOwnColours(&buffer, target, suffix, &source));
    buffer.seek(0);
    decoded.converted = centre(decodePicture(&buffer, target, suffix, ColourTarget{display}));
    return decoded;
}

}  // namespace qm::test
