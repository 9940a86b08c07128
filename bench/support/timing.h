// What every benchmark here measures with: the median of a set of runs, and
// how long one piece of work takes.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace qm::bench {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double ms(const std::function<void()>& work)
{
    const auto begin = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// The median of first / second over pairs run in turns, so that drift of the
// machine's speed reaches both alike.
inline double pairedRatio(int runs, const std::function<void()>& first, const std::function<void()>& second)
{
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        const double a = ms(first);
        ratios.push_back(a / ms(second));
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

}  // namespace qm::bench
