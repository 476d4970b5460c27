/*
 * Sends one request at a time over a TCP socket and waits for the answer in a local event loop. A
 * call first replaces a link that closed while idle, chooses its operation key, writes the frame,
 * then checks the answer's id and by-reference values before handing the result back. Failures
 * that make the stream unusable pass through failTransport(), which drops the socket, marks the
 * link as broken and throws. The local loop can run handlers that close or replace the socket, so
 * the wait compares it with m_socket afterwards.
 */
#include "net/net_connection.h"

#include "net/framing.h"
#include "net/wire_codec.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

namespace est {

namespace {

// Bounds m_pendingKeys. A ninth failed call pushes out the oldest key, and a repeat of that oldest
// call then goes out under a new one.
constexpr int kPendingKeys = 8;

// Clears the flag on every way out, exceptions included; otherwise one failed call would block all
// later ones.
struct BusyScope {
    bool &flag;
    explicit BusyScope(bool &f) : flag(f) { flag = true; }
    ~BusyScope() { flag = false; }
};

} // namespace

TNetConnection::TNetConnection(QObject *parent) : QObject(parent) {
    m_token = qEnvironmentVariable("EST_SERVER_TOKEN");
}

TNetConnection::~TNetConnection() {
    delete m_socket;
}

QString TNetConnection::where() const {
    return QStringLiteral("%1:%2").arg(m_host).arg(m_port);
}

bool TNetConnection::connected() const {
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void TNetConnection::open() {
    if (connected())
        return;
    // Removes a socket that is still held but no longer connected. After failTransport() there is
    // none, and this does nothing.
    close();
    if (BeforeConnect)
        BeforeConnect(*this);
    // Checked after the handler, since that is where host and port may be set.
    if (m_host.isEmpty() || m_port == 0)
        throw TransportError(
            QStringLiteral("Endereço do servidor de aplicação não configurado (servidor \"%1\", porta %2).")
                .arg(m_host)
                .arg(m_port));

    // Kept in a local until the connection stands, so a failed attempt leaves m_socket null.
    auto *socket = new QTcpSocket(this);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    connect(socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    connect(socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    socket->connectToHost(m_host, m_port);
    timer.start(m_readTimeoutMs);
    // If the attempt has already succeeded or failed, its signal is gone and the loop would sit
    // until the timer fires.
    if (socket->state() != QAbstractSocket::ConnectedState && socket->error() == QAbstractSocket::UnknownSocketError)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (socket->state() != QAbstractSocket::ConnectedState) {
        const QString reason = timedOut ? QStringLiteral("sem resposta em %1 s").arg(m_readTimeoutMs / 1000.0)
                                        : socket->errorString();
        socket->abort();
        delete socket;
        throw TransportError(QStringLiteral("Não foi possível conectar ao servidor de aplicação em %1 (%2).")
                                 .arg(where(), reason));
    }
    // Turns off the delay that gathers small writes, so a short request leaves at once.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket = socket;
    m_dropped = false;
}

void TNetConnection::close() {
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    // Cleared before abort(), whose signals run handlers at once. The disconnect covers only this
    // object as receiver: the loop of a waiting call still hears the socket go and then finds
    // m_socket changed. deleteLater() is used because a signal of this socket may be on the stack.
    m_socket = nullptr;
    m_dropped = false;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void TNetConnection::Reconnect() {
    close();
    open();
}

void TNetConnection::reopenIfClosedWhileIdle() {
    // A link that broke is not reopened here. The call reports it, and the caller has to open the
    // connection again.
    if (!m_socket || m_dropped)
        return;
    // Takes in a close that arrived while no event loop ran.
    if (m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesAvailable() == 0)
        m_socket->waitForReadyRead(0);
    if (m_socket->bytesAvailable() > 0) {
        // Nothing was asked: only a refusal the server sent before closing fits here.
        FrameReader reader;
        reader.append(m_socket->readAll());
        QByteArray payload;
        // Stays the message when the bytes are not a whole frame, do not decode, or hold an answer
        // that is not an error.
        QString refusal = QStringLiteral("Resposta inesperada do servidor de aplicação em %1.").arg(where());
        if (reader.next(payload) == FrameReader::Status::Frame) {
            try {
                const WireAnswer answer = decodeAnswer(payload);
                if (answer.failed)
                    refusal = answer.errorMessage;
            } catch (const Error &) {
            }
        }
        failTransport(refusal);
    }
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        return;
    // Runs BeforeConnect again, so the new link may go to another host or port. A failed attempt
    // throws before any request is written.
    close();
    open();
}

// Does not return. With m_dropped set, later calls report an interrupted link instead of one that
// was not opened; the flag stays until open() succeeds, since close() returns early when there is
// no socket.
void TNetConnection::failTransport(const QString &message, bool timedOut) {
    // The stream can no longer be trusted to line answers up with requests.
    if (m_socket) {
        QTcpSocket *socket = m_socket;
        m_socket = nullptr;
        socket->abort();
        socket->deleteLater();
    }
    m_dropped = true;
    if (timedOut)
        throw TransportTimeout(message);
    throw TransportError(message);
}

// Hashes the method name, a newline and the arguments as compact JSON. Two calls count as
// identical when these bytes match, so a change in how arguments are serialised also changes which
// repeats find their key.
QByteArray TNetConnection::fingerprint(const QString &method, const QList<RemoteArg> &args) {
    QJsonArray list;
    for (const RemoteArg &a : args)
        list.append(a.toJson());
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(method.toUtf8());
    h.addData(QByteArrayView("\n"));
    h.addData(QJsonDocument(list).toJson(QJsonDocument::Compact));
    return h.result();
}

// Looks without taking: a pending key stays in the list. A new key is not stored, so asking twice
// without a pending one gives two different keys.
QString TNetConnection::operationKey(const QString &method, const QList<RemoteArg> &args) const {
    const QByteArray f = fingerprint(method, args);
    for (const auto &[print, key] : m_pendingKeys)
        if (print == f)
            return key;
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

RemoteResult TNetConnection::call(const QString &method, QList<RemoteArg> &&args) {
    QList<RemoteArg> local = std::move(args);
    // A named variable is an lvalue, so this picks the overload that writes values back, into the
    // local list, rather than calling itself.
    return call(method, local);
}

RemoteResult TNetConnection::call(const QString &method, const QList<RemoteArg> &args) {
    QList<RemoteArg> local = args;
    return call(method, local);
}

RemoteResult TNetConnection::call(const QString &method, QList<RemoteArg> &args) {
    // Thrown before BusyScope is built, so a refused nested call does not clear the flag of the
    // one in progress.
    if (m_busy)
        throw Error(QStringLiteral("Uma chamada ao servidor de aplicação já está em andamento."));
    reopenIfClosedWhileIdle();
    if (!connected()) {
        if (m_socket || m_dropped)
            failTransport(QStringLiteral("A conexão com o servidor de aplicação em %1 foi interrompida.").arg(where()));
        throw TransportError(QStringLiteral("A conexão com o servidor de aplicação não está aberta."));
    }
    BusyScope busy(m_busy);

    // A failure leaves the key for an identical repeat. The arguments' print
    // is taken only when there is a key to match, or one to leave.
    QByteArray print;
    QString key;
    if (!m_pendingKeys.isEmpty()) {
        print = fingerprint(method, args);
        for (qsizetype i = 0; i < m_pendingKeys.size(); ++i)
            if (m_pendingKeys[i].first == print) {
                // Taken out while the call runs. If it fails again, KeyOnFailure puts the same key
                // back as the newest entry, so the list holds no duplicate.
                key = m_pendingKeys.takeAt(i).second;
                break;
            }
    }
    if (key.isEmpty())
        key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Built before the request is framed, so every throw below leaves the key pending, including a
    // request that exceeds the frame limit.
    KeyOnFailure pending{*this, method, args, print, key};

    WireRequest request;
    request.id = double(++m_nextId);
    request.object = m_serverName;
    request.method = method;
    request.args = args;
    request.token = m_token;
    request.operationKey = key;
    const QByteArray out = frame(encodeRequest(request));
    m_socket->write(out);
    // Sent now rather than on the event loop's next turn.
    m_socket->flush();

    QByteArray payload = waitForAnswer(m_nextId);
    WireAnswer answer;
    try {
        answer = decodeAnswer(std::move(payload)); // the result keeps the payload's buffer
    } catch (const Error &e) {
        // The answer cannot be matched to the request, so the link is given up and not just this
        // call.
        failTransport(e.message());
    }
    // An error answer without an id is the server refusing the link before it closes it.
    if (answer.failed && answer.id.isNull())
        failTransport(answer.errorMessage);
    // Ids start at 1, so the fallback of -1 for a missing or non-numeric id never matches. For the
    // first call, only an answer carrying 1 passes.
    if (answer.id.toDouble(-1) != double(m_nextId))
        failTransport(QStringLiteral("Resposta inválida do servidor de aplicação: identificador %1 em vez de %2.")
                          .arg(answer.id.toVariant().toString())
                          .arg(m_nextId));
    // The exchange itself was sound, so the link stays open for the next call, while the key stays
    // pending.
    if (answer.failed)
        throw Error(answer.errorMessage);

    int byRefCount = 0;
    for (const RemoteArg &a : args)
        byRefCount += a.byRef() ? 1 : 0;
    // Checked before anything is written back, which keeps the index below within the list.
    if (answer.byRef.size() != byRefCount)
        failTransport(QStringLiteral("Resposta inválida do servidor de aplicação: %1 valores por referência em vez de %2.")
                          .arg(answer.byRef.size())
                          .arg(byRefCount));
    // Counts by-reference arguments only: with by-ref, plain, by-ref, the first takes value 0 and
    // the third value 1.
    int k = 0;
    for (RemoteArg &a : args) {
        if (!a.byRef())
            continue;
        try {
            a.setFromJson(answer.byRef.at(k++));
        } catch (const Error &e) {
            failTransport(QStringLiteral("Resposta inválida do servidor de aplicação: %1").arg(e.message()));
        }
    }
    // Set last, once the arguments are written back; any earlier exit counts as a failure.
    pending.succeeded = true;
    return answer.result;
}

TNetConnection::KeyOnFailure::KeyOnFailure(TNetConnection &c, const QString &m, const QList<RemoteArg> &a,
                                           QByteArray p, QString k)
    : connection(c), method(m), asked(a), print(std::move(p)), key(std::move(k)) {}

// Runs on normal return and while an exception unwinds. An empty print means no key was pending
// when the call began, so the hash is worked out only now.
TNetConnection::KeyOnFailure::~KeyOnFailure() {
    if (succeeded)
        return;
    // The arguments as sent: by-reference values may have been written back since.
    connection.m_pendingKeys.append({print.isEmpty() ? fingerprint(method, asked) : print, key});
    if (connection.m_pendingKeys.size() > kPendingKeys)
        connection.m_pendingKeys.removeFirst();
}

// Returns the payload of one frame or throws through failTransport(). The timeout measures silence
// and not the whole wait: it starts again whenever bytes arrive or leave, so a long answer may
// take more than the timeout as long as no single gap reaches it.
QByteArray TNetConnection::waitForAnswer(qint64 id) {
    enum class Outcome { Waiting, Frame, Dropped, TimedOut, TooLarge };
    Outcome outcome = Outcome::Waiting;
    FrameReceiver receiver;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // Becomes null if the socket is deleted while the loop runs, where a plain pointer would
    // dangle.
    QPointer<QTcpSocket> socket = m_socket;

    // Reads what is there and answers true once the wait is decided, by a whole frame or one that
    // is too large. An incomplete frame leaves the outcome untouched.
    const auto take = [&] {
        if (!socket)
            return false;
        switch (receiver.readFrom(*socket)) {
        case FrameReader::Status::Frame: outcome = Outcome::Frame; break;
        case FrameReader::Status::TooLarge: outcome = Outcome::TooLarge; break;
        case FrameReader::Status::NeedMore: return false;
        }
        return true;
    };
    const auto c1 = connect(socket, &QTcpSocket::readyRead, &loop, [&] {
        timer.start(m_readTimeoutMs);
        if (take())
            loop.quit();
    });
    const auto c2 = connect(socket, &QTcpSocket::bytesWritten, &loop, [&] { timer.start(m_readTimeoutMs); });
    const auto c3 = connect(socket, &QTcpSocket::disconnected, &loop, [&] {
        if (!take())
            outcome = Outcome::Dropped;
        loop.quit();
    });
    const auto c4 = connect(socket, &QAbstractSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError) {
        // Reads before giving up, since an answer may have arrived just ahead of the error.
        if (outcome == Outcome::Waiting && !take())
            outcome = Outcome::Dropped;
        loop.quit();
    });
    connect(&timer, &QTimer::timeout, &loop, [&] {
        outcome = Outcome::TimedOut;
        loop.quit();
    });
    timer.start(m_readTimeoutMs);
    // Bytes may already be waiting, and readyRead is not repeated for them, so one read comes
    // before the loop.
    if (!take())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(c1);
    disconnect(c2);
    disconnect(c3);
    disconnect(c4);
    if (!socket || socket != m_socket)
        outcome = Outcome::Dropped; // closed by a handler that ran while waiting

    switch (outcome) {
    case Outcome::Frame:
        // One request gets one answer; bytes left over would be read as the answer to the next
        // call.
        if (m_socket->bytesAvailable() > 0)
            failTransport(QStringLiteral("Resposta inválida do servidor de aplicação: dados além da resposta %1.").arg(id));
        return receiver.take();
    case Outcome::TooLarge:
        failTransport(QStringLiteral("Resposta do servidor de aplicação excede o limite de %1 MiB.")
                          .arg(kMaxFrameSize / (1024 * 1024)));
    case Outcome::TimedOut:
        // The last argument selects TransportTimeout, so callers can tell silence from a broken
        // link.
        failTransport(QStringLiteral("O servidor de aplicação em %1 não respondeu em %2 s.")
                          .arg(where())
                          .arg(m_readTimeoutMs / 1000.0),
                      true);
    case Outcome::Dropped:
    case Outcome::Waiting:
        break;
    }
    // Reached only when the link was lost or the loop ended undecided; the other outcomes have
    // returned or thrown.
    failTransport(QStringLiteral("A conexão com o servidor de aplicação em %1 foi interrompida.").arg(where()));
}

} // namespace est
