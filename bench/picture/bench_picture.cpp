// Loading large JPEG files for the preview, against libjpeg's own decode of the
// same file measured in the same run.
//
//   figure preview_24mp_vs_dct_scaled    preview load / libjpeg at the smallest M/8
//                                        reaching the preview box (target <= 1.3)
//   figure preview_24mp_full_vs_preview  full-size load / preview load (target >= 2)
//   figure preview_24mp_ms               preview load of the 24 MP baseline file, median
//   figure preview_progressive_24mp_ms   the same for a progressive file
//   figure preview_progressive_24mp_vs_baseline  progressive preview load / the same
//                                        picture encoded baseline (target <= 0.5)
//   figure preview_progressive_24mp_peak_mib  peak resident memory growth of a
//                                        process and its decoder process loading the
//                                        progressive file for the preview
//   figure preview_24mp_tagged_vs_untagged  preview load of the 24 MP file with an
//                                        Adobe RGB profile / the same file untagged
//                                        (target <= 1.1)
//   figure preview_50mp_peak_mib         peak resident memory growth of a process and
//                                        its decoder process loading a 50 MP file for
//                                        the preview under Qt's default allocation
//                                        limit (target < 64)
//
// Run with --peak <file> it is that child process.
#include "jpeg_files.h"
#include "../support/bench_main.h"
#include "../support/timing.h"
#include "../support/fresh_file.h"
#include "../support/child_figure.h"
#include "../support/process_memory.h"
#include "platform/core/failure.h"
#include "platform/picture/load_picture.h"
#include "support/test_profiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using qm::bench::median;
using qm::bench::ms;

const QSize kPreviewBox(393, 281);

struct Paired {
    double first;  // median time of the first kind of work, ms
    double ratio;  // median of first / second over the pairs
};

// Runs the two kinds of work in turns, so that drift of the machine's speed
// reaches both alike.
Paired paired(int runs, const std::function<void()>& first, const std::function<void()>& second)
{
    std::vector<double> times, ratios;
    for (int i = 0; i < runs; ++i) {
        const double a = ms(first);
        times.push_back(a);
        ratios.push_back(a / ms(second));
    }
    return {median(times), median(ratios)};
}

void load(const QByteArray& path, const QSize& target)
{
    qm::SetPictureTargetSize(target);
    qm::bench::freshen(path);  // decoded, not taken from the cache
    const qm::Picture picture = qm::LoadPictureFile(path);
    if (picture.isEmpty()) throw qm::Failure(qm::kErrInvalidPicture, QStringLiteral("empty picture"));
}

// Counts from a started Qt and a running decoder process (a tiny picture started
// it), so what grows is what this picture costs in both processes.
int peakChild(const QByteArray& path, const QByteArray& tiny)
{
    load(tiny, kPreviewBox);
    const long before = qm::bench::peakWithDecoderKib();
    load(path, kPreviewBox);
    std::printf("%.1f\n", double(qm::bench::peakWithDecoderKib() - before) / 1024.0);
    return 0;
}

double peakMibOfChild(const QByteArray& path, const QByteArray& tiny)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_IMAGEIO_MAXALLOC"));  // Qt's default limit
    return qm::bench::childFigure({QStringLiteral("--peak"), QString::fromLocal8Bit(path), QString::fromLocal8Bit(tiny)}, env);
}

int run()
{
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray baseline = base + "/24mp.jpg", progressive = base + "/24mp_progressive.jpg",
                     huge = base + "/50mp.jpg", tiny = base + "/tiny.jpg";
    if (!qm::bench::writeJpeg(baseline, 6000, 4000, false) || !qm::bench::writeJpeg(progressive, 6000, 4000, true) ||
        !qm::bench::writeJpeg(huge, 8660, 5774, false) || !qm::bench::writeJpeg(tiny, 16, 16, false)) {
        std::fprintf(stderr, "cannot write the JPEG files\n");
        return 1;
    }
    const QByteArray tagged = base + "/24mp_adobe_rgb.jpg";
    {
        QFile in(QString::fromLocal8Bit(baseline)), out(QString::fromLocal8Bit(tagged));
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
            !out.write(qm::test::jpegWithIcc(in.readAll(), qm::test::adobeRgbProfile()))) {
            std::fprintf(stderr, "cannot write the tagged JPEG file\n");
            return 1;
        }
    }
    const int m = qm::bench::smallestScaleReaching(baseline, kPreviewBox.width(), kPreviewBox.height());

    load(baseline, kPreviewBox);  // warm: file in the page cache, plugins loaded
    const Paired previewVsDct = paired(11, [&] { load(baseline, kPreviewBox); }, [&] { qm::bench::decodeJpeg(baseline, m); });
    const Paired fullVsPreview = paired(5, [&] { load(baseline, QSize()); }, [&] { load(baseline, kPreviewBox); });
    load(progressive, kPreviewBox);
    const Paired progressiveVsBaseline =
        paired(11, [&] { load(progressive, kPreviewBox); }, [&] { load(baseline, kPreviewBox); });
    load(tagged, kPreviewBox);
    const Paired taggedVsUntagged = paired(11, [&] { load(tagged, kPreviewBox); }, [&] { load(baseline, kPreviewBox); });
    const double peak = peakMibOfChild(huge, tiny);
    const double progressivePeak = peakMibOfChild(progressive, tiny);

    std::printf("figure preview_24mp_vs_dct_scaled %.3f\n", previewVsDct.ratio);
    std::printf("figure preview_24mp_full_vs_preview %.3f\n", fullVsPreview.ratio);
    std::printf("figure preview_24mp_ms %.1f\n", previewVsDct.first);
    std::printf("figure preview_progressive_24mp_ms %.1f\n", progressiveVsBaseline.first);
    std::printf("figure preview_progressive_24mp_vs_baseline %.3f\n", progressiveVsBaseline.ratio);
    std::printf("figure preview_24mp_tagged_vs_untagged %.3f\n", taggedVsUntagged.ratio);
    std::printf("figure preview_50mp_peak_mib %.1f\n", peak);
    std::printf("figure preview_progressive_24mp_peak_mib %.1f\n", progressivePeak);
    std::fflush(stdout);
    std::fprintf(stderr, "libjpeg at %d/8; full-size load %.1f ms\n", m, fullVsPreview.first);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return qm::bench::benchMain(
        argc, argv, 2, [](char** arguments) { return peakChild(arguments[0], arguments[1]); }, run);
}
