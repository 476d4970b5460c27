#pragma once
// The application server's listener. It accepts connections and hands each
// to one of a few socket threads (io_thread.h), which read frames and apply
// the limits; whole requests go to a fixed pool of worker threads, each with
// its own database connection (opened by the factory on that thread, when a
// request first needs it). One request of a connection is in flight at a
// time, so its calls are answered in order. A worker sends its answer itself
// when the connection has nothing unsent (what the socket does not take at
// once goes back to the socket thread), then hands the connection back.
//
//   Dispatcher methods;  registerMethods(methods);
//   RpcServer server(methods, [&](const QString &name) { return openDatabase(settings, name); });
//   server.setToken(token);                       // optional shared secret
//   server.setLimits(limits);                     // before start(); see server_limits.h
//   server.setCallLogger([](const CallLog &l) { ... });
//   server.start(QHostAddress::LocalHost, 0);     // throws Error; serverPort() is the bound port
//   ...
//   server.shutdown();                            // stops listening, answers the calls running, closes
//
// Refusals: beyond the connection cap a new connection gets an error answer
// (id null) and is closed; a frame above the size limit closes that
// connection; a large frame that would take the unfinished frames of all
// connections past their cap gets an error answer and the connection is
// closed; a connection without a complete request for the idle time, or
// silent in the middle of a frame for the stall time, is closed. A payload
// that is not a request gets an error answer and the connection goes on.
// With a token set, a request without it (or with another) gets an error
// answer and the connection is closed. While a connection's unsent answers
// pass their limit, nothing more is read from it.
#include "net/dispatcher.h"
#include "net/server_limits.h"
#include "net/worker_pool.h"

#include <QHostAddress>
#include <QTcpServer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;

namespace est {

class IoThread;
class ServerConnection;

struct CallLog {
    QString object;
    QString method;
    double milliseconds = 0;
    qint64 answerBytes = 0;
    bool failed = false;
};

class RpcServer : public QTcpServer {
    Q_OBJECT
public:
    RpcServer(const Dispatcher &dispatcher, DatabaseFactory openDatabase, QObject *parent = nullptr);
    ~RpcServer() override;

    void setToken(const QString &token) { m_token = token; }
    void setLimits(const ServerLimits &limits) { m_requested = limits; }
    // The limits in force (defaults filled in) once started.
    const ServerLimits &limits() const { return m_limits; }
    // Loggers are called from the listener's and the workers' threads.
    void setCallLogger(std::function<void(const CallLog &)> logger) { m_callLogger = std::move(logger); }
    // Connection events (accepted, closed, refused); never carries request content.
    void setEventLogger(std::function<void(const QString &)> logger) { m_eventLogger = std::move(logger); }

    void start(const QHostAddress &address, quint16 port); // throws Error
    void shutdown();
    int connectionCount() const { return m_open.load(); }
    // Bytes of unfinished large frames held for all connections.
    qint64 partialBytes() const { return m_partialBytes.load(); }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    friend class ServerConnection;
    friend class IoThread;
    struct Reply {
        QByteArray answer; // the whole frame
        bool close = false;
    };
    void logCall(const CallLog &log) const;
    void logEvent(const QString &text) const;
    // direct: a descriptor of the connection's socket the worker may send the
    // answer on (and closes), or -1 when the listener must send it.
    void submit(IoThread *home, quint64 connection, const QByteArray &payload, int direct);
    Reply process(Worker &worker, const QByteArray &payload) const;
    void connectionEnded() { m_open.fetch_sub(1); }
    bool reservePartial(qint64 bytes);
    void releasePartial(qint64 bytes);
    void refuse(QTcpSocket *socket);

    const Dispatcher &m_dispatcher;
    DatabaseFactory m_openDatabase;
    QString m_token;
    ServerLimits m_requested;
    ServerLimits m_limits;
    std::function<void(const CallLog &)> m_callLogger;
    std::function<void(const QString &)> m_eventLogger;
    std::unique_ptr<WorkerPool> m_pool;
    std::vector<std::unique_ptr<IoThread>> m_io;
    std::atomic<int> m_open{0}; // connections handed to the socket threads and not ended
    quint64 m_connectionSerial = 0;
    std::atomic<qint64> m_partialBytes{0};
    int m_lingering = 0; // refused connections still reading their answer
    bool m_stopping = false;
};

} // namespace est
