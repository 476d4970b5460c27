/*
 * Runs the server program for a slot that outlives its processes: start() launches a new one and
 * reads its output until it names its port, kill() and stop() end it. The port is what client
 * threads read while the supervisor works; it is zeroed before a process is ended or replaced, and
 * set again once the new one listens.
 */
#include "server_slot.h"

#include "db/demo_data.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <csignal>
#include <sys/prctl.h>

namespace soak {

ServerSlot::ServerSlot(QString program, QString dbUrl, QString dbPassword, QString logPath)
    : m_program(std::move(program)), m_dbUrl(std::move(dbUrl)), m_dbPassword(std::move(dbPassword)),
      m_logPath(std::move(logPath)) {}

ServerSlot::~ServerSlot() { stop(); }

bool ServerSlot::start(bool initDemo) {
    m_port = 0;
    m_process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("EST_SERVER_TOKEN"));
    // Handed over in the environment, because arguments can be seen in the process list.
    env.insert(QStringLiteral("EST_DB_PASSWORD"), m_dbPassword);
    m_process->setProcessEnvironment(env);
    // A soak that dies must not leave its servers behind.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process->setStandardErrorFile(m_logPath, QIODevice::Append);
    // Port 0 lets the system pick a free one, so it can differ after each start and has to be read
    // from the output.
    QStringList args{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), m_dbUrl};
    if (initDemo)
        args << QStringLiteral("--init-demo") << QStringLiteral("--demo-date")
             << est::demoBaseDate().toString(Qt::ISODate);
    m_process->start(m_program, args);
    if (!m_process->waitForStarted(10000)) {
        m_error = m_process->errorString();
        return false;
    }
    QDeadlineTimer deadline(180000);
    while (!deadline.hasExpired() && m_process->state() == QProcess::Running) {
        // Buffered lines are looked at before waiting. The one-second wait brings the loop back to
        // its deadline and to a process that has died.
        if (!m_process->canReadLine() && !m_process->waitForReadyRead(1000))
            continue;
        while (m_process->canReadLine()) {
            const QByteArray line = m_process->readLine().trimmed();
            if (line.startsWith("LISTENING ")) {
                // The prefix is 10 characters long: "LISTENING 40123" gives 40123. Text that is no
                // number gives 0 and counts as a failed start.
                m_port = quint16(line.mid(10).toUInt());
                return m_port != 0;
            }
        }
    }
    m_error = QStringLiteral("est-appserver did not start listening (log: %1)").arg(m_logPath);
    return false;
}

void ServerSlot::kill() {
    m_port = 0;
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(m_process->processId()), SIGKILL);
    m_process->waitForFinished(15000);
}

void ServerSlot::stop() {
    m_port = 0;
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(15000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

} // namespace soak
