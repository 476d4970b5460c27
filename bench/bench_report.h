#pragma once
// Interleaved repeats of a measured path and its baseline, and the BENCH
// line that shows them side by side, in the form the server benchmarks
// print (bench/appserver/bench_runs.h):
//   BENCH <name> <median> <unit> baseline <median> ratio <ratio of medians>
//         min <m> baseline_min <b> runs <n> vs <what the baseline is>
// The two alternate which runs first, so a change in the machine's load
// while the benchmark runs falls on both; the median is the figure, the
// minimum shows the floor each reached.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace bench {

// Runs of each side: EST_BENCH_REPEATS when set (a profiler's single
// run), otherwise the benchmark's own count.
inline int repeats(int fallback) {
    const char *env = std::getenv("EST_BENCH_REPEATS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : fallback;
}

struct Samples {
    std::vector<double> values;

    void add(double v) { values.push_back(v); }
    double min() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double median() const {
        if (values.empty())
            return 0;
        std::vector<double> s = values;
        std::sort(s.begin(), s.end());
        const size_t n = s.size();
        return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
};

struct Comparison {
    Samples measured;
    Samples baseline;
};

// Each function runs its work once and returns the figure of that run. One
// run of each goes first untimed, so neither pays for the caches and the
// first layouts alone.
inline Comparison interleave(int repeats, const std::function<double()> &measured,
                             const std::function<double()> &baseline) {
    Comparison c;
    measured();
    baseline();
    for (int i = 0; i < repeats; ++i) {
        if (i % 2 == 0) {
            c.measured.add(measured());
            c.baseline.add(baseline());
        } else {
            c.baseline.add(baseline());
            c.measured.add(measured());
        }
    }
    return c;
}

inline void report(const char *name, const char *unit, const Comparison &c, const char *baselineName) {
    const double m = c.measured.median();
    const double b = c.baseline.median();
    std::printf("BENCH %s %.3f %s baseline %.3f ratio %.3f min %.3f baseline_min %.3f runs %zu vs %s\n", name, m,
                unit, b, b > 0 ? m / b : 0.0, c.measured.min(), c.baseline.min(), c.measured.values.size(),
                baselineName);
    std::fflush(stdout);
}

// A line whose two figures are not measured against each other (a growth
// factor: the same path at two sizes); `what` says what the ratio means.
inline void reportScaling(const char *name, const char *unit, const Samples &large, const Samples &small,
                          const char *what) {
    const double m = large.median();
    const double b = small.median();
    std::printf("BENCH %s %.3f %s baseline %.3f ratio %.3f min %.3f baseline_min %.3f runs %zu vs %s\n", name, m,
                unit, b, b > 0 ? m / b : 0.0, large.min(), small.min(), large.values.size(), what);
    std::fflush(stdout);
}

} // namespace bench
