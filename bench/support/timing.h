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

}  // namespace qm::bench
