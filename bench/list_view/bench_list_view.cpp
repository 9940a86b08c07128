// A folder scan's use of the list view: sorted by name, each entry added with its
// icon and type, a forced repaint every 25 entries, on a shown window; then the
// list cleared. Figures: the 100k fill, how it grows from 10k (n log n gives
// about 11.5), and the clear against the fill.
#include "platform/comctl/image_list.h"
#include "platform/comctl/list_view.h"
#include "platform/core/handles.h"
#include "platform/forms/form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct Times {
    double fill = 0;
    double clear = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QStringList fileNames(int count)
{
    // Folder order is not name order: shuffled names with numbers in them.
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    QStringList names;
    names.reserve(count);
    const char* stems[] = {"img_", "dsc", "foto ", "scan-", "p"};
    for (int n : order) names << QStringLiteral("%1%2.jpg").arg(QString::fromLatin1(stems[n % 5])).arg(n);
    return names;
}

Times run(qm::ListView& list, const QStringList& names, const QStringList& types)
{
    const qm::WindowEntry* window = qm::handles::window(list.hWnd());
    QElapsedTimer timer;
    timer.start();
    int batch = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        qm::ListItem item = list.listItems().Add(names[i]);
        const QString& type = types[i % types.size()];
        item.setSmallIcon(type);
        item.setSubItems(2, type);
        if (++batch == 25) {
            window->update();
            batch = 0;
        }
    }
    // Back in the event loop the list takes its whole order and repaints once.
    QApplication::processEvents();
    Times t;
    t.fill = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    list.listItems().Clear();
    t.clear = double(timer.nsecsElapsed()) / 1e6;
    QApplication::processEvents();
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qm::Form form;
    form.setClientSize(9615, 6615);
    qm::ListView list(form);
    list.setBounds(120, 1680, 3375, 3015);
    list.addColumn(QStringLiteral("Name"), qm::ListView::Align::Left, 1700);
    list.addColumn(QStringLiteral("Size"), qm::ListView::Align::Right, 900);
    list.addColumn(QStringLiteral("Type"), qm::ListView::Align::Left, 1800);
    list.addColumn(QStringLiteral("Created"), qm::ListView::Align::Right, 900);
    list.setView(3);
    qm::ImageList images;
    const QStringList types = {QStringLiteral("jpeg image"), QStringLiteral("gif image"),
                               QStringLiteral("png image"), QStringLiteral("bmp image"),
                               QStringLiteral("tiff image")};
    for (const QString& type : types) {
        QImage icon(16, 16, QImage::Format_RGB32);
        icon.fill(QColor::fromHsv(int(qHash(type) % 360), 200, 200));
        images.listImages().Add(type, qm::Picture(icon));
    }
    list.setSmallIcons(&images);
    list.setSortKey(0);
    list.setSortOrder(0);
    list.setSorted(true);
    form.widget()->show();
    QApplication::processEvents();

    const QStringList small = fileNames(10'000);
    const QStringList large = fileNames(100'000);
    run(list, small, types);  // warm-up
    std::vector<double> fill10k, fill100k, clear100k;
    for (int i = 0; i < 7; ++i) fill10k.push_back(run(list, small, types).fill);
    for (int i = 0; i < 3; ++i) {
        const Times t = run(list, large, types);
        fill100k.push_back(t.fill);
        clear100k.push_back(t.clear);
    }
    std::printf("figure list_view_fill_10k_ms %.2f\n", median(fill10k));
    std::printf("figure list_view_fill_100k_ms %.2f\n", median(fill100k));
    std::printf("figure list_view_fill_100k_vs_10k %.2f\n", median(fill100k) / median(fill10k));
    std::printf("figure list_view_clear_100k_ms %.2f\n", median(clear100k));
    std::printf("figure list_view_clear_vs_fill %.3f\n", median(clear100k) / median(fill100k));
    return 0;
}
