// What the colour tests check a decoded flat-colour file by: its centre pixel
// as decoded in its own colours and as converted, and closeness in levels.
#pragma once

#include "decoder/decode_picture.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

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

// Within a level or two: the codecs' own rounding.
inline ::testing::AssertionResult near(QRgb got, QRgb want, int levels = 2)
{
    if (std::abs(qRed(got) - qRed(want)) <= levels && std::abs(qGreen(got) - qGreen(want)) <= levels &&
        std::abs(qBlue(got) - qBlue(want)) <= levels)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << qRed(got) << ", " << qGreen(got) << ", " << qBlue(got)
                                         << "), want (" << qRed(want) << ", " << qGreen(want) << ", " << qBlue(want) << ")";
}

}  // namespace qm::test
