#pragma once
// One est-appserver process of the soak, killed and started again by the
// supervisor. Clients read the current port on every connection attempt; 0
// while the server is down.
#include <QProcess>
#include <QString>
#include <atomic>
#include <memory>

namespace soak {

class ServerSlot {
public:
    ServerSlot(QString program, QString dbUrl, QString dbPassword, QString logPath);
    ~ServerSlot();

    // Starts the server and waits for its LISTENING line; initDemo fills an
    // empty database first. False with errorString() on failure.
    bool start(bool initDemo);
    // SIGKILL, then waits for the process to be gone.
    void kill();
    // SIGTERM, then waits (SIGKILL after 15 s).
    void stop();

    quint16 port() const { return m_port.load(); }
    QString errorString() const { return m_error; }

private:
    QString m_program, m_dbUrl, m_dbPassword, m_logPath, m_error;
    std::unique_ptr<QProcess> m_process;
    std::atomic<quint16> m_port{0};
};

} // namespace soak
