/*
 * Runs est-appserver as a child process over a scratch database and tells the tests when and where
 * it can be reached. The constructor creates the database and the log folder, then start()
 * launches the program and reads its standard output until the port is announced. Failures are
 * kept in m_error instead of being thrown, so callers check isRunning() first. restart() reuses
 * the database and the log, and shared() keeps one server per engine until the application object
 * goes.
 */
#include "support/app_server_process.h"

#include "net/net_connection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QProcessEnvironment>

#include <csignal>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

#ifndef EST_APPSERVER_PATH
#define EST_APPSERVER_PATH ""
#endif

namespace est::test {

namespace {

QHash<QString, AppServerProcess *> &sharedServers() {
    static QHash<QString, AppServerProcess *> servers;
    return servers;
}

// Runs as a Qt post routine while the application object is being destroyed. Deleting each entry
// stops its server and drops its database.
void stopSharedServers() {
    for (AppServerProcess *s : std::as_const(sharedServers()))
        delete s;
    sharedServers().clear();
}

} // namespace

QString AppServerProcess::programPath() {
    const QString fromEnv = qEnvironmentVariable("EST_APPSERVER");
    return fromEnv.isEmpty() ? QStringLiteral(EST_APPSERVER_PATH) : fromEnv;
}

// If the database cannot be created, m_logDir and m_process stay null; isRunning(), log(),
// processId() and stop() test for that.
AppServerProcess::AppServerProcess(Options options) : m_options(std::move(options)) {
    m_db = std::make_unique<ScratchDatabase>(m_options.engine);
    if (!m_db->isValid()) {
        m_error = QStringLiteral("banco de teste (%1): %2").arg(m_options.engine, m_db->errorString());
        return;
    }
    m_logDir = std::make_unique<QTemporaryDir>();
    start();
}

// The server ends before the members are destroyed, so it no longer uses the database when m_db
// drops it.
AppServerProcess::~AppServerProcess() {
    stop();
    m_process.reset();
}

bool AppServerProcess::start() {
    m_error.clear();
    // isRunning() also looks at the port, so one left from an earlier run must not survive into a
    // restart.
    m_port = 0;
    const QString program = programPath();
    if (program.isEmpty()) {
        m_error = QStringLiteral("est-appserver não foi construído");
        return false;
    }
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Values inherited from the shell are removed first; the server sees a password or token only
    // if this object has one.
    env.remove(QStringLiteral("EST_DB_PASSWORD"));
    env.remove(QStringLiteral("EST_SERVER_TOKEN"));
    if (!m_db->password().isEmpty())
        env.insert(QStringLiteral("EST_DB_PASSWORD"), m_db->password());
    if (!m_options.token.isEmpty())
        env.insert(QStringLiteral("EST_SERVER_TOKEN"), m_options.token);
    m_process->setProcessEnvironment(env);
#ifdef Q_OS_LINUX
    // A test that crashes must not leave its server running.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    // Append keeps the output of the earlier run in the same file after restart().
    m_process->setStandardErrorFile(m_logDir->filePath(QStringLiteral("server.log")), QIODevice::Append);
    QStringList args{QStringLiteral("--listen"), m_options.listen, QStringLiteral("--db"), m_db->url()};
    if (m_options.initDemo) {
        args << QStringLiteral("--init-demo");
        if (m_options.demoDate.isValid())
            args << QStringLiteral("--demo-date") << m_options.demoDate.toString(Qt::ISODate);
    }
    args << m_options.extraArgs;
    m_process->start(program, args);
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("est-appserver não iniciou: %1").arg(m_process->errorString());
        return false;
    }
    // Creating the demo data on a server engine takes a while.
    QDeadlineTimer deadline(180000);
    QByteArray out;
    while (!deadline.hasExpired()) {
        // Lines already buffered are taken before waiting, since no new data may follow them. A
        // wait lasts at most a second, then the process state is looked at again.
        if (m_process->canReadLine() || m_process->waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)))) {
            while (m_process->canReadLine()) {
                const QByteArray line = m_process->readLine().trimmed();
                if (line.startsWith("LISTENING ")) {
                    // The prefix has 10 characters, so "LISTENING 40123" gives 40123.
                    m_port = quint16(line.mid(10).toUInt());
                    return m_port != 0;
                }
                out += line + '\n';
            }
        }
        if (m_process->state() == QProcess::NotRunning)
            break;
    }
    // The message is built before kill(), while state() still tells a server that ended by itself
    // from one that ran out of time.
    m_error = QStringLiteral("est-appserver não ficou pronto (%1).\n%2%3")
                  .arg(m_process->state() == QProcess::NotRunning
                           ? QStringLiteral("terminou com código %1").arg(m_process->exitCode())
                           : QStringLiteral("tempo esgotado"),
                       QString::fromUtf8(out), log());
    m_process->kill();
    m_process->waitForFinished(5000);
    return false;
}

bool AppServerProcess::isRunning() const {
    return m_process && m_process->state() == QProcess::Running && m_port != 0;
}

qint64 AppServerProcess::processId() const { return m_process ? m_process->processId() : 0; }

QString AppServerProcess::log() const {
    if (!m_logDir)
        return {};
    QFile f(m_logDir->filePath(QStringLiteral("server.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void AppServerProcess::attach(TNetConnection &connection, const QString &serverName) const {
    connection.setServerName(serverName);
    connection.setToken(m_options.token);
    // Host and port are read at each connect, so a reconnect after restart() gets the new port.
    // The handler holds this, so the server object must outlive the connection's use of it.
    connection.BeforeConnect = [this](TNetConnection &c) {
        c.setHost(host());
        c.setPort(port());
    };
    connection.open();
}

// A server that had already ended is judged by its exit code in the same way; one that has to be
// killed gives false.
bool AppServerProcess::stop(int timeoutMs) {
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return m_process && m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
    m_process->terminate(); // SIGTERM
    if (!m_process->waitForFinished(timeoutMs)) {
        m_process->kill();
        m_process->waitForFinished(5000);
        return false;
    }
    return m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
}

bool AppServerProcess::restart() {
    stop();
    m_options.initDemo = true; // only fills a database that is still empty
    return start();
}

AppServerProcess *AppServerProcess::shared(const QString &engine) {
    auto &servers = sharedServers();
    if (!servers.contains(engine)) {
        // The map is empty only for the first engine, so the routine is registered once. A server
        // that failed to start stays in the map, and later callers get its error.
        if (servers.isEmpty())
            qAddPostRoutine(stopSharedServers);
        Options o;
        o.engine = engine;
        servers.insert(engine, new AppServerProcess(o));
    }
    return servers.value(engine);
}

} // namespace est::test
