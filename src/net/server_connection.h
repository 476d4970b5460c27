#pragma once
// One client connection of the application server, living on its own thread.
#include "net/framing.h"
#include "net/statement_cache.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <memory>

class QTcpSocket;

namespace est {

class RpcServer;

class ServerConnection : public QObject {
    Q_OBJECT
public:
    ServerConnection(RpcServer *server, qintptr socketDescriptor, QString connectionName);
    ~ServerConnection() override;

public slots:
    void start(); // on the connection's thread
    void stop();  // ends the connection after the call in progress

signals:
    void finished();

private:
    void onReadyRead();
    void serve(const QByteArray &payload);
    void send(const QByteArray &payload);
    void finish();

    RpcServer *m_server;
    qintptr m_descriptor;
    QString m_connectionName;
    QTcpSocket *m_socket = nullptr;
    QSqlDatabase m_db;
    std::unique_ptr<StatementCache> m_statements;
    QString m_dbError;
    FrameReader m_reader;
    QString m_peer;
    bool m_finished = false;
    bool m_closing = false; // refused: the answer is being flushed, nothing more is served
};

} // namespace est
