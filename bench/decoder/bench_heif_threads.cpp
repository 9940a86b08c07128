// Threads and time of a HEIC/AVIF preview decoded in this process, for the
// pictures whose threads stack: one image (a 48 MP and a 12 MP HEIC, a 50 MP
// AVIF) and a grid (a 12-tile AVIF; heif-enc and avifenc 0.11 write no HEVC
// grid, which phones do).
//
//   figure heif_threads_<picture>_ms        median preview decode
//   figure heif_threads_<picture>_created   threads started by one decode
//   figure heif_threads_<picture>_alive     most of them alive at once
//
// Given a file, it previews that once and prints the time, the threads and the
// process's peak resident size.
#include "../picture/jpeg_files.h"
#include "../support/timing.h"
#include "decoder/heif_decoder.h"
#include "decoder/preload_decoders.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <new>
#include <pthread.h>
#include <sys/resource.h>

namespace {

std::atomic<int> created{0}, alive{0}, mostAlive{0};

struct Start {
    void* (*routine)(void*);
    void* argument;
};

void* counted(void* raw)
{
    const Start start = *static_cast<Start*>(raw);
    delete static_cast<Start*>(raw);
    const int now = ++alive;
    for (int most = mostAlive; now > most && !mostAlive.compare_exchange_weak(most, now);) {
    }
    void* result = start.routine(start.argument);
    --alive;
    return result;
}

}  // namespace

// Every thread of the codecs, libheif and Qt starts here.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*), void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    ++created;
    auto* start = new (std::nothrow) Start{routine, argument};
    return start == nullptr ? EAGAIN : real(thread, attributes, counted, start);
}

namespace {

void encode(const QString& tool, const QStringList& arguments)
{
    QProcess encoder;
    encoder.setStandardOutputFile(QProcess::nullDevice());
    encoder.start(tool, arguments);
    if (!encoder.waitForFinished(-1) || encoder.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(tool));
        std::exit(1);
    }
}

QImage preview(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return qm::decodeHeif(&buffer, QSize(393, 281));
}

void measure(const char* name, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) std::exit(1);
    const QByteArray bytes = file.readAll();
    if (preview(bytes).isNull()) {  // warm, and the pool's threads made
        std::fprintf(stderr, "%s: no picture\n", name);
        std::exit(1);
    }
    created = 0;
    mostAlive = alive.load();
    const int before = alive;
    preview(bytes);
    const int threads = created, most = mostAlive - before;
    std::vector<double> times;
    times.reserve(5);
    for (int i = 0; i < 5; ++i) times.push_back(qm::bench::ms([&] { preview(bytes); }));
    std::printf("figure heif_threads_%s_ms %.1f\n", name, qm::bench::median(times));
    std::printf("figure heif_threads_%s_created %d\n", name, threads);
    std::printf("figure heif_threads_%s_alive %d\n", name, most);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QThreadPool::globalInstance()->setMaxThreadCount(4);  // as the decoder process keeps it
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    qm::preloadDecoders();
    if (argc == 2) {
        QFile file(QFile::decodeName(argv[1]));
        if (!file.open(QIODevice::ReadOnly)) return 1;
        const QByteArray bytes = file.readAll();
        QImage image;
        const double time = qm::bench::ms([&] { image = preview(bytes); });
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::printf("%s: %d x %d, %.1f ms, %d threads, peak %.1f MiB\n", argv[1], image.width(), image.height(), time,
                    created.load(), double(usage.ru_maxrss) / 1024.0);
        return image.isNull() ? 1 : 0;
    }
    QTemporaryDir dir;
    const QString base = dir.path();
    const QByteArray jpeg48 = QFile::encodeName(base + QStringLiteral("/48.jpg")), jpeg50 = QFile::encodeName(base + QStringLiteral("/50.jpg"));
    const QByteArray jpeg12 = QFile::encodeName(base + QStringLiteral("/12.jpg"));
    if (!qm::bench::writeJpeg(jpeg48, 8064, 6048, false) || !qm::bench::writeJpeg(jpeg50, 8192, 6144, false) ||
        !qm::bench::writeJpeg(jpeg12, 4096, 3072, false))
        return 1;
    const QString heic48 = base + QStringLiteral("/48.heic"), avif50 = base + QStringLiteral("/50.avif");
    const QString gridAvif = base + QStringLiteral("/grid.avif"), heic12 = base + QStringLiteral("/12.heic");
    encode(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("80"), QStringLiteral("-p"), QStringLiteral("preset=veryfast"),
                                        QStringLiteral("-o"), heic48, QFile::decodeName(jpeg48)});
    encode(QStringLiteral("avifenc"), {QStringLiteral("-s"), QStringLiteral("10"), QFile::decodeName(jpeg50), avif50});
    encode(QStringLiteral("avifenc"), {QStringLiteral("-s"), QStringLiteral("10"), QStringLiteral("-g"), QStringLiteral("4x3"),
                                       QFile::decodeName(jpeg12), gridAvif});
    encode(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("80"), QStringLiteral("-p"), QStringLiteral("preset=veryfast"),
                                        QStringLiteral("-o"), heic12, QFile::decodeName(jpeg12)});
    measure("heic_48mp", heic48);
    measure("avif_50mp", avif50);
    measure("avif_grid12", gridAvif);
    measure("heic_12mp", heic12);
    return 0;
}
