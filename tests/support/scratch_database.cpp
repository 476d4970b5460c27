/*
 * Ties a scratch database to the life of an object: the constructor creates it and turns a thrown
 * Error into m_error, and the destructor drops it only if it was created.
 */
#include "support/scratch_database.h"

#include "data/errors.h"
#include "db/connection.h"
#include "support/scratch_engines.h"

#include <QTest>

namespace est::test {

QStringList availableEngines() {
    return scratchEngines();
}

void addEngineRows() {
    QTest::addColumn<QString>("engine");
    for (const QString &e : availableEngines())
        QTest::newRow(qPrintable(e)) << e;
}

ScratchDatabase::ScratchDatabase(const QString &engine) : m_engine(engine) {
    try {
        m_settings = createScratchDatabase(scratchServer(engine), QStringLiteral("fixture"));
        m_created = true;
    } catch (const Error &e) {
        m_error = e.message();
        return;
    }
    m_url = scratchUrl(m_settings);
    m_password = m_settings.password;
}

ScratchDatabase::~ScratchDatabase() {
    if (!m_created)
        return;
    // An exception leaving a destructor would end the program, so a failed drop becomes a warning.
    try {
        dropScratchDatabase(m_settings);
    } catch (const Error &e) {
        qWarning("ScratchDatabase: %s", qPrintable(e.message()));
    }
}

} // namespace est::test
