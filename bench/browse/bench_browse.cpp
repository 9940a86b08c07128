// Browsing a folder of 24 MP JPEGs through the window's own code path: a Down
// key on the file list, from the key to the preview painted.
//
//   figure browse_next_24mp_vs_cold   the next entry once the window was idle (read-ahead
//                                     has run) / an entry never decoded before (<= 0.1)
//   figure preview_repeat_vs_cold     the entry shown previewed again by a key that does
//                                     not move the selection (Shift) / the cold one (<= 0.05)
//   figure browse_cold_24mp_ms        the cold preview, median
#include "../picture/jpeg_files.h"
#include "../support/built_decoder.h"
#include "../support/timing.h"
#include "main_window/explorer_form.h"
#include "platform/drives/drives.h"
#include "platform/scripting/file_system_object.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

using qm::bench::median;

constexpr int kFiles = 24;
constexpr int kStride = 6;  // rounds this far apart never meet each other's read-ahead

// The event loop left to wait, as between a user's keys.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double keyToPaintMs(qm::ExplorerForm& window, Qt::Key key)
{
    return qm::bench::ms([&] {
        QTest::keyClick(window.ListView1.widget(), key);
        window.Image1.widget()->repaint();
    });
}

int run()
{
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    for (int i = 0; i < kFiles; ++i) {
        if (!qm::bench::writeJpeg(base + QByteArray("/foto_") + QByteArray::number(100 + i) + ".jpg", 6000, 4000,
                                  false)) {
            std::fprintf(stderr, "cannot write the JPEG files\n");
            return 1;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // old enough to be kept
    qputenv("QUELMARO_DRIVES", "C=" + base);
    qm::drives::reload();
    qm::RegisterFileSystemObject();
    qm::ExplorerForm window;
    window.Show();
    window.ListView1.widget()->setFocus();

    std::vector<double> cold, next, repeat;
    for (int first = 1; first + 2 <= kFiles; first += kStride) {
        // Selected without a key: nothing around it is decoded yet.
        window.ListView1.selectItem(first);
        window.ListView1_Click();
        window.ListView1.selectItem(first + 1);  // moved by hand: still no read-ahead
        cold.push_back(keyToPaintMs(window, Qt::Key_Shift));
        idle(1500);  // read-ahead of first + 2 and beyond
        next.push_back(keyToPaintMs(window, Qt::Key_Down));
        repeat.push_back(keyToPaintMs(window, Qt::Key_Shift));
    }
    const double coldMs = median(cold);
    std::printf("figure browse_next_24mp_vs_cold %.3f\n", median(next) / coldMs);
    std::printf("figure preview_repeat_vs_cold %.3f\n", median(repeat) / coldMs);
    std::printf("figure browse_cold_24mp_ms %.1f\n", coldMs);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    qm::bench::useBuiltDecoder();
    QApplication app(argc, argv);
    return run();
}
