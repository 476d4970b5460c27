#include "net/rpc_server.h"

#include "data/errors.h"
#include "net/io_thread.h"
#include "net/server_connection.h"
#include "net/wire_codec.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpSocket>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace est {

namespace {

// Compares without an early exit, so the time taken says nothing about the token.
bool sameSecret(const QString &a, const QString &b) {
    // Hashing brings both sides to 32 bytes, so the loop has the same length for tokens of
    // different lengths. One differing bit leaves diff non-zero.
    const QByteArray ha = QCryptographicHash::hash(a.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray hb = QCryptographicHash::hash(b.toUtf8(), QCryptographicHash::Sha256);
    unsigned char diff = 0;
    for (int i = 0; i < ha.size(); ++i)
        diff |= uchar(ha[i]) ^ uchar(hb[i]);
    return diff == 0;
}

// Refused connections still linger a moment to read their answer; a flood
// of them is cut at once instead.
constexpr int kMaxLingering = 256;

// Counts pools across all servers in the process, so their names differ; the first is est-rpc1.
QAtomicInteger<quint64> poolSerial;

struct Descriptor {
    explicit Descriptor(int d) : fd(d) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    void close() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fd;
};

// Sends what the socket takes without waiting; answers the rest. A failed
// link takes nothing more: its socket thread sees it close.
QByteArray sendNow(int fd, const QByteArray &frame) {
    qsizetype sent = 0;
    while (sent < frame.size()) {
        const ssize_t n = ::send(fd, frame.constData() + sent, size_t(frame.size() - sent), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        return QByteArray();
    }
    return sent == 0 ? frame : frame.mid(sent);
}

} // namespace

RpcServer::RpcServer(const Dispatcher &dispatcher, DatabaseFactory openDatabase, QObject *parent)
    : QTcpServer(parent), m_dispatcher(dispatcher), m_openDatabase(std::move(openDatabase)) {}

// Stops the workers while the members they use still exist.
RpcServer::~RpcServer() { shutdown(); }

void RpcServer::start(const QHostAddress &address, quint16 port) {
    m_stopping = false;
    m_limits = effectiveLimits(m_requested);
    if (!listen(address, port))
        throw Error(QStringLiteral("Não foi possível escutar em %1:%2: %3").arg(address.toString()).arg(port).arg(errorString()));
    const quint64 serial = poolSerial.fetchAndAddRelaxed(1) + 1;
    m_pool = std::make_unique<WorkerPool>(m_limits.poolSize, m_openDatabase, QStringLiteral("est-rpc%1").arg(serial));
    for (int i = 0; i < m_limits.ioThreads; ++i)
        m_io.push_back(std::make_unique<IoThread>(this, QStringLiteral("est-io%1-%2").arg(serial).arg(i + 1)));
}

void RpcServer::incomingConnection(qintptr socketDescriptor) {
    if (!m_stopping && !m_io.empty() && m_open.load() < m_limits.maxConnections) {
        m_open.fetch_add(1);
        const quint64 id = ++m_connectionSerial;
        m_io[std::size_t(id % m_io.size())]->adopt(socketDescriptor, id);
        return;
    }
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        logEvent(QStringLiteral("conexão recusada: %1").arg(socket->errorString()));
        delete socket;
        return;
    }
    refuse(socket);
}

void RpcServer::refuse(QTcpSocket *socket) {
    // A refused connection is not counted: it only reads its answer and goes.
    if (m_lingering >= kMaxLingering) {
        socket->abort();
        delete socket;
        return;
    }
    ++m_lingering;
    auto *connection = new ServerConnection(this, 0, socket, this, nullptr);
    connect(connection, &QObject::destroyed, this, [this] { --m_lingering; });
    logEvent(QStringLiteral("limite de %1 conexões atingido; conexão recusada").arg(m_limits.maxConnections));
    connection->answered(
        encodeErrorFrame(QJsonValue::Null,
                    m_stopping ? QStringLiteral("O servidor de aplicação está sendo encerrado.")
                               : QStringLiteral("O servidor de aplicação atingiu o limite de %1 conexões; "
                                                "tente novamente em instantes.")
                                     .arg(m_limits.maxConnections)),
        true);
}

void RpcServer::submit(IoThread *home, quint64 connection, const QByteArray &payload, int direct) {
    // Closed with the task, also when a stopping pool drops it unrun.
    auto fd = std::make_shared<Descriptor>(direct);
    m_pool->post([this, home, connection, payload, fd](Worker &worker) {
        Reply reply = process(worker, payload);
        if (fd->fd >= 0) {
            // The client waits on this answer, not on the socket thread's next turn.
            if (!reply.close)
                reply.answer = sendNow(fd->fd, reply.answer);
            fd->close();
        }
        home->deliver(connection, reply.answer, reply.close);
    });
}

// On a worker thread.
RpcServer::Reply RpcServer::process(Worker &worker, const QByteArray &payload) const {
    QElapsedTimer timer;
    timer.start();
    WireRequest request;
    try {
        request = decodeRequest(payload);
    } catch (const ProtocolError &e) {
        logEvent(QStringLiteral("requisição malformada"));
        return {encodeErrorFrame(e.id(), e.message()), false};
    }
    if (!m_token.isEmpty() && !sameSecret(request.token, m_token)) {
        logEvent(QStringLiteral("credencial ausente ou inválida; conexão encerrada"));
        return {encodeErrorFrame(request.id, QStringLiteral("Acesso negado: credencial do servidor de aplicação ausente ou inválida.")),
                true};
    }
    CallOutcome outcome{request.object, request.method, true};
    QByteArray answer;
    // The database is opened only for an accepted request, by the worker that serves it.
    if (worker.openDatabase()) {
        answer = m_dispatcher.handle(request, worker.db(), &outcome, worker.statements());
    } else {
        logEvent(QStringLiteral("banco de dados indisponível: %1").arg(worker.openError()));
        answer = encodeErrorFrame(request.id, QStringLiteral("O servidor de aplicação não conseguiu abrir o banco de dados."));
    }
    logCall(CallLog{outcome.object, outcome.method, timer.nsecsElapsed() / 1e6, answer.size() - 4, outcome.failed});
    return {answer, false};
}

bool RpcServer::reservePartial(qint64 bytes) {
    qint64 held = m_partialBytes.load();
    do {
        if (held + bytes > m_limits.maxPartialBytes)
            return false;
    } while (!m_partialBytes.compare_exchange_weak(held, held + bytes));
    return true;
}

void RpcServer::releasePartial(qint64 bytes) { m_partialBytes.fetch_sub(bytes); }

void RpcServer::shutdown() {
    if (m_stopping && !m_pool && m_io.empty())
        return;
    m_stopping = true;
    close();
    // The calls running are answered; queued ones are dropped with their connections.
    if (m_pool)
        m_pool->stop();
    // One second in all for the last answers to go out, however many clients.
    const QDeadlineTimer flush(1000);
    for (const auto &io : m_io)
        io->closeAll(flush);
    m_io.clear();
    m_pool.reset();
}

// process calls this on worker threads, so the logger must cope with calls from several threads at
// once. The same holds for logEvent, which the server's thread uses too.
void RpcServer::logCall(const CallLog &log) const {
    if (m_callLogger)
        m_callLogger(log);
}

void RpcServer::logEvent(const QString &text) const {
    if (m_eventLogger)
        m_eventLogger(text);
}

} // namespace est
