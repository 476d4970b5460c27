#include "net/server_connection.h"

#include "net/io_thread.h"
#include "net/rpc_server.h"
#include "net/wire_codec.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <algorithm>
#include <fcntl.h>
#include <sys/socket.h>

namespace est {

namespace {
// Qt stops taking bytes from the kernel beyond this while the connection
// does not read, so a client that is not being served holds no more here.
constexpr qint64 kReadChunk = 256 * 1024;
// Frames up to this size arrive whole in practice and are bounded by the
// connection cap; only larger ones count against the partial-frame budget.
constexpr qint64 kSmallFrame = 64 * 1024;
// How long an ending connection may take to read its last answer, and then
// to close its side.
constexpr int kFlushMs = 10000;
constexpr int kLingerMs = 2000;
} // namespace

ServerConnection::ServerConnection(RpcServer *server, quint64 id, QTcpSocket *socket, QObject *parent,
                                   IoThread *home)
    : QObject(parent), m_server(server), m_home(home), m_id(id), m_socket(socket) {
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kReadChunk);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_peer = QStringLiteral("%1:%2").arg(m_socket->peerAddress().toString()).arg(m_socket->peerPort());
    m_idle.setSingleShot(true);
    m_stall.setSingleShot(true);
    // The timer is not moved per call: when it fires it looks at the last
    // answer, and a call running is no idleness.
    connect(&m_idle, &QTimer::timeout, this, [this] {
        const int idle = m_server->limits().idleTimeoutMs;
        const qint64 left = m_lastAnswer.isValid() ? idle - m_lastAnswer.elapsed() : 0;
        if (m_inFlight || left > 0)
            return m_idle.start(m_inFlight ? idle : int(left));
        cut(QStringLiteral("sem requisições por %1 s").arg(idle / 1000));
    });
    connect(&m_stall, &QTimer::timeout, this, [this] {
        cut(m_closing ? QStringLiteral("última resposta não lida a tempo") : QStringLiteral("mensagem incompleta parada"));
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &ServerConnection::pump);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &ServerConnection::pump);
    connect(m_socket, &QTcpSocket::disconnected, this, &ServerConnection::finish);
    m_idle.start(m_server->limits().idleTimeoutMs);
    m_server->logEvent(QStringLiteral("%1: conectado").arg(m_peer));
    if (m_socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &ServerConnection::pump);
}

ServerConnection::~ServerConnection() = default;

void ServerConnection::pump() {
    if (m_finished)
        return;
    if (m_closing) {
        // Once the last answer is out, say so and wait for the peer to close:
        // closing with its bytes unread would reset the link and lose the answer.
        m_socket->read(kReadChunk);
        if (!m_halfClosed && m_socket->bytesToWrite() == 0) {
            m_halfClosed = true;
            ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
            m_stall.start(kLingerMs);
        }
        return;
    }
    while (!m_inFlight) {
        if (m_socket->bytesToWrite() > m_server->limits().maxUnsentBytes) {
            m_stall.stop(); // the wait is ours, not the client's
            return;         // bytesWritten resumes
        }
        QByteArray payload;
        const FrameReader::Status status = m_reader.next(payload);
        if (status == FrameReader::Status::Frame) {
            settleReservation();
            m_stall.stop();
            m_inFlight = true;
            m_server->submit(m_home, m_id, payload, directDescriptor());
            return;
        }
        if (status == FrameReader::Status::TooLarge) {
            m_server->logEvent(QStringLiteral("%1: mensagem de %2 bytes acima do limite; conexão encerrada")
                                   .arg(m_peer)
                                   .arg(m_reader.announced()));
            m_socket->abort();
            return finish();
        }
        if (!readSome())
            break;
    }
    if (m_finished || m_closing || m_inFlight)
        return;
    if (m_reader.pending() == 0)
        m_stall.stop();
    else if (!m_stall.isActive())
        m_stall.start(m_server->limits().stallTimeoutMs);
}

int ServerConnection::directDescriptor() const {
    // Bytes still in the socket's buffer go first: then this thread sends.
    if (m_socket->bytesToWrite() > 0 || m_socket->state() != QAbstractSocket::ConnectedState)
        return -1;
    // A descriptor of the call's own: the socket's may close while it runs.
    return ::fcntl(int(m_socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
}

bool ServerConnection::readSome() {
    const qint64 available = m_socket->bytesAvailable();
    if (available <= 0)
        return false;
    // Only what is there: a buffer of the whole chunk per request costs more than the read.
    m_reader.append(m_socket->read(std::min(available, kReadChunk)));
    m_stall.start(m_server->limits().stallTimeoutMs); // a byte arrived: the frame moves
    const qint64 want = m_reader.announced();
    if (m_reserved == 0 && want > kSmallFrame && want <= kMaxFrameSize && m_reader.pending() < 4 + want) {
        if (!m_server->reservePartial(want)) {
            m_server->logEvent(QStringLiteral("%1: mensagem de %2 bytes recusada: memória de mensagens esgotada")
                                   .arg(m_peer)
                                   .arg(want));
            answered(encodeErrorFrame(QJsonValue::Null,
                                 QStringLiteral("O servidor de aplicação está ocupado recebendo outras mensagens "
                                                "grandes; tente novamente em instantes.")),
                     true);
            return false;
        }
        m_reserved = want;
    }
    return true;
}

void ServerConnection::answered(const QByteArray &answer, bool closeAfter) {
    if (m_finished)
        return;
    m_inFlight = false;
    // The state first: sending may report bytes written, and so pump, at once.
    if (closeAfter) {
        // Nothing more from this client is read, not even requests already received.
        m_closing = true;
        m_reader.clear();
        settleReservation();
        m_idle.stop();
        m_stall.start(kFlushMs);
    } else {
        m_lastAnswer.start();
    }
    if (!answer.isEmpty())
        send(answer);
    pump();
}

void ServerConnection::closeNow(int timeoutMs) {
    if (m_finished)
        return;
    if (timeoutMs > 0 && m_socket->bytesToWrite() > 0)
        m_socket->waitForBytesWritten(timeoutMs);
    m_socket->abort();
    finish();
}

void ServerConnection::send(const QByteArray &frame) {
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_socket->write(frame);
    m_socket->flush(); // now, not on the event loop's next turn
}

void ServerConnection::cut(const QString &reason) {
    if (m_finished)
        return;
    m_server->logEvent(QStringLiteral("%1: %2; conexão encerrada").arg(m_peer, reason));
    m_socket->abort();
    finish();
}

void ServerConnection::settleReservation() {
    if (m_reserved > 0)
        m_server->releasePartial(m_reserved);
    m_reserved = 0;
}

void ServerConnection::finish() {
    if (m_finished)
        return;
    m_finished = true;
    m_idle.stop();
    m_stall.stop();
    settleReservation();
    m_reader.clear();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_server->logEvent(QStringLiteral("%1: desconectado").arg(m_peer));
    if (m_home)
        m_home->forget(m_id);
    deleteLater();
}

} // namespace est
