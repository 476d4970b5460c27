#pragma once
// The application server's listener. Each accepted connection is served on
// its own thread, with its own database connection opened by the factory on
// that thread; calls on one connection are answered in order.
//
//   Dispatcher methods;  registerMethods(methods);
//   RpcServer server(methods, [&](const QString &name) { return openDatabase(settings, name); });
//   server.setToken(token);                       // optional shared secret
//   server.setCallLogger([](const CallLog &l) { ... });
//   server.start(QHostAddress::LocalHost, 0);     // throws Error; serverPort() is the bound port
//   ...
//   server.shutdown();                            // stops listening, ends every connection
//
// A frame above the size limit closes that connection only. A payload that
// is not a request gets an error answer and the connection goes on. With a
// token set, a request without it (or with another) gets an error answer and
// the connection is closed.
#include "net/dispatcher.h"

#include <QHostAddress>
#include <QMutex>
#include <QSet>
#include <QTcpServer>
#include <functional>

class QThread;

namespace est {

struct CallLog {
    QString object;
    QString method;
    double milliseconds = 0;
    qint64 answerBytes = 0;
    bool failed = false;
};

using DatabaseFactory = std::function<QSqlDatabase(const QString &connectionName)>;

class RpcServer : public QTcpServer {
    Q_OBJECT
public:
    RpcServer(const Dispatcher &dispatcher, DatabaseFactory openDatabase, QObject *parent = nullptr);
    ~RpcServer() override;

    void setToken(const QString &token) { m_token = token; }
    // Loggers are called from the connection threads.
    void setCallLogger(std::function<void(const CallLog &)> logger) { m_callLogger = std::move(logger); }
    // Connection events (accepted, closed, refused frames); never carries request content.
    void setEventLogger(std::function<void(const QString &)> logger) { m_eventLogger = std::move(logger); }

    void start(const QHostAddress &address, quint16 port); // throws Error
    void shutdown();
    int connectionCount() const;

signals:
    void stopRequested();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    friend class ServerConnection;
    void logCall(const CallLog &log) const;
    void logEvent(const QString &text) const;
    void forget(QThread *thread);

    const Dispatcher &m_dispatcher;
    DatabaseFactory m_openDatabase;
    QString m_token;
    std::function<void(const CallLog &)> m_callLogger;
    std::function<void(const QString &)> m_eventLogger;
    mutable QMutex m_mutex;
    QSet<QThread *> m_threads;
    quint64 m_connectionSerial = 0;
    bool m_stopping = false;
};

} // namespace est
