// The decoder process: what moving decoding out of the window costs, what the
// worst files cost now, and how fast a failed process is replaced.
//
//   figure preview_24mp_worker_vs_inprocess  24 MP baseline JPEG preview through the
//                                            decoder process / the same decode in this
//                                            process, in turns (target <= 1.1)
//   figure crafted_jpeg_peak_mib             peak resident memory of the loading process
//                                            and its decoder process together, for a 3 KB
//                                            progressive JPEG claiming 30000 x 30000 (<= 512)
//   figure large_progressive_peak_mib        the same for gdk-pixbuf-tests' large.jpg
//                                            (22500 x 33300 progressive), when installed
//   figure worker_restart_ms                 decoder process killed until the next small
//                                            picture has decoded, median
//
// Run with --peak <file> it is the loading process of the peak figures.
#include "../picture/jpeg_files.h"
#include "../support/bench_main.h"
#include "../support/child_figure.h"
#include "../support/fresh_file.h"
#include "../support/process_memory.h"
#include "../support/timing.h"
#include "decoder/decode_picture.h"
#include "platform/core/failure.h"
#include "platform/picture/load_picture.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>


namespace {

using qm::bench::median;
using qm::bench::ms;

const QSize kPreviewBox(393, 281);
const QByteArray kLargeJpeg = "/usr/libexec/installed-tests/gdk-pixbuf/large.jpg";

bool loads(const QByteArray& path)
{
    qm::bench::freshen(path);  // decoded, not taken from the cache
    try {
        return !qm::LoadPictureFile(path).isEmpty();
    } catch (const qm::Failure&) {
        return false;
    }
}

void decodeInProcess(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly) || qm::decodePicture(&file, kPreviewBox).isNull())
        throw qm::Failure(qm::kErrInvalidPicture, QStringLiteral("in-process decode failed"));
}

// A 64 x 64 progressive JPEG whose frame header then claims 30000 x 30000.
bool writeCraftedJpeg(const QByteArray& path)
{
    if (!qm::bench::writeJpeg(path, 64, 64, true)) return false;
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = file.readAll();
    const qsizetype sof = bytes.indexOf("\xff\xc2");
    if (sof < 0) return false;
    for (int at : {5, 7}) {
        bytes[sof + at] = char(30000 >> 8);
        bytes[sof + at + 1] = char(30000 & 0xff);
    }
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// The loading process: its own peak and its decoder's, in MiB, added.
int peakChild(const QByteArray& path)
{
    qm::SetPictureTargetSize(kPreviewBox);
    loads(path);
    std::printf("%.1f\n", double(qm::bench::peakWithDecoderKib()) / 1024.0);
    return 0;
}

double peakMibOfChild(const QByteArray& path)
{
    return qm::bench::childFigure({QStringLiteral("--peak"), QString::fromLocal8Bit(path)});
}

// Each round decodes two pictures never decoded before (a cached one would need
// no process): one to have the process running, one timed after killing it.
double restartMs(const QByteArray& base)
{
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        const QByteArray first = base + "/small_a" + QByteArray::number(i) + ".jpg",
                         second = base + "/small_b" + QByteArray::number(i) + ".jpg";
        if (!qm::bench::writeJpeg(first, 320, 240, false) || !qm::bench::writeJpeg(second, 320, 240, false) ||
            !loads(first))
            throw qm::Failure(qm::kErrInvalidPicture, QStringLiteral("small pictures"));
        const pid_t decoder = qm::bench::decoderProcess();
        if (decoder <= 0) throw qm::Failure(qm::kErrInvalidPicture, QStringLiteral("no decoder process"));
        ::kill(decoder, SIGKILL);
        while (!qm::bench::ended(decoder)) std::this_thread::yield();
        bool decoded = false;
        times.push_back(ms([&] { decoded = loads(second); }));
        if (!decoded) throw qm::Failure(qm::kErrInvalidPicture, QStringLiteral("no picture after the restart"));
    }
    return median(times);
}

int run()
{
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray baseline = base + "/24mp.jpg", crafted = base + "/crafted.jpg";
    if (!qm::bench::writeJpeg(baseline, 6000, 4000, false) || !writeCraftedJpeg(crafted)) {
        std::fprintf(stderr, "cannot write the JPEG files\n");
        return 1;
    }
    qm::SetPictureTargetSize(kPreviewBox);
    loads(baseline);  // warm: file in the page cache, plugins loaded on both sides
    decodeInProcess(baseline);
    std::vector<double> ratios;
    for (int i = 0; i < 11; ++i) {
        const double worker = ms([&] { loads(baseline); });
        ratios.push_back(worker / ms([&] { decodeInProcess(baseline); }));
    }
    std::printf("figure preview_24mp_worker_vs_inprocess %.3f\n", median(ratios));
    std::printf("figure crafted_jpeg_peak_mib %.1f\n", peakMibOfChild(crafted));
    if (QFile::exists(QFile::decodeName(kLargeJpeg)))
        std::printf("figure large_progressive_peak_mib %.1f\n", peakMibOfChild(kLargeJpeg));
    else
        std::fprintf(stderr, "no %s: install gdk-pixbuf-tests\n", kLargeJpeg.constData());
    std::printf("figure worker_restart_ms %.1f\n", restartMs(base));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return qm::bench::benchMain(
        argc, argv, 1, [](char** arguments) { return peakChild(arguments[0]); }, run);
}
