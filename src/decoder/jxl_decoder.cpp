#include "decoder/jxl_decoder.h"

#include "decoder/colour/jxl_colour.h"
#include "decoder/target_size.h"
#include "decoder/whole_device.h"
#include "decoder/process/worker_count.h"
#include "decoder_protocol/decode_budget.h"

#include <jxl/decode_cxx.h>
#include <jxl/thread_parallel_runner_cxx.h>

namespace qm {

namespace {

// Bytes a decode needs: libjxl keeps a frame as float planes (colour and
// alpha) beside our RGBA picture, 16 bits a sample for a deep one. Past the
// budget, just more than it: a header may claim 2^32 x 2^32 pixels, whose
// bytes no qint64 holds.
qint64 decodeNeed(const JxlBasicInfo& info)
{
    const quint64 kPerPixel = 4 * 4 + (info.bits_per_sample > 8 ? 8 : 4);
    const quint64 pixels = quint64(info.xsize) * info.ysize;
    return pixels > quint64(kDecodeMemoryBudgetBytes) / kPerPixel ? kDecodeMemoryBudgetBytes + 1 : qint64(pixels * kPerPixel);
}

// Whether the picture, scaled down by the ratio, still covers the target.
bool coversAtRatio(const QImage& image, size_t ratio, const QSize& target)
{
    return target.isValid() && ratio > 1 && image.width() / qint64(ratio) >= target.width() &&
           image.height() / qint64(ratio) >= target.height();
}

}  // namespace

bool isJxl(const QByteArray& head)
{
    const JxlSignature signature = JxlSignatureCheck(reinterpret_cast<const uint8_t*>(head.constData()), size_t(head.size()));
    return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

QImage decodeJxl(QIODevice* device, const QSize& target, ColourSource* colours)
{
    const std::optional<QByteArray> bytes = readWholeDevice(device);
    if (!bytes) return {};
    const JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
    const JxlThreadParallelRunnerPtr runner =
        JxlThreadParallelRunnerMake(nullptr, size_t(workerCount()));
    if (!decoder || !runner ||
        JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FRAME_PROGRESSION |
                                                      JXL_DEC_FULL_IMAGE) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetParallelRunner(decoder.get(), JxlThreadParallelRunner, runner.get()) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t*>(bytes->constData()), size_t(bytes->size())) !=
            JXL_DEC_SUCCESS)
        return {};
    JxlDecoderCloseInput(decoder.get());

    JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    QImage image;
    for (;;) {
        switch (JxlDecoderProcessInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info;
            if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS || info.xsize == 0 || info.ysize == 0 ||
                !withinDecodeBudget(bytes->size() + decodeNeed(info)))
                return {};
            // The decoder turns the picture: orientations 5 to 8 swap its sides.
            const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
            // A deep picture stays at 16 bits until its colours are converted.
            const bool deep = info.bits_per_sample > 8, alpha = info.alpha_bits > 0;
            format.data_type = deep ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8;
            image = QImage(int(turned ? info.ysize : info.xsize), int(turned ? info.xsize : info.ysize),
                           deep ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                                : (alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888));
            if (image.isNull()) return {};
            break;
        }
        case JXL_DEC_COLOR_ENCODING:
            if (colours) *colours = jxlColourSource(decoder.get());
            break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            size_t needed = 0;
            if (image.isNull() || JxlDecoderImageOutBufferSize(decoder.get(), &format, &needed) != JXL_DEC_SUCCESS ||
                needed != size_t(image.sizeInBytes()) ||
                JxlDecoderSetImageOutBuffer(decoder.get(), &format, image.bits(), needed) != JXL_DEC_SUCCESS)
                return {};
            break;
        }
        case JXL_DEC_FRAME_PROGRESSION:
            // The first step is the 1:8 image: where it covers the target, the
            // rest of the frame would add nothing the preview shows.
            if (coversAtRatio(image, JxlDecoderGetIntendedDownsamplingRatio(decoder.get()), target)) {
                if (JxlDecoderFlushImage(decoder.get()) != JXL_DEC_SUCCESS) return {};
                return fitToTarget(image, target);
            }
            break;
        case JXL_DEC_FULL_IMAGE:  // the first frame is the picture
            return fitToTarget(image, target);
        default:  // an error, or input that ends too soon
            return {};
        }
    }
}

}  // namespace qm
