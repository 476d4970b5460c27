#pragma once
// One thread of the application server's socket I/O: an event loop of its own
// serving its share of the connections (ServerConnection objects live on it).
// The listener hands it accepted descriptors; workers hand it answers by the
// connection's id, which it drops when that connection has gone.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QSemaphore>
#include <QtGlobal>

class QObject;
class QThread;

namespace est {

class RpcServer;
class ServerConnection;

class IoThread {
public:
    IoThread(RpcServer *server, const QString &name);
    ~IoThread(); // closes what is left and stops the thread
    IoThread(const IoThread &) = delete;
    IoThread &operator=(const IoThread &) = delete;

    // Any thread: queued to this one.
    void adopt(qintptr descriptor, quint64 id);
    void deliver(quint64 id, const QByteArray &answer, bool close);
    // From the listener's thread: runs the answers delivered so far, then
    // flushes each connection until the deadline and closes it. Waits.
    void closeAll(QDeadlineTimer deadline);

    // On this thread: a connection that ended.
    void forget(quint64 id);

private:
    RpcServer *m_server;
    QThread *m_thread = nullptr;
    QObject *m_context = nullptr; // lives on the thread; parent of its connections
    QSemaphore m_ready;
    QHash<quint64, ServerConnection *> m_connections; // this thread only
};

} // namespace est
