// HEIF files made with libheif's own encoder, for the tests that need what
// heif-enc cannot say (thumbnails, orientations, nclx codes, light levels).
#pragma once

#include <QByteArray>
#include <QImage>

#include <libheif/heif.h>

#include <cstring>

namespace qm::test {

// The picture as an 8-bit interleaved RGB heif_image, which the caller releases.
inline heif_image* heifRgbImage(const QImage& source)
{
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    heif_image* image = nullptr;
    heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    return image;
}

// The context written to memory

// Empty when libheif cannot write the context.
inline QByteArray heifContextBytes(heif_context* context)
{
    QByteArray bytes;
    heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* userdata) {
                           static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), qsizetype(size));
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                       }};
    if (heif_context_write(context, &writer, &bytes).code != heif_error_Ok) return {};
    return bytes;
}

}  // namespace qm::test
