/*
 * Runs an event loop on a thread of its own and serves there the sockets handed to it. Other
 * threads post work to m_context, which lives on that thread, so the connection table is used
 * without a lock. An accepted descriptor becomes a connection stored under its id, answers look it
 * up by that id, and closing runs on the same thread while the caller waits.
 */
#include "net/io_thread.h"

#include "net/rpc_server.h"
#include "net/server_connection.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QThread>

namespace est {

IoThread::IoThread(RpcServer *server, const QString &name) : m_server(server) {
    m_thread = QThread::create([this] {
        QObject context;
        m_context = &context;
        // The constructor waits for this, so m_context is set before adopt() or deliver() can post
        // to it.
        m_ready.release();
        QEventLoop loop;
        loop.exec();
        // The connections left go with the context, on their own thread.
        m_connections.clear();
    });
    m_thread->setObjectName(name);
    m_thread->start();
    m_ready.acquire();
}

IoThread::~IoThread() {
    // Must come before quit(), because the blocking call inside needs the loop still running.
    closeAll(QDeadlineTimer(0));
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void IoThread::adopt(qintptr descriptor, quint64 id) {
    QMetaObject::invokeMethod(m_context, [this, descriptor, id] {
        auto *socket = new QTcpSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            m_server->logEvent(QStringLiteral("conexão recusada: %1").arg(socket->errorString()));
            delete socket;
            // No ServerConnection exists to call forget(), so the end is reported here.
            m_server->connectionEnded();
            return;
        }
        m_connections.insert(id, new ServerConnection(m_server, id, socket, m_context, this));
    }, Qt::QueuedConnection);
}

void IoThread::deliver(quint64 id, const QByteArray &answer, bool close) {
    QMetaObject::invokeMethod(m_context, [this, id, answer, close] {
        if (ServerConnection *c = m_connections.value(id))
            c->answered(answer, close);
    }, Qt::QueuedConnection);
}

void IoThread::closeAll(QDeadlineTimer deadline) {
    // A blocking call posted to a stopped thread would never return.
    if (!m_thread->isRunning())
        return;
    QMetaObject::invokeMethod(m_context, [this, deadline] {
        QCoreApplication::sendPostedEvents(m_context, QEvent::MetaCall);
        // A copy, because closeNow() leads to forget(), which removes entries from m_connections
        // during the walk. The deadline is shared: each connection gets the time the earlier ones
        // left.
        const QList<ServerConnection *> open = m_connections.values();
        for (ServerConnection *c : open)
            c->closeNow(int(deadline.remainingTime())); // each forgets itself
    }, Qt::BlockingQueuedConnection);
}

void IoThread::forget(quint64 id) {
    // Only the first call for an id removes something, so an end is reported once.
    if (m_connections.remove(id))
        m_server->connectionEnded();
}

} // namespace est
