// The sorted store alone, filled as a folder scan fills it: names of a camera
// folder in an order unrelated to their sort (a hashed directory), each added
// while sorting by name. Shows how the sorted insert grows from 100k to 1M
// entries without the scan's other work around it.
//
//   figure store_100k_ms      filling 100,000 entries, median
//   figure store_1m_ms        filling 1,000,000 entries, median
//   figure store_1m_vs_100k   the two (10 is linear)
#include "../support/timing.h"
#include "platform/comctl/list_store.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

namespace {

std::vector<QString> names(int count)
{
    static const char* const kinds[] = {".jpg", ".png", ".txt", ".gif", ".bmp", ""};
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    std::vector<QString> out;
    out.reserve(order.size());
    for (int i : order) out.push_back(QStringLiteral("IMG_%1%2").arg(i).arg(QLatin1String(kinds[i % 6])));
    return out;
}

double fillMs(const std::vector<QString>& texts, int runs)
{
    // One store, emptied before each fill, as a list view keeps its own.
    std::vector<double> times;
    qm::ListStore store;
    store.sortBy(0, false);
    for (int run = 0; run < runs; ++run) {
        store.clear();
        times.push_back(qm::bench::ms([&] {
            for (const QString& text : texts) store.add(text);
            store.settle();  // as the list view does when the fill ends
        }));
        if (store.count() != int(texts.size())) return -1;
    }
    return qm::bench::median(times);
}

}  // namespace

int main()
{
    const double small = fillMs(names(100'000), 5);
    const double large = fillMs(names(1'000'000), 3);
    std::printf("figure store_100k_ms %.1f\n", small);
    std::printf("figure store_1m_ms %.1f\n", large);
    std::printf("figure store_1m_vs_100k %.2f\n", large / small);
    return small > 0 && large > 0 ? 0 : 1;
}
