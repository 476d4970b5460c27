#pragma once
// One client connection of the application server, on its socket thread
// (home; the listener's own for a refused connection, which has none): reads
// frames under the server's limits and hands each whole request to the
// server's workers, one at a time.
#include "net/framing.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

namespace est {

class IoThread;
class RpcServer;

class ServerConnection : public QObject {
    Q_OBJECT
public:
    ServerConnection(RpcServer *server, quint64 id, QTcpSocket *socket, QObject *parent, IoThread *home);
    ~ServerConnection() override;

    quint64 id() const { return m_id; }
    // The answer to the request in flight, framed (length prefix included),
    // or what the worker could not send of it (empty: all sent); closeAfter
    // ends the connection once it is sent.
    void answered(const QByteArray &frame, bool closeAfter);
    // Flushes what is unsent (up to timeoutMs) and closes.
    void closeNow(int timeoutMs = 0);

private:
    void pump();
    bool readSome();
    int directDescriptor() const;
    void send(const QByteArray &frame);
    void cut(const QString &reason);
    void finish();
    void settleReservation();

    RpcServer *m_server;
    IoThread *m_home;
    quint64 m_id;
    QTcpSocket *m_socket;
    FrameReader m_reader;
    QTimer m_idle;
    QElapsedTimer m_lastAnswer; // invalid until the first answer
    QTimer m_stall;
    QString m_peer;
    qint64 m_reserved = 0; // share of the server's partial-frame budget held by the frame being read
    bool m_inFlight = false;
    bool m_closing = false;
    bool m_halfClosed = false; // our side is shut after the last answer
    bool m_finished = false;
};

} // namespace est
