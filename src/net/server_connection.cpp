#include "net/server_connection.h"

#include "data/errors.h"
#include "net/rpc_server.h"
#include "net/wire_codec.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTcpSocket>

namespace est {

namespace {

// Compares without an early exit, so the time taken says nothing about the token.
bool sameSecret(const QString &a, const QString &b) {
    const QByteArray ha = QCryptographicHash::hash(a.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray hb = QCryptographicHash::hash(b.toUtf8(), QCryptographicHash::Sha256);
    unsigned char diff = 0;
    for (int i = 0; i < ha.size(); ++i)
        diff |= uchar(ha[i]) ^ uchar(hb[i]);
    return diff == 0;
}

} // namespace

ServerConnection::ServerConnection(RpcServer *server, qintptr socketDescriptor, QString connectionName)
    : m_server(server), m_descriptor(socketDescriptor), m_connectionName(std::move(connectionName)) {}

ServerConnection::~ServerConnection() {
    finish();
}

void ServerConnection::start() {
    m_socket = new QTcpSocket(this);
    if (!m_socket->setSocketDescriptor(m_descriptor)) {
        m_server->logEvent(QStringLiteral("conexão recusada: %1").arg(m_socket->errorString()));
        finish();
        return;
    }
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_peer = QStringLiteral("%1:%2").arg(m_socket->peerAddress().toString()).arg(m_socket->peerPort());
    connect(m_socket, &QTcpSocket::readyRead, this, &ServerConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &ServerConnection::finish);
    try {
        m_db = m_server->m_openDatabase(m_connectionName);
        m_statements = std::make_unique<StatementCache>(m_db);
    } catch (const std::exception &e) {
        m_dbError = QStringLiteral("O servidor de aplicação não conseguiu abrir o banco de dados.");
        m_server->logEvent(QStringLiteral("%1: banco de dados indisponível: %2").arg(m_peer, QString::fromUtf8(e.what())));
    }
    m_server->logEvent(QStringLiteral("%1: conectado").arg(m_peer));
    if (m_socket->bytesAvailable() > 0)
        onReadyRead();
}

void ServerConnection::stop() {
    if (m_finished || !m_socket)
        return finish();
    m_socket->disconnectFromHost();
    if (m_socket->state() != QAbstractSocket::UnconnectedState && !m_socket->waitForDisconnected(1000))
        m_socket->abort();
    finish();
}

void ServerConnection::onReadyRead() {
    while (!m_finished && !m_closing && m_socket) {
        m_reader.append(m_socket->readAll());
        QByteArray payload;
        FrameReader::Status status = FrameReader::Status::NeedMore;
        while (!m_finished && !m_closing && (status = m_reader.next(payload)) == FrameReader::Status::Frame)
            serve(payload);
        if (m_finished || m_closing)
            return;
        if (status == FrameReader::Status::TooLarge) {
            m_server->logEvent(QStringLiteral("%1: mensagem de %2 bytes acima do limite; conexão encerrada")
                                   .arg(m_peer)
                                   .arg(m_reader.announced()));
            m_socket->abort();
            finish();
            return;
        }
        if (m_socket->bytesAvailable() == 0)
            return;
    }
}

void ServerConnection::serve(const QByteArray &payload) {
    QElapsedTimer timer;
    timer.start();
    WireRequest request;
    try {
        request = decodeRequest(payload);
    } catch (const ProtocolError &e) {
        m_server->logEvent(QStringLiteral("%1: requisição malformada").arg(m_peer));
        send(encodeError(e.id(), e.message()));
        return;
    }
    if (!m_server->m_token.isEmpty() && !sameSecret(request.token, m_server->m_token)) {
        m_server->logEvent(QStringLiteral("%1: credencial ausente ou inválida; conexão encerrada").arg(m_peer));
        send(encodeError(request.id, QStringLiteral("Acesso negado: credencial do servidor de aplicação ausente ou inválida.")));
        // Nothing more from this client is read, not even requests already received.
        m_closing = true;
        m_reader.clear();
        m_socket->disconnectFromHost();
        return;
    }
    CallOutcome outcome{request.object, request.method, true};
    const QByteArray answer = m_dbError.isEmpty() ? m_server->m_dispatcher.handle(request, m_db, &outcome, m_statements.get())
                                                  : encodeError(request.id, m_dbError);
    qint64 sent = answer.size();
    if (answer.size() > kMaxFrameSize) {
        const QByteArray refusal = encodeError(
            request.id, QStringLiteral("A resposta do método \"%1\" excede o limite de %2 MiB.")
                            .arg(request.method)
                            .arg(kMaxFrameSize / (1024 * 1024)));
        sent = refusal.size();
        outcome.failed = true;
        send(refusal);
    } else {
        send(answer);
    }
    m_server->logCall(CallLog{outcome.object, outcome.method, timer.nsecsElapsed() / 1e6, sent, outcome.failed});
}

void ServerConnection::send(const QByteArray &payload) {
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray out;
    appendFrame(out, payload);
    m_socket->write(out);
}

void ServerConnection::finish() {
    if (m_finished)
        return;
    m_finished = true;
    if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_statements.reset();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    if (!m_peer.isEmpty())
        m_server->logEvent(QStringLiteral("%1: desconectado").arg(m_peer));
    emit finished();
}

} // namespace est
