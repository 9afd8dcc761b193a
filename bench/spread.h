// The spread of a benchmark's timings: mean, median, 99th percentile and the
// slowest, in the unit the samples were taken in.
#pragma once

#include <algorithm>
#include <numeric>
#include <vector>

namespace helm::bench {

struct Spread {
    double mean = 0, p50 = 0, p99 = 0, max = 0;
};

inline Spread spread_of(std::vector<double> samples)
{
    Spread s;
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    s.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / double(n);
    s.p50 = samples[n / 2];
    s.p99 = samples[std::min(n - 1, n * 99 / 100)];
    s.max = samples.back();
    return s;
}

}  // namespace helm::bench
