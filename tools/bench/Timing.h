#pragma once
// Clocks and order statistics for the benchmark.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

inline double WallMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// CPU time of every thread of the process, so that work spread over cores still counts.
inline double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <class F>
double TimeMs(F&& f)
{
    const double start = WallMs();
    f();
    return WallMs() - start;
}

// Nearest-rank percentile; 0 for no samples.
inline double Percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t rank = static_cast<size_t>(p / 100 * (samples.size() - 1) + 0.5);
    return samples[std::min(rank, samples.size() - 1)];
}

inline double Median(const std::vector<double>& samples)
{
    return Percentile(samples, 50);
}
