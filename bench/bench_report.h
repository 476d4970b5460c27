#pragma once
// Interleaved repeats of a measured path and its baselines, and the BENCH
// line that shows them side by side, the one form every benchmark prints:
//   BENCH <name> <median> <unit> baseline <median> ratio <ratio of medians>
//         min|max <m> baseline_min|max <b> runs <n> vs <what the baseline is>
// Interleaving makes a change in the machine's load while the benchmark
// runs fall on every side alike; the median is the figure, the best run
// (the minimum of times, the maximum of rates) shows the floor each reached.
#include <algorithm>
#include <chrono>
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
    double max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
    double median() const {
        if (values.empty())
            return 0;
        std::vector<double> s = values;
        std::sort(s.begin(), s.end());
        const size_t n = s.size();
        return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
};

// Milliseconds one call of f took.
inline double msOf(const std::function<void()> &f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

struct Comparison {
    Samples measured;
    Samples baseline;
};

// Each function runs its work once and returns the figure of that run. One
// run of each goes first untimed, so neither pays for the caches and the
// first layouts alone; then the two alternate which runs first.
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

// The same for more than two sides: each of fs once to warm up, then
// `rounds` rounds of all of them in turn. Answers one series per f.
inline std::vector<Samples> interleave(int rounds, const std::vector<std::function<double()>> &fs) {
    for (const auto &f : fs)
        f();
    std::vector<Samples> out(fs.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < fs.size(); ++i)
            out[i].add(fs[i]());
    return out;
}

// Times are lower when better and show their minimum; rates their maximum.
enum class Better { Lower, Higher };

inline void report(const char *name, const char *unit, const Samples &measured, const Samples &baseline,
                   const char *baselineName, Better better = Better::Lower) {
    const double m = measured.median();
    const double b = baseline.median();
    const bool lower = better == Better::Lower;
    const char *best = lower ? "min" : "max";
    std::printf("BENCH %s %.3f %s baseline %.3f ratio %.3f %s %.3f baseline_%s %.3f runs %zu vs %s\n", name,
                m, unit, b, b > 0 ? m / b : 0.0, best, lower ? measured.min() : measured.max(), best,
                lower ? baseline.min() : baseline.max(), measured.values.size(), baselineName);
    std::fflush(stdout);
}

inline void report(const char *name, const char *unit, const Comparison &c, const char *baselineName,
                   Better better = Better::Lower) {
    report(name, unit, c.measured, c.baseline, baselineName, better);
}

// A line whose two figures are not measured against each other (a growth
// factor: the same path at two sizes); `what` says what the ratio means.
inline void reportScaling(const char *name, const char *unit, const Samples &large, const Samples &small,
                          const char *what) {
    report(name, unit, large, small, what);
}

} // namespace bench
