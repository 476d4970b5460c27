#include "net/rpc_server.h"

#include "data/errors.h"
#include "net/server_connection.h"

#include <QTcpSocket>
#include <QThread>

namespace est {

RpcServer::RpcServer(const Dispatcher &dispatcher, DatabaseFactory openDatabase, QObject *parent)
    : QTcpServer(parent), m_dispatcher(dispatcher), m_openDatabase(std::move(openDatabase)) {}

RpcServer::~RpcServer() {
    shutdown();
    QMutexLocker lock(&m_mutex);
    for (QThread *t : std::as_const(m_threads))
        delete t;
    m_threads.clear();
}

void RpcServer::start(const QHostAddress &address, quint16 port) {
    m_stopping = false;
    if (!listen(address, port))
        throw Error(QStringLiteral("Não foi possível escutar em %1:%2: %3").arg(address.toString()).arg(port).arg(errorString()));
}

void RpcServer::incomingConnection(qintptr socketDescriptor) {
    if (m_stopping) {
        QTcpSocket refused;
        refused.setSocketDescriptor(socketDescriptor);
        refused.abort();
        return;
    }
    auto *thread = new QThread;
    auto *connection =
        new ServerConnection(this, socketDescriptor, QStringLiteral("est-rpc-%1").arg(++m_connectionSerial));
    connection->moveToThread(thread);
    connect(thread, &QThread::started, connection, &ServerConnection::start);
    // Direct: the listener's thread may be blocked waiting for this one to end.
    connect(connection, &ServerConnection::finished, thread, &QThread::quit, Qt::DirectConnection);
    connect(thread, &QThread::finished, connection, &QObject::deleteLater);
    connect(this, &RpcServer::stopRequested, connection, &ServerConnection::stop);
    connect(thread, &QThread::finished, this, [this, thread] { forget(thread); });
    {
        QMutexLocker lock(&m_mutex);
        m_threads.insert(thread);
    }
    thread->start();
}

void RpcServer::forget(QThread *thread) {
    QMutexLocker lock(&m_mutex);
    if (m_threads.remove(thread))
        thread->deleteLater();
}

void RpcServer::shutdown() {
    m_stopping = true;
    close();
    QList<QThread *> threads;
    {
        QMutexLocker lock(&m_mutex);
        threads = m_threads.values();
    }
    // Each connection ends after the call it is serving.
    emit stopRequested();
    for (QThread *t : threads)
        t->wait();
}

int RpcServer::connectionCount() const {
    QMutexLocker lock(&m_mutex);
    return int(m_threads.size());
}

void RpcServer::logCall(const CallLog &log) const {
    if (m_callLogger)
        m_callLogger(log);
}

void RpcServer::logEvent(const QString &text) const {
    if (m_eventLogger)
        m_eventLogger(text);
}

} // namespace est
