#pragma once
// Interleaved timing: a measured run and its baseline alternate, so load on
// the machine falls on both alike; the figures are the median and the min.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace est::bench {

struct Sample {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    double median() const {
        if (ms.empty())
            return 0;
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        const std::size_t n = s.size();
        return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
};

inline double msOf(const std::function<void()> &f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// One warm-up of each, then `repeats` rounds of measured then baseline.
inline void interleave(int repeats, const std::function<void()> &measured, const std::function<void()> &baseline,
                       Sample &m, Sample &b) {
    measured();
    baseline();
    for (int i = 0; i < repeats; ++i) {
        m.add(msOf(measured));
        b.add(msOf(baseline));
    }
}

// BENCH <name> <median> <unit> baseline <median> ratio <r> (<note>; min <m> / <b>)
inline void printBench(const std::string &name, const Sample &m, const Sample &b, const char *unit,
                       const std::string &note) {
    const double mv = m.median(), bv = b.median();
    std::printf("BENCH %s %.1f %s baseline %.1f ratio %.3f (%s; median of %zu; min %.1f / %.1f)\n", name.c_str(), mv,
                unit, bv, bv > 0 ? mv / bv : 0.0, note.c_str(), m.ms.size(), m.min(), b.min());
    std::fflush(stdout);
}

} // namespace est::bench
