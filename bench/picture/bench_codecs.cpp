// Previews of the formats the codec libraries decode, against the libraries'
// own decode of the same file measured in the same run.
//
//   figure preview_heic_12mp_vs_libheif       preview load of a 12 MP HEIC / libheif's
//                                             decode of its primary image (target <= 1.2)
//   figure preview_raw_vs_embedded_jpeg       preview load of a DNG with a 24 MP JPEG
//                                             preview / libjpeg's DCT-scaled decode of
//                                             that JPEG, extracted beforehand (target <= 1.2)
#include "../support/built_decoder.h"
#include "../support/fresh_file.h"
#include "../support/timing.h"
#include "decoder/dng_bytes.h"
#include "jpeg_files.h"
#include "platform/core/failure.h"
#include "platform/picture/load_picture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <libheif/heif.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using qm::bench::ms;

const QSize kPreviewBox(393, 281);

// The median of first / second over pairs run in turns, so that drift of the
// machine's speed reaches both alike.
double pairedRatio(int runs, const std::function<void()>& first, const std::function<void()>& second)
{
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        const double a = ms(first);
        ratios.push_back(a / ms(second));
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

[[noreturn]] void fail(const char* what) { throw qm::Failure(qm::kErrInvalidPicture, QString::fromLatin1(what)); }

void preview(const QByteArray& path)
{
    qm::SetPictureTargetSize(kPreviewBox);
    qm::bench::freshen(path);  // decoded, not taken from the cache
    if (qm::LoadPictureFile(path).isEmpty()) fail("empty picture");
}

QByteArray contents(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) fail("cannot read");
    return file.readAll();
}

// libheif on its own: the file read into memory, the primary image decoded to RGBA.
void decodeWithLibheif(const QByteArray& path)
{
    const QByteArray bytes = contents(path);
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    const bool ok =
        heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()), nullptr).code == heif_error_Ok &&
        heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
        heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code == heif_error_Ok;
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
    if (!ok) fail("libheif failed");
}

int run()
{
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray photo12 = base + "/12mp.jpg", heic = base + "/12mp.heic";
    const QByteArray photo24 = base + "/24mp.jpg", dng = base + "/24mp.dng";
    if (!qm::bench::writeJpeg(photo12, 4000, 3000, false) || !qm::bench::writeJpeg(photo24, 6000, 4000, false)) fail("cannot write JPEG");
    if (QProcess::execute(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("80"), QStringLiteral("-p"),
                                                        QStringLiteral("preset=veryfast"), QStringLiteral("-o"),
                                                        QFile::decodeName(heic), QFile::decodeName(photo12)}) != 0)
        fail("heif-enc failed");
    QFile raw(QFile::decodeName(dng));
    if (!raw.open(QIODevice::WriteOnly) || raw.write(qm::test::DngBytes::with(contents(photo24), 6000, 4000)) <= 0) fail("cannot write DNG");
    raw.close();
    const int m = qm::bench::smallestScaleReaching(photo24, kPreviewBox.width(), kPreviewBox.height());

    preview(heic);  // warm: files in the page cache, codecs loaded
    preview(dng);
    const double heicRatio = pairedRatio(7, [&] { preview(heic); }, [&] { decodeWithLibheif(heic); });
    const double rawRatio = pairedRatio(11, [&] { preview(dng); }, [&] { qm::bench::decodeJpeg(photo24, m); });

    std::printf("figure preview_heic_12mp_vs_libheif %.3f\n", heicRatio);
    std::printf("figure preview_raw_vs_embedded_jpeg %.3f\n", rawRatio);
    std::fflush(stdout);
    std::fprintf(stderr, "libjpeg at %d/8\n", m);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    qm::bench::useBuiltDecoder();
    QCoreApplication app(argc, argv);
    try {
        return run();
    } catch (const qm::Failure& f) {
        std::fprintf(stderr, "%s\n", qPrintable(f.description()));
        return 1;
    }
}
