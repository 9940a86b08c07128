// Scanning a folder of 100,000 entries into the visible list, against a plain
// readdir loop over the same folder measured in the same run, and the same at
// 10,000 and 1,000,000 entries.
//
//   figure scan_100k_vs_readdir  fill time / readdir-and-match time (target <= 10)
//   figure scan_100k_vs_10k      fill time 100k / 10k (target <= 12)
//   figure scan_1m_vs_100k       fill time 1M / 100k (target <= 11: linear)
//   figure clear_vs_fill         emptying the 100k list / filling it (target <= 0.25)
//   figure scan_100k_ms          fill time, median
//   figure scan_100k_peak_mib    peak resident memory of a process that starts
//                                the window and scans the 100k folder once
//
// Run with --peak <folder> it is that child process.
#include "main_window/explorer_form.h"
#include "platform/drives/drives.h"
#include "platform/scripting/file_system_object.h"
#include "platform/win32/kernel.h"
#include "platform/win32/user.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kAllFiles = 5;

double milliseconds(const std::function<void()>& work)
{
    const auto begin = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Empty files of mixed kinds, as a camera folder next to notes and downloads.
void fill(const QByteArray& folder, int count)
{
    static const char* const kinds[] = {".jpg", ".png", ".txt", ".gif", ".bmp", ""};
    ::mkdir(folder.constData(), 0755);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = folder + "/IMG_" + QByteArray::number(i) + kinds[i % 6];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) ::close(fd);
    }
}

// The floor: readdir and a case-insensitive wildcard match per entry.
int readdirMatches(const QByteArray& folder)
{
    int matches = 0;
    DIR* dir = ::opendir(folder.constData());
    if (dir == nullptr) return 0;
    while (const dirent* entry = ::readdir(dir)) matches += qm::WildcardMatch("*.*", entry->d_name) ? 1 : 0;
    ::closedir(dir);
    return matches;
}

void useAsDriveC(const QByteArray& folder)
{
    qputenv("QUELMARO_DRIVES", "C=" + folder);
    qm::drives::reload();
    QDir::setCurrent(QFile::decodeName(folder));
}

// The window on drive C, shown, with every file listed.
std::unique_ptr<qm::ExplorerForm> startWindow()
{
    auto window = std::make_unique<qm::ExplorerForm>();
    window->Show();
    window->Combo1.setListIndex(kAllFiles);
    QCoreApplication::processEvents();
    return window;
}

// Until the sorted list has painted.
void paint(qm::ExplorerForm& window)
{
    qm::UpdateWindow(window.ListView1.hWnd());
    QCoreApplication::processEvents();
}

double fillOnce(qm::ExplorerForm& window)
{
    window.ListView1.listItems().Clear();
    paint(window);
    return milliseconds([&] {
        window.RefreshFileList();
        paint(window);
    });
}

double clearOnce(qm::ExplorerForm& window)
{
    window.RefreshFileList();
    paint(window);
    return milliseconds([&] {
        window.ListView1.listItems().Clear();
        paint(window);
    });
}

// This process's own high-water mark: ru_maxrss would carry over the peak of
// the parent that started it.
double peakMib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

int peakChild(const QByteArray& folder)
{
    useAsDriveC(folder);
    auto window = startWindow();  // the start-up already scans the folder
    paint(*window);
    std::printf("peak %.1f\n", peakMib());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qm::RegisterFileSystemObject();
    if (argc == 3 && QByteArray(argv[1]) == "--peak") return peakChild(argv[2]);

    QTemporaryDir sandbox;
    const QByteArray root = QFile::encodeName(sandbox.path());
    const QByteArray small = root + "/10k";
    const QByteArray large = root + "/100k";
    const QByteArray huge = root + "/1m";
    fill(small, 10'000);
    fill(large, 100'000);
    fill(huge, 1'000'000);

    useAsDriveC(root);
    auto window = startWindow();

    window->Dir1.setPath(QStringLiteral("C:\\10k"));
    std::vector<double> fills10k(7);
    for (double& t : fills10k) t = fillOnce(*window);

    // The plain loop and the fill in turns, so that a neighbour's load on the
    // machine falls on both alike.
    window->Dir1.setPath(QStringLiteral("C:\\100k"));
    std::vector<double> floor(7), fills(7), clears(5);
    for (size_t i = 0; i < fills.size(); ++i) {
        floor[i] = milliseconds([&] { readdirMatches(large); });
        fills[i] = fillOnce(*window);
    }
    const double r = median(floor);
    const int listed = window->ListView1.listItems().Count();
    for (double& t : clears) t = clearOnce(*window);

    window->Dir1.setPath(QStringLiteral("C:\\1m"));
    std::vector<double> fills1m(3);
    for (double& t : fills1m) t = fillOnce(*window);
    const int listed1m = window->ListView1.listItems().Count();
    window.reset();

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak"), QFile::decodeName(large)});
    child.waitForFinished(600'000);
    const QByteArray childOut = child.readAllStandardOutput();
    const qsizetype at = childOut.indexOf("peak ");
    const double peak = at >= 0 ? childOut.mid(at + 5).trimmed().toDouble() : -1;

    const double fill100k = median(fills);
    std::fprintf(stderr,
                 "readdir %.1f ms, fill 10k %.1f ms, fill 100k %.1f ms, fill 1M %.1f ms, clear 100k %.1f ms, listed %d\n",
                 r, median(fills10k), fill100k, median(fills1m), median(clears), listed);
    std::printf("figure scan_100k_vs_readdir %.2f\n", fill100k / r);
    std::printf("figure scan_100k_vs_10k %.2f\n", fill100k / median(fills10k));
    std::printf("figure scan_1m_vs_100k %.2f\n", median(fills1m) / fill100k);
    std::printf("figure clear_vs_fill %.3f\n", median(clears) / fill100k);
    std::printf("figure scan_100k_ms %.1f\n", fill100k);
    std::printf("figure scan_100k_peak_mib %.1f\n", peak);
    return listed == 100'000 && listed1m == 1'000'000 ? 0 : 1;
}
