// Previews of the formats the codec libraries decode, against the libraries'
// own decode of the same file measured in the same run.
//
//   figure preview_heic_12mp_vs_libheif       preview load of a 12 MP HEIC / libheif's
//                                             plain decode of its primary image to RGBA
//                                             on one processor (target <= 0.5 with 3+)
//   figure preview_avif_12mp_vs_libheif       the same for a 12 MP AVIF (target <= 0.5)
//   figure preview_heic_12mp_native_planes_vs_rgb  the 12 MP HEIC's preview decoded in this
//                                             process from the codec's own planes / the same
//                                             through libheif's planar R'G'B' (target <= 0.9)
//   figure preview_heic_48mp_ms               preview load of a 48 MP HEIC, median
//   figure preview_heic10_48mp_ms             the same picture as a 10-bit HEIC (HEVC Main 10),
//                                             median (target <= 1.3 x the 8-bit one)
//   figure preview_jxl_12mp_vs_full_decode    preview load of a 12 MP JPEG XL (VarDCT) / libjxl's
//                                             plain decode of it to RGBA on the same processors
//                                             (target <= 0.5)
//   figure preview_avif_50mp_ms               preview load of a 50 MP AVIF, median
//   figure preview_heic_12mp_peak_mib         peak resident growth of the decoder process
//                                             previewing the 12 MP HEIC (target <= 200)
//   figure preview_raw_vs_embedded_jpeg       preview load of a DNG with a 24 MP JPEG
//                                             preview / libjpeg's DCT-scaled decode of
//                                             that JPEG, extracted beforehand (target <= 1.2)
//   figure preview_webp_24mp_vs_full_decode   preview load of a 24 MP lossy WebP / libwebp's
//                                             plain full-size decode of it to RGBA, threads
//                                             on, on the same processors (target <= 0.8)
//   figure preview_gif_100mp_ms               preview load of a 100 MP GIF, median
//   figure preview_gif_100mp_peak_mib         peak resident growth of the decoder process for it
//   figure preview_bmp_120mp_ms               the same for a 120 MP 24-bit BMP
//   figure preview_bmp_120mp_peak_mib
//
// The processors the run had go to standard error. Run with --peak <file> <tiny>
// it is the child process of the peak figure.
#include "../support/bench_main.h"
#include "../support/child_figure.h"
#include "../support/preview_load.h"
#include "../support/process_memory.h"
#include "../support/timing.h"
#include "decoder/dng_bytes.h"
#include "decoder/heif/planes_to_picture.h"
#include "decoder/heif_decoder.h"
#include "decoder/preload_decoders.h"
#include "decoder/process/worker_count.h"
#include "jpeg_files.h"
#include "platform/core/failure.h"
#include "platform/picture/load_picture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gif_lib.h>
#include <jxl/decode_cxx.h>
#include <jxl/thread_parallel_runner_cxx.h>
#include <libheif/heif.h>
#include <webp/decode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <sched.h>

namespace {

using qm::bench::ms;
using qm::bench::pairedRatio;

using qm::bench::fail;
using qm::bench::kPreviewBox;
using qm::bench::preview;

QByteArray contents(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) fail("cannot read");
    return file.readAll();
}

// Runs work with this thread on one of its processors, as a single-threaded
// decoder would be; the codecs that size their thread pools by the processors
// they may use (dav1d) then make none.
void onOneProcessor(const std::function<void()>& work)
{
    cpu_set_t all, one;
    if (::sched_getaffinity(0, sizeof all, &all) != 0) fail("no affinity");
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ::sched_setaffinity(0, sizeof one, &one);
    work();
    ::sched_setaffinity(0, sizeof all, &all);
}

// libheif on its own, on one processor: the file read into memory, the primary
// image decoded to RGBA by libheif's own codec plugins.
void decodeWithLibheif(const QByteArray& path)
{
    const QByteArray bytes = contents(path);
    bool ok = false;
    onOneProcessor([&] {
        heif_context* context = heif_context_alloc();
        heif_image_handle* handle = nullptr;
        heif_image* image = nullptr;
        ok = heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()), nullptr).code ==
                 heif_error_Ok &&
             heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
             heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code ==
                 heif_error_Ok;
        heif_image_release(image);
        heif_image_handle_release(handle);
        heif_context_free(context);
    });
    if (!ok) fail("libheif failed");
}

void encode(const QString& tool, const QStringList& arguments)
{
    QProcess encoder;
    encoder.setStandardOutputFile(QProcess::nullDevice());
    encoder.start(tool, arguments);
    if (!encoder.waitForFinished(-1) || encoder.exitStatus() != QProcess::NormalExit || encoder.exitCode() != 0)
        fail("an encoder failed");
}

void writeHeic(const QByteArray& source, const QByteArray& heic)
{
    encode(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("80"), QStringLiteral("-p"),
                                        QStringLiteral("preset=veryfast"), QStringLiteral("-o"), QFile::decodeName(heic),
                                        QFile::decodeName(source)});
}

void writeAvif(const QByteArray& jpeg, const QByteArray& avif)
{
    encode(QStringLiteral("avifenc"), {QStringLiteral("-s"), QStringLiteral("10"), QFile::decodeName(jpeg),
                                       QFile::decodeName(avif)});
}

// libwebp on its own: the file read into memory and decoded whole to RGBA.
void decodeWithLibwebp(const QByteArray& path)
{
    const QByteArray bytes = contents(path);
    WebPDecoderConfig config;
    WebPInitDecoderConfig(&config);
    config.options.use_threads = 1;
    config.output.colorspace = MODE_RGBA;
    const bool ok = WebPDecode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&config.output);
    if (!ok) fail("libwebp failed");
}

// A 256-colour GIF of diagonal bands, which LZW codes as it does a drawing.
void writeGif(const QByteArray& path, int width, int height)
{
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; ++i) colours[size_t(i)] = {GifByteType(i), GifByteType(255 - i), GifByteType(i * 7)};
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.constData(), false, &error);
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    bool ok = gif != nullptr && map != nullptr && EGifPutScreenDesc(gif, width, height, 8, 0, map) != GIF_ERROR &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
    std::vector<GifPixelType> row(static_cast<size_t>(width));
    for (int y = 0; ok && y < height; ++y) {
        for (int x = 0; x < width; ++x) row[size_t(x)] = GifPixelType((x / 64 + y / 64) % 256);
        ok = EGifPutLine(gif, row.data(), width) != GIF_ERROR;
    }
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) != GIF_OK || !ok) fail("cannot write GIF");
}

// A 24-bit bottom-up BMP of a smooth ramp.
void writeBmp(const QByteArray& path, int width, int height)
{
    const qint64 rowBytes = (qint64(width) * 3 + 3) / 4 * 4;
    QByteArray header(54, '\0');
    const auto put = [&header](int at, quint32 v) { qToLittleEndian(v, header.data() + at); };
    header[0] = 'B', header[1] = 'M';
    put(2, quint32(54 + rowBytes * height));
    put(10, 54), put(14, 40), put(18, quint32(width)), put(22, quint32(height));
    qToLittleEndian(quint16(1), header.data() + 26);
    qToLittleEndian(quint16(24), header.data() + 28);
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size()) fail("cannot write BMP");
    QByteArray row(rowBytes, '\0');
    for (int y = 0; y < height; ++y) {
        for (qsizetype x = 0; x < width; ++x) {
            row[x * 3] = char(x * 255 / width), row[x * 3 + 1] = char(y * 255 / height), row[x * 3 + 2] = char((x + y) / 37);
        }
        if (file.write(row) != row.size()) fail("cannot write BMP");
    }
}

// The preview in this process: our decoder, from the codec's own planes.
void previewInProcess(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    if (qm::decodeHeif(&buffer, kPreviewBox).isNull()) fail("no HEIF preview");
}

// The same with libheif's planar R'G'B' in between, the way it went before.
void previewThroughRgb(const QByteArray& bytes)
{
    heif_context* context = heif_context_alloc();
    heif_context_set_max_decoding_threads(context, qm::workerCount());
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    bool ok = heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()), nullptr).code ==
                  heif_error_Ok &&
              heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok;
    if (ok) {
        const qm::CodecThreads threads(qm::workerCount());
        ok = heif_decode_image(handle, &image, heif_colorspace_undefined, heif_chroma_undefined, nullptr).code == heif_error_Ok;
    }
    const QSize stored(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
    ok = ok && qm::planesToPicture(image, stored.scaled(kPreviewBox, Qt::KeepAspectRatio)).has_value();
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
    if (!ok) fail("libheif's RGB failed");
}

// libjxl on its own: the whole picture to 8-bit RGBA, its runner on every processor.
void decodeWithLibjxl(const QByteArray& bytes)
{
    const JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
    const JxlThreadParallelRunnerPtr runner = JxlThreadParallelRunnerMake(nullptr, size_t(qm::workerCount()));
    JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_FULL_IMAGE);
    JxlDecoderSetParallelRunner(decoder.get(), JxlThreadParallelRunner, runner.get());
    JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    JxlDecoderCloseInput(decoder.get());
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    std::vector<uint8_t> pixels;
    for (;;) {
        switch (JxlDecoderProcessInput(decoder.get())) {
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            size_t size = 0;
            JxlDecoderImageOutBufferSize(decoder.get(), &format, &size);
            pixels.resize(size);
            JxlDecoderSetImageOutBuffer(decoder.get(), &format, pixels.data(), size);
            break;
        }
        case JXL_DEC_FULL_IMAGE: return;
        default: fail("libjxl failed");
        }
    }
}

// The JPEG's pixels as a 16-bit PNG, for the deep twin of a picture.
void writeDeepPng(const QByteArray& jpeg, const QByteArray& png)
{
    QImageReader reader(QFile::decodeName(jpeg));
    reader.setAllocationLimit(0);  // 48 MP is past Qt's 128 MiB
    if (!reader.read().convertToFormat(QImage::Format_RGBX64).save(QFile::decodeName(png), "png", 0)) fail("cannot write PNG");
}

double medianPreviewMs(const QByteArray& path, int runs)
{
    std::vector<double> times;
    times.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i) times.push_back(ms([&] { preview(path); }));
    return qm::bench::median(times);
}

// Counts from a running decoder process (a tiny picture started it), so what
// grows is what this picture costs the process.
int peakChild(const QByteArray& path, const QByteArray& tiny)
{
    preview(tiny);
    const pid_t decoder = qm::bench::decoderProcess();
    const long before = qm::bench::peakKib(decoder);
    preview(path);
    std::printf("%.1f\n", double(qm::bench::peakKib(decoder) - before) / 1024.0);
    return 0;
}

int run()
{
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray photo12 = base + "/12mp.jpg", heic = base + "/12mp.heic", avif = base + "/12mp.avif";
    const QByteArray photo48 = base + "/48mp.jpg", heic48 = base + "/48mp.heic";
    const QByteArray photo50 = base + "/50mp.jpg", avif50 = base + "/50mp.avif";
    const QByteArray deep48 = base + "/48mp.png", heic10 = base + "/48mp-10bit.heic", jxl = base + "/12mp.jxl";
    const QByteArray photo24 = base + "/24mp.jpg", dng = base + "/24mp.dng", tiny = base + "/tiny.jpg";
    if (!qm::bench::writeJpeg(photo12, 4000, 3000, false) || !qm::bench::writeJpeg(photo24, 6000, 4000, false) ||
        !qm::bench::writeJpeg(photo48, 8064, 6048, false) || !qm::bench::writeJpeg(photo50, 8192, 6144, false) ||
        !qm::bench::writeJpeg(tiny, 64, 48, false))
        fail("cannot write JPEG");
    writeHeic(photo12, heic);
    writeAvif(photo12, avif);
    writeHeic(photo48, heic48);
    writeAvif(photo50, avif50);
    writeDeepPng(photo48, deep48);
    writeHeic(deep48, heic10);
    encode(QStringLiteral("cjxl"), {QStringLiteral("--lossless_jpeg=0"), QStringLiteral("-e"), QStringLiteral("3"),
                                    QFile::decodeName(photo12), QFile::decodeName(jxl)});
    QFile raw(QFile::decodeName(dng));
    if (!raw.open(QIODevice::WriteOnly) || raw.write(qm::test::DngBytes::with(contents(photo24), 6000, 4000)) <= 0) fail("cannot write DNG");
    raw.close();
    const int m = qm::bench::smallestScaleReaching(photo24, kPreviewBox.width(), kPreviewBox.height());
    // WebP, GIF and BMP, which our own readers decode to the preview size.
    const QByteArray webp24 = base + "/24mp.webp", gif100 = base + "/100mp.gif", bmp120 = base + "/120mp.bmp";
    encode(QStringLiteral("cwebp"), {QStringLiteral("-quiet"), QStringLiteral("-q"), QStringLiteral("80"), QFile::decodeName(photo24),
                                     QStringLiteral("-o"), QFile::decodeName(webp24)});
    writeGif(gif100, 10000, 10000);
    writeBmp(bmp120, 12000, 10000);

    for (const QByteArray& path : {heic, avif, heic48, heic10, avif50, dng, jxl}) preview(path);  // warm: page cache, codecs loaded
    const double heicRatio = pairedRatio(7, [&] { preview(heic); }, [&] { decodeWithLibheif(heic); });
    const double avifRatio = pairedRatio(11, [&] { preview(avif); }, [&] { decodeWithLibheif(avif); });
    qm::preloadDecoders();  // our plugins in this process too, for the in-process pair
    const QByteArray heicBytes = contents(heic), jxlBytes = contents(jxl);
    const double planesRatio = pairedRatio(7, [&] { previewInProcess(heicBytes); }, [&] { previewThroughRgb(heicBytes); });
    const double heic48Ms = medianPreviewMs(heic48, 5), avif50Ms = medianPreviewMs(avif50, 5);
    const double heic10Ms = medianPreviewMs(heic10, 5);
    const double jxlRatio = pairedRatio(11, [&] { preview(jxl); }, [&] { decodeWithLibjxl(jxlBytes); });
    const double heicPeak = qm::bench::childFigure({QStringLiteral("--peak"), QFile::decodeName(heic), QFile::decodeName(tiny)});
    const double rawRatio = pairedRatio(11, [&] { preview(dng); }, [&] { qm::bench::decodeJpeg(photo24, m); });
    preview(webp24);
    const double webpRatio = pairedRatio(11, [&] { preview(webp24); }, [&] { decodeWithLibwebp(webp24); });
    const double gifMs = medianPreviewMs(gif100, 3), bmpMs = medianPreviewMs(bmp120, 3);
    const double gifPeak = qm::bench::childFigure({QStringLiteral("--peak"), QFile::decodeName(gif100), QFile::decodeName(tiny)});
    const double bmpPeak = qm::bench::childFigure({QStringLiteral("--peak"), QFile::decodeName(bmp120), QFile::decodeName(tiny)});

    std::printf("figure preview_heic_12mp_vs_libheif %.3f\n", heicRatio);
    std::printf("figure preview_avif_12mp_vs_libheif %.3f\n", avifRatio);
    std::printf("figure preview_heic_12mp_native_planes_vs_rgb %.3f\n", planesRatio);
    std::printf("figure preview_heic_48mp_ms %.1f\n", heic48Ms);
    std::printf("figure preview_heic10_48mp_ms %.1f\n", heic10Ms);
    std::printf("figure preview_jxl_12mp_vs_full_decode %.3f\n", jxlRatio);
    std::printf("figure preview_avif_50mp_ms %.1f\n", avif50Ms);
    std::printf("figure preview_heic_12mp_peak_mib %.1f\n", heicPeak);
    std::printf("figure preview_raw_vs_embedded_jpeg %.3f\n", rawRatio);
    std::printf("figure preview_webp_24mp_vs_full_decode %.3f\n", webpRatio);
    std::printf("figure preview_gif_100mp_ms %.1f\n", gifMs);
    std::printf("figure preview_gif_100mp_peak_mib %.1f\n", gifPeak);
    std::printf("figure preview_bmp_120mp_ms %.1f\n", bmpMs);
    std::printf("figure preview_bmp_120mp_peak_mib %.1f\n", bmpPeak);
    std::fflush(stdout);
    cpu_set_t processors;
    const int count = ::sched_getaffinity(0, sizeof processors, &processors) == 0 ? CPU_COUNT(&processors) : 0;
    std::fprintf(stderr, "libjpeg at %d/8; %d processors\n", m, count);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return qm::bench::benchMain(
        argc, argv, 2, [](char** arguments) { return peakChild(arguments[0], arguments[1]); }, run);
}
