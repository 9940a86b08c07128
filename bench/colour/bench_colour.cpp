// The decoder's colour work per picture, in process, on one display profile
// (Display P3) kept across pictures as the decoder keeps one per profile message.
//
//   figure colour_jpeg_24mp_adobe_rgb_us  converting the preview of a 24 MP Adobe RGB
//                                         JPEG to the display, median, in µs
//   figure colour_png_cicp_us             reading a PNG's cICP chunk (Display P3 codes)
//                                         and converting its preview, median, in µs
//   figure colour_pq_preview_us           converting a 16-bit BT.2020 PQ preview of the
//                                         same size (393 x 281), median, in µs
//   figure colour_hlg_preview_us          the same for HLG
//   figure cmyk_<flags>_ms                lcms2 making a transform with these flags and
//                                         converting the ink values of a 24 MP CMYK JPEG at
//                                         the DCT scale its preview decodes at (1/8:
//                                         750 x 500), median; _made_ms: the making alone
//   figure cmyk_<flags>_error             the largest difference, in levels, from lcms2
//                                         without table optimisation over 2^18 inks
//                                         spread at random
// The CMYK figures are given for the test suite's CMYK profile and, when installed,
// Ghostscript's default CMYK profile (a SWOP-like press).
#include "../picture/jpeg_files.h"
#include "../support/timing.h"
#include "decoder/colour/convert_colours.h"
#include "decoder/colour/file_colours.h"
#include "decoder/decode_picture.h"
#include "support/colour_files.h"
#include "support/test_profiles.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <lcms2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using qm::bench::median;
using qm::bench::ms;

const QSize kPreviewBox(393, 281);

double medianUs(int runs, const std::function<void()>& work)
{
    std::vector<double> times(static_cast<size_t>(runs));
    for (double& time : times) time = 1000 * ms(work);
    return median(times);
}

QImage preview(const QByteArray& file, const char* suffix, qm::ColourSource* source)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return qm::decodePictureInOwnColours(&buffer, kPreviewBox, suffix, source);
}

// Inks spread over the whole range, off any table's grid.
std::vector<uchar> inkSample()
{
    std::vector<uchar> inks(size_t(4) << 18);
    uint32_t state = 12345;
    for (uchar& ink : inks) {
        state = state * 1664525u + 1013904223u;
        ink = uchar(state >> 24);
    }
    return inks;
}

std::vector<uchar> converted(cmsHTRANSFORM transform, const std::vector<uchar>& inks)
{
    std::vector<uchar> rgb(inks.size() / 4 * 3);
    cmsDoTransform(transform, inks.data(), rgb.data(), cmsUInt32Number(inks.size() / 4));
    return rgb;
}

void cmykFigures(const char* name, const QByteArray& icc)
{
    cmsHPROFILE cmyk = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    cmsHPROFILE display = cmsOpenProfileFromMem(qm::test::displayP3Profile().constData(),
                                                cmsUInt32Number(qm::test::displayP3Profile().size()));
    if (!cmyk || !display) return;
    const auto transform = [&](cmsUInt32Number flags) {
        return cmsCreateTransform(cmyk, TYPE_CMYK_8, display, TYPE_RGB_8, INTENT_PERCEPTUAL, flags);
    };
    const std::vector<uchar> grid = inkSample();
    cmsHTRANSFORM exact = transform(cmsFLAGS_NOOPTIMIZE);
    const std::vector<uchar> reference = converted(exact, grid);
    cmsDeleteTransform(exact);
    std::vector<uchar> preview(size_t(750) * 500 * 4);
    for (size_t i = 0; i < preview.size(); ++i) preview[i] = uchar((i * 2654435761u) >> 24);
    const struct {
        const char* name;
        cmsUInt32Number flags;
    } flags[] = {{"default", 0}, {"highres", cmsFLAGS_HIGHRESPRECALC}, {"nooptimize", cmsFLAGS_NOOPTIMIZE},
                   {"grid33", cmsFLAGS_GRIDPOINTS(33)}};
    for (const auto& f : flags) {
        std::vector<double> made(7), used(7);
        for (size_t i = 0; i < made.size(); ++i) {
            cmsHTRANSFORM t = nullptr;
            made[i] = ms([&] { t = transform(f.flags); });
            used[i] = ms([&] { converted(t, preview); });
            cmsDeleteTransform(t);
        }
        const double time = median(made) + median(used);
        std::printf("figure cmyk_%s_%s_made_ms %.1f\n", name, f.name, median(made));
        cmsHTRANSFORM t = transform(f.flags);
        const std::vector<uchar> got = converted(t, grid);
        cmsDeleteTransform(t);
        int error = 0;
        for (size_t i = 0; i < got.size(); ++i) error = std::max(error, std::abs(int(got[i]) - int(reference[i])));
        std::printf("figure cmyk_%s_%s_ms %.1f\n", name, f.name, time);
        std::printf("figure cmyk_%s_%s_error %d\n", name, f.name, error);
    }
    cmsCloseProfile(cmyk);
    cmsCloseProfile(display);
}

int run()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path()) + "/24mp.jpg";
    if (!qm::bench::writeJpeg(path, 6000, 4000, false)) return 1;
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QByteArray jpeg = qm::test::jpegWithIcc(file.readAll(), qm::test::adobeRgbProfile());
    const qm::ColourTarget display{qm::test::displayP3Profile()};

    qm::ColourSource jpegSource;
    const QImage jpegPreview = preview(jpeg, "jpg", &jpegSource);
    const double jpegUs = medianUs(51, [&] { qm::toTargetColours(jpegPreview, jpegSource, display); });

    QImage flat(kPreviewBox, QImage::Format_RGB32);
    flat.fill(qRgb(200, 120, 60));
    const char codes[4] = {12, 13, 0, 1};
    QByteArray plain;
    QBuffer out(&plain);
    out.open(QIODevice::WriteOnly);
    flat.save(&out, "png");
    const QByteArray png = qm::test::pngWithChunks(plain, qm::test::pngChunk("cICP", QByteArray(codes, 4)));
    qm::ColourSource pngSource;
    const QImage pngPreview = preview(png, "png", &pngSource);
    const double pngUs = medianUs(51, [&] {
        QBuffer buffer;
        buffer.setData(png);
        buffer.open(QIODevice::ReadOnly);
        const qm::ColourSource source = qm::fileColourSource("png", &buffer, 0).value_or(qm::ColourSource{});
        qm::toTargetColours(pngPreview, source, display);
    });
    // HDR pictures: PQ and HLG previews at 16 bits, BT.2020, through their curves to sRGB.
    QImage deep(kPreviewBox, QImage::Format_RGBX64);
    for (int y = 0; y < deep.height(); ++y)
        for (int x = 0; x < deep.width(); ++x)
            deep.setPixelColor(x, y, QColor::fromRgba64(quint16(x * 160), quint16(y * 230), quint16((x + y) * 97)));
    const auto hdrUs = [&](uint16_t transfer) {
        qm::ColourSource source;
        source.nclx = qm::Nclx{9, transfer};
        return medianUs(21, [&] { qm::toTargetColours(deep, source, display); });
    };
    std::printf("figure colour_jpeg_24mp_adobe_rgb_us %.0f\n", jpegUs);
    std::printf("figure colour_pq_preview_us %.0f\n", hdrUs(16));
    std::printf("figure colour_hlg_preview_us %.0f\n", hdrUs(18));
    std::printf("figure colour_png_cicp_us %.0f\n", pngUs);
    cmykFigures("test_profile", qm::test::cmykProfile());
    QFile ghostscript(QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc"));
    if (ghostscript.open(QIODevice::ReadOnly)) cmykFigures("ghostscript", ghostscript.readAll());
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    return run();
}
