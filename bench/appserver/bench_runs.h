#pragma once
// What the server benchmarks that read against the engines' C APIs share:
// a scratch database with a volume, and the run over the engines started.
// Their timing and BENCH lines are bench/bench_report.h.
#include "data/errors.h"
#include "db/connection.h"
#include "db/schema.h"
#include "support/scratch_engines.h"
#include "support/volume_generator.h"

#include <QSqlDatabase>
#include <QString>
#include <cstdio>
#include <exception>
#include <functional>

namespace est::bench {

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

// main's body: run(engine) on each engine started that the raw readers
// cover (not Firebird); a failure ends the program with its message.
inline int runOnRawEngines(const char *program, const std::function<void(const QString &)> &run) {
    try {
        for (const QString &engine : scratchEngines())
            if (engine != QLatin1String("firebird"))
                run(engine);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return 1;
    }
    return 0;
}

} // namespace est::bench
