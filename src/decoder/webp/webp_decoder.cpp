#include "decoder/webp/webp_decoder.h"

#include "decoder/colour/file_colours.h"
#include "decoder/process/declared_size.h"
#include "decoder/target_size.h"
#include "decoder/whole_device.h"
#include "decoder_protocol/decode_budget.h"

#include <QIODevice>
#include <QPainter>

#include <webp/decode.h>
#include <webp/demux.h>

#include <cmath>
#include <memory>

namespace qm {

namespace {

constexpr int kLossless = 2;  // WebPBitstreamFeatures::format

// What libwebp holds while it decodes a frame of this kind, beyond our output:
// the lossless decoder keeps the whole picture as 32-bit pixels (backward
// references may reach far back), the lossy one a plane of alpha bytes.
qint64 decoderNeed(const WebPBitstreamFeatures& frame)
{
    const qint64 pixels = qint64(frame.width) * frame.height;
    if (frame.format == kLossless) return pixels * 4;
    return frame.has_alpha ? pixels : 0;
}

// libwebp's scaler averages a lossy picture's colours apart from its alpha, so
// a colour hidden under transparent pixels bleeds into its visible neighbours.
// Such a picture is decoded whole (premultiplied) and then scaled, where it
// fits the budget; the lossless scaler premultiplies first.
bool scaledByLibwebp(const WebPBitstreamFeatures& frame, const QSize& scaled, qint64 held)
{
    return frame.format == kLossless || !frame.has_alpha ||
           !withinDecodeBudget(held + qint64(frame.width) * frame.height * 4 + qint64(scaled.width()) * scaled.height() * 4);
}

// Decodes one bitstream at the given size into a new picture.
QImage decodeAt(const uint8_t* data, size_t size, const QSize& stored, const QSize& scaled, bool alpha)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return {};
    QImage image(scaled, alpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888);
    if (image.isNull()) return {};
    config.options.use_threads = 1;
    if (scaled != stored) {
        config.options.use_scaling = 1;
        config.options.scaled_width = scaled.width();
        config.options.scaled_height = scaled.height();
    }
    config.output.colorspace = alpha ? MODE_rgbA : MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    const VP8StatusCode status = WebPDecode(data, size, &config);
    WebPFreeDecBuffer(&config.output);
    return status == VP8_STATUS_OK ? image : QImage();
}

// A frame at the given size; held: the bytes already spent on it.
QImage decodeFrame(const uint8_t* data, size_t size, const WebPBitstreamFeatures& frame, const QSize& scaled, qint64 held)
{
    const QSize stored(frame.width, frame.height);
    if (scaledByLibwebp(frame, scaled, held)) return decodeAt(data, size, stored, scaled, frame.has_alpha);
    QImage whole = decodeAt(data, size, stored, stored, true);
    if (whole.isNull() || whole.size() == scaled) return whole;
    return whole.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

struct DemuxDeleter {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

// An animation's first frame on its canvas, which is transparent where the
// frame does not reach; the frame is scaled with the canvas.
QImage decodeFirstFrame(const QByteArray& bytes, const QSize& target)
{
    const WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
    const std::unique_ptr<WebPDemuxer, DemuxDeleter> demuxer(WebPDemux(&data));
    if (!demuxer) return {};
    const QSize canvas(int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH)),
                       int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT)));
    WebPIterator frame;
    if (!WebPDemuxGetFrame(demuxer.get(), 1, &frame)) return {};
    const std::unique_ptr<WebPIterator, void (*)(WebPIterator*)> release(&frame, WebPDemuxReleaseIterator);
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &features) != VP8_STATUS_OK) return {};
    const qint64 held = bytes.size() + decoderNeed(features);
    if (!withinDecodeBudget(held + qint64(canvas.width()) * canvas.height() * 4)) return {};
    declareSize(canvas);
    const QSize size = decodeSize(canvas, target);
    const double sx = double(size.width()) / canvas.width(), sy = double(size.height()) / canvas.height();
    const QRect placed(QPoint(int(std::lround(frame.x_offset * sx)), int(std::lround(frame.y_offset * sy))),
                       QPoint(int(std::lround((frame.x_offset + frame.width) * sx)) - 1,
                              int(std::lround((frame.y_offset + frame.height) * sy)) - 1));
    if (placed == QRect(QPoint(), size)) return decodeFrame(frame.fragment.bytes, frame.fragment.size, features, size, held);
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    if (placed.isEmpty()) return image;
    const QImage part = decodeFrame(frame.fragment.bytes, frame.fragment.size, features, placed.size(), held);
    if (part.isNull()) return {};
    QPainter(&image).drawImage(placed.topLeft(), part);
    return image;
}

}  // namespace

bool isWebp(const QByteArray& head) { return head.startsWith("RIFF") && head.mid(8, 4) == "WEBP"; }

QImage decodeWebp(QIODevice* device, const QSize& target, ColourSource* colours)
{
    const qint64 start = device->pos();
    if (std::optional<ColourSource> source = fileColourSource("webp", device, start)) *colours = std::move(*source);
    const std::optional<QByteArray> bytes = readWholeDevice(device);
    if (!bytes) return {};
    const auto* data = reinterpret_cast<const uint8_t*>(bytes->constData());
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size_t(bytes->size()), &features) != VP8_STATUS_OK) return {};
    if (features.has_animation) return decodeFirstFrame(*bytes, target);
    const QSize stored(features.width, features.height);
    const QSize size = decodeSize(stored, target);
    const qint64 held = bytes->size() + decoderNeed(features);
    if (!withinDecodeBudget(held + qint64(size.width()) * size.height() * 4)) return {};
    declareSize(stored);
    return decodeFrame(data, size_t(bytes->size()), features, size, held);
}

}  // namespace qm
