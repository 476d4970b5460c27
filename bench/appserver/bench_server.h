#pragma once
// One est-appserver on a free loopback port over an existing database, for the
// benchmarks (the test fixture creates its own database instead).
#include "data/errors.h"
#include "db/connection.h"
#include "net/net_connection.h"
#include "support/scratch_engines.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace est::bench {

class BenchServer {
public:
    explicit BenchServer(const DbSettings &db, const QStringList &extraArgs = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("EST_DB_PASSWORD"), db.password);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        // EST_BENCH_APPSERVER names another build's server, to measure it against the same baselines.
        m_process.start(qEnvironmentVariable("EST_BENCH_APPSERVER", QStringLiteral(EST_APPSERVER_PATH)),
                        QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                                    QStringLiteral("--db"), scratchUrl(db)} +
                            extraArgs);
        if (!m_process.waitForStarted(10000))
            throw Error(QStringLiteral("est-appserver não iniciou"));
        while (m_port == 0 && m_process.waitForReadyRead(60000)) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith("LISTENING "))
                    m_port = quint16(line.mid(10).toUInt());
            }
        }
        if (m_port == 0)
            throw Error(QStringLiteral("est-appserver não ficou pronto"));
    }
    ~BenchServer() {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    BenchServer(const BenchServer &) = delete;
    BenchServer &operator=(const BenchServer &) = delete;

    // Opens c on the entry object; readTimeoutMs 0 keeps the connection's default.
    void attach(TNetConnection &c, int readTimeoutMs = 0) const {
        c.setServerName(QStringLiteral("Est11000.rdmEntrEstoque"));
        c.setHost(QStringLiteral("127.0.0.1"));
        c.setPort(m_port);
        if (readTimeoutMs > 0)
            c.setReadTimeout(readTimeoutMs);
        c.open();
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace est::bench
