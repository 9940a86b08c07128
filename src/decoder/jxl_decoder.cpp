#include "decoder/jxl_decoder.h"

#include "decoder/colour/jxl_colour.h"
#include "decoder/target_size.h"
#include "decoder/whole_device.h"
#include "decoder/worker_count.h"
#include "decoder_protocol/decode_budget.h"

#include <jxl/decode_cxx.h>
#include <jxl/thread_parallel_runner_cxx.h>

#include <atomic>
#include <memory>
#include <vector>

namespace qm {

namespace {

// Bytes a decode needs: libjxl keeps a frame as float planes (colour and
// alpha), beside our picture: at the size shown with its sums (reduced as the
// rows arrive), or whole at 8 or 16 bits a sample. Past the budget, just more
// than it: a header may claim 2^32 x 2^32 pixels, whose bytes no qint64 holds.
qint64 decodeNeed(const JxlBasicInfo& info, const QSize& shown, bool whole)
{
    constexpr quint64 kPlanes = 4 * 4;
    const quint64 pixels = quint64(info.xsize) * info.ysize;
    if (pixels > quint64(kDecodeMemoryBudgetBytes) / (kPlanes + 8)) return kDecodeMemoryBudgetBytes + 1;
    const quint64 picture = whole ? pixels * (info.bits_per_sample > 8 ? 8 : 4) : quint64(shown.width()) * shown.height() * (8 + 4 * 8 + 4);
    return qint64(pixels * kPlanes + picture);
}

// The picture at the size shown, each pixel the mean of the picture's pixels
// it covers, summed as libjxl hands out rows, from any of its threads.
class Reduction {
public:
    Reduction(const QSize& whole, const QSize& shown, bool deep)
        : whole_(whole), shown_(shown), deep_(deep), sums_(size_t(shown.width()) * size_t(shown.height()) * 4),
          counts_(size_t(shown.width()) * size_t(shown.height()))
    {
    }

    static void take(void* opaque, size_t x, size_t y, size_t count, const void* pixels)
    {
        auto* self = static_cast<Reduction*>(opaque);
        if (self->deep_)
            self->add(x, y, count, static_cast<const uint16_t*>(pixels));
        else
            self->add(x, y, count, static_cast<const uint8_t*>(pixels));
    }

    QImage picture(bool alpha) const
    {
        const QImage::Format format = deep_ ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                                            : (alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
        QImage image(shown_, format);
        if (image.isNull()) return {};
        for (int row = 0; row < shown_.height(); ++row) {
            uchar* line = image.scanLine(row);
            for (int column = 0; column < shown_.width(); ++column) {
                const size_t at = size_t(row) * size_t(shown_.width()) + size_t(column);
                const uint64_t count = std::max<uint64_t>(1, counts_[at].load(std::memory_order_relaxed));
                for (size_t c = 0; c < 4; ++c) {
                    const uint64_t mean = (sums_[at * 4 + c].load(std::memory_order_relaxed) + count / 2) / count;
                    if (deep_)
                        reinterpret_cast<uint16_t*>(line)[size_t(column) * 4 + c] = uint16_t(mean);
                    else
                        line[size_t(column) * 4 + c] = uchar(mean);
                }
            }
        }
        return image;
    }

private:
    // A run of one row: summed here per output pixel, then added once each.
    template <typename Sample>
    void add(size_t x, size_t y, size_t count, const Sample* pixels)
    {
        const size_t row = y * size_t(shown_.height()) / size_t(whole_.height());
        uint64_t sum[4] = {};
        uint32_t n = 0;
        size_t column = x * size_t(shown_.width()) / size_t(whole_.width());
        for (size_t i = 0; i < count; ++i) {
            const size_t now = (x + i) * size_t(shown_.width()) / size_t(whole_.width());
            if (now != column) {
                flush(row, column, sum, n);
                column = now;
            }
            for (size_t c = 0; c < 4; ++c) sum[c] += pixels[i * 4 + c];
            ++n;
        }
        flush(row, column, sum, n);
    }

    void flush(size_t row, size_t column, uint64_t (&sum)[4], uint32_t& n)
    {
        if (n == 0) return;
        const size_t at = row * size_t(shown_.width()) + column;
        for (size_t c = 0; c < 4; ++c) {
            sums_[at * 4 + c].fetch_add(sum[c], std::memory_order_relaxed);
            sum[c] = 0;
        }
        counts_[at].fetch_add(n, std::memory_order_relaxed);
        n = 0;
    }

    QSize whole_, shown_;
    bool deep_;
    std::vector<std::atomic<uint64_t>> sums_;
    std::vector<std::atomic<uint32_t>> counts_;
};

// Whether the picture, scaled down by the ratio, still covers the target.
bool coversAtRatio(const QSize& whole, size_t ratio, const QSize& target)
{
    return target.isValid() && ratio > 1 && whole.width() / qint64(ratio) >= target.width() &&
           whole.height() / qint64(ratio) >= target.height();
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
    const JxlThreadParallelRunnerPtr runner = JxlThreadParallelRunnerMake(nullptr, size_t(workerCount()));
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
    QSize whole;
    bool alpha = false;
    QImage image;                          // the whole picture, where it is shown whole
    std::unique_ptr<Reduction> reduction;  // else the picture at the size shown
    const auto done = [&] { return reduction ? reduction->picture(alpha) : fitToTarget(image, target); };
    for (;;) {
        switch (JxlDecoderProcessInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info;
            if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS || info.xsize == 0 || info.ysize == 0)
                return {};
            // The decoder turns the picture: orientations 5 to 8 swap its sides.
            const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
            whole = QSize(int(turned ? info.ysize : info.xsize), int(turned ? info.xsize : info.ysize));
            const QSize shown = decodeSize(whole, target);
            if (whole.isEmpty() || !withinDecodeBudget(bytes->size() + decodeNeed(info, shown, shown == whole))) return {};
            // A deep picture stays at 16 bits until its colours are converted.
            const bool deep = info.bits_per_sample > 8;
            format.data_type = deep ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8;
            alpha = info.alpha_bits > 0;
            if (shown == whole) {
                image = QImage(whole, deep ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                                           : (alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888));
                if (image.isNull()) return {};
            } else {
                reduction = std::make_unique<Reduction>(whole, shown, deep);
            }
            break;
        }
        case JXL_DEC_COLOR_ENCODING:
            if (colours) *colours = jxlColourSource(decoder.get());
            break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            if (reduction) {
                if (JxlDecoderSetImageOutCallback(decoder.get(), &format, Reduction::take, reduction.get()) != JXL_DEC_SUCCESS)
                    return {};
                break;
            }
            size_t needed = 0;
            if (image.isNull() || JxlDecoderImageOutBufferSize(decoder.get(), &format, &needed) != JXL_DEC_SUCCESS ||
                needed != size_t(image.sizeInBytes()) ||
                JxlDecoderSetImageOutBuffer(decoder.get(), &format, image.bits(), needed) != JXL_DEC_SUCCESS)
                return {};
            break;
        }
        case JXL_DEC_FRAME_PROGRESSION:
            // The first step is the 1:8 image (a VarDCT frame's DC): where it
            // covers the target, the rest of the frame adds nothing the
            // preview shows.
            if (reduction && coversAtRatio(whole, JxlDecoderGetIntendedDownsamplingRatio(decoder.get()), target)) {
                if (JxlDecoderFlushImage(decoder.get()) != JXL_DEC_SUCCESS) return {};
                return done();
            }
            break;
        case JXL_DEC_FULL_IMAGE:  // the first frame is the picture
            return done();
        default:  // an error, or input that ends too soon
            return {};
        }
    }
}

}  // namespace qm
