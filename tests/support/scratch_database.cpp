#include "support/scratch_database.h"

#include "data/errors.h"
#include "db/connection.h"
#include "db/scratch_database.h"

#include <QTest>

namespace est::test {

QStringList availableEngines() {
    QStringList engines{QStringLiteral("sqlite")};
    if (!qEnvironmentVariableIsEmpty("EST_TEST_PG_URL"))
        engines << QStringLiteral("postgresql");
    if (!qEnvironmentVariableIsEmpty("EST_TEST_FB_URL"))
        engines << QStringLiteral("firebird");
    return engines;
}

void addEngineRows() {
    QTest::addColumn<QString>("engine");
    for (const QString &e : availableEngines())
        QTest::newRow(qPrintable(e)) << e;
}

ScratchDatabase::ScratchDatabase(const QString &engine) : m_engine(engine) {
    DbSettings server;
    if (engine == QLatin1String("sqlite")) {
        server.engine = DbEngine::SQLite;
    } else if (engine == QLatin1String("postgresql") || engine == QLatin1String("firebird")) {
        const bool pg = engine == QLatin1String("postgresql");
        const QString url = qEnvironmentVariable(pg ? "EST_TEST_PG_URL" : "EST_TEST_FB_URL");
        if (url.isEmpty()) {
            m_error = QStringLiteral("%1 não definida").arg(pg ? "EST_TEST_PG_URL" : "EST_TEST_FB_URL");
            return;
        }
        try {
            server = parseDbUrl(url);
        } catch (const Error &e) {
            m_error = e.message();
            return;
        }
        server.password = qEnvironmentVariable(pg ? "EST_TEST_PG_PASSWORD" : "EST_TEST_FB_PASSWORD");
    } else {
        m_error = QStringLiteral("motor de banco desconhecido: %1").arg(engine);
        return;
    }
    try {
        m_settings = createScratchDatabase(server, QStringLiteral("fixture"));
        m_created = true;
    } catch (const Error &e) {
        m_error = e.message();
        return;
    }
    m_url = describe(m_settings);
    m_password = m_settings.password;
}

ScratchDatabase::~ScratchDatabase() {
    if (!m_created)
        return;
    try {
        dropScratchDatabase(m_settings);
    } catch (const Error &e) {
        qWarning("ScratchDatabase: %s", qPrintable(e.message()));
    }
}

} // namespace est::test
