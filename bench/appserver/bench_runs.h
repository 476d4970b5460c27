#pragma once
// Interleaved runs of a measurement and its baselines, and the BENCH lines
// that report them: the median first (the figure compared), then the minimum.
//   BENCH <name> <median> <unit> baseline <median> ratio <r> min <min> baseline_min <min> runs <n> vs <baseline>
#include "data/errors.h"
#include "db/connection.h"
#include "db/schema.h"
#include "support/scratch_engines.h"
#include "support/volume_generator.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace est::bench {

struct Samples {
    std::vector<double> values;
    double min() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
    double median() const {
        if (values.empty())
            return 0;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
};

inline double msOf(const std::function<void()> &f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs each of fs once to warm up, then `rounds` times in turn, so that a
// load on the machine falls on all of them alike. Answers one series per f
// of what each run returned.
inline std::vector<Samples> interleave(int rounds, const std::vector<std::function<double()>> &fs) {
    for (const auto &f : fs)
        f();
    std::vector<Samples> out(fs.size());
    for (int r = 0; r < rounds; ++r)
        for (std::size_t i = 0; i < fs.size(); ++i)
            out[i].values.push_back(fs[i]());
    return out;
}

// lowerIsBetter: times (the minimum is the best run); else rates (the maximum is).
inline void print(const QString &name, const Samples &measured, const char *unit, const Samples &baseline,
                  const QString &baselineName, bool lowerIsBetter = true) {
    const double m = measured.median(), b = baseline.median();
    const double mBest = lowerIsBetter ? measured.min() : measured.max();
    const double bBest = lowerIsBetter ? baseline.min() : baseline.max();
    std::printf("BENCH %s %.2f %s baseline %.2f ratio %.3f %s %.2f baseline_%s %.2f runs %zu vs %s\n",
                qPrintable(name), m, unit, b, b > 0 ? m / b : 0.0, lowerIsBetter ? "min" : "max", mBest,
                lowerIsBetter ? "min" : "max", bBest, measured.values.size(), qPrintable(baselineName));
    std::fflush(stdout);
}

// A scratch database of one engine with the demo data and a volume on branch 0001.
class VolumeDatabase {
public:
    VolumeDatabase(const QString &engine, const QString &tag, const VolumeSpec &spec) {
        m_settings = createScratchDatabase(scratchServer(engine), tag);
        const QString name = QStringLiteral("setup-") + tag;
        {
            QSqlDatabase db = openDatabase(m_settings, name);
            createSchema(db);
            loadDemoData(db);
            m_volume = generateVolume(db, spec);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    ~VolumeDatabase() {
        try {
            dropScratchDatabase(m_settings);
        } catch (const Error &) {
        }
    }
    VolumeDatabase(const VolumeDatabase &) = delete;
    VolumeDatabase &operator=(const VolumeDatabase &) = delete;
    const DbSettings &settings() const { return m_settings; }
    const VolumeResult &volume() const { return m_volume; }

private:
    DbSettings m_settings;
    VolumeResult m_volume;
};

} // namespace est::bench
