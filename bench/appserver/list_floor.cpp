/*
 * Times two lower bounds directly on the sqlite3 and socket APIs, and reads a process's memory
 * figures from /proc. A RawSqliteRead prepares its statement once and can then be read repeatedly
 * with the same three bound values. A LoopbackTransfer keeps a thread at the far end of one TCP
 * connection and moves the same number of bytes on each call. The two classes share no state.
 */
#include "list_floor.h"

#include "data/errors.h"

#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace est::bench {

namespace {

// The message in err is allocated by sqlite3, so it is copied into a QString before sqlite3_free
// and the throw.
void exec(sqlite3 *db, const QByteArray &sql) {
    char *err = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString why = QString::fromUtf8(err ? err : "?");
        sqlite3_free(err);
        throw Error(QStringLiteral("%1: %2").arg(QString::fromUtf8(sql), why));
    }
}

// send may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns a closed peer into a
// false result instead of a SIGPIPE that would end the process.
bool sendAll(int fd, const char *p, std::size_t n) {
    while (n > 0) {
        const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k <= 0)
            return false;
        p += k;
        n -= std::size_t(k);
    }
    return true;
}

} // namespace

RawSqliteRead::RawSqliteRead(const QString &file, const QByteArray &sql, const QByteArray &branch,
                             const QByteArray &from, const QByteArray &to)
    : m_branch(branch), m_from(from), m_to(to) {
    // No per-call mutex, as the server's driver opens its connections.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        throw Error(QStringLiteral("sqlite3_open_v2: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    // The settings the server gives its connections.
    const qint64 kib = QFileInfo(file).size() / 1024;
    exec(m_db, "PRAGMA mmap_size = " + QByteArray::number(qint64(1) << 30));
    // A negative cache_size counts KiB, not pages. The file's size plus an eighth is kept within
    // 2048 to 65536: a 16 MiB file gives 16384 + 2048 = 18432, and a 1 MiB file gets 2048.
    exec(m_db, "PRAGMA cache_size = -" + QByteArray::number(qBound(qint64(2048), kib + kib / 8, qint64(65536))));
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
        throw Error(QStringLiteral("sqlite3_prepare_v2: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
}

// The statement goes first, because sqlite3_close refuses a connection that still has unfinalized
// statements.
RawSqliteRead::~RawSqliteRead() {
    sqlite3_finalize(m_stmt);
    sqlite3_close(m_db);
}

int RawSqliteRead::read(std::size_t &sink) {
    // A statement that has been stepped rejects new bindings until it is reset, so this comes
    // before the binds.
    sqlite3_reset(m_stmt);
    // SQLITE_STATIC makes sqlite3 keep the pointer without copying; the bytes are members, which
    // outlive the statement.
    sqlite3_bind_text(m_stmt, 1, m_branch.constData(), int(m_branch.size()), SQLITE_STATIC);
    sqlite3_bind_text(m_stmt, 2, m_from.constData(), int(m_from.size()), SQLITE_STATIC);
    sqlite3_bind_text(m_stmt, 3, m_to.constData(), int(m_to.size()), SQLITE_STATIC);
    const int columns = sqlite3_column_count(m_stmt);
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(m_stmt, c)) {
            case SQLITE_NULL:
                break;
            case SQLITE_FLOAT:
            case SQLITE_INTEGER:
                // A number adds 1 when nonzero and 0 otherwise, which is enough to make its value
                // be fetched.
                sink += std::size_t(sqlite3_column_double(m_stmt, c) != 0);
                break;
            default:
                // Asking for the text first settles the UTF-8 form whose length
                // sqlite3_column_bytes then gives.
                sqlite3_column_text(m_stmt, c);
                sink += std::size_t(sqlite3_column_bytes(m_stmt, c));
            }
        }
        ++rows;
    }
    if (rc != SQLITE_DONE)
        throw Error(QStringLiteral("sqlite3_step: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    return rows;
}

QString RawSqliteRead::plan() const {
    sqlite3_stmt *q = nullptr;
    // The plan needs no bound values, so the placeholders stay unbound. Column 3 of each row is
    // the readable detail; if the prepare fails, the result is an empty string.
    const QByteArray sql = QByteArray("EXPLAIN QUERY PLAN ") + sqlite3_sql(m_stmt);
    QStringList lines;
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &q, nullptr) == SQLITE_OK)
        while (sqlite3_step(q) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 3)));
    sqlite3_finalize(q);
    return lines.join(QStringLiteral("; "));
}

struct LoopbackTransfer::Peer {
    int listener = -1;
    std::thread thread;
};

LoopbackTransfer::LoopbackTransfer(std::size_t bytes)
    : m_peer(std::make_unique<Peer>()), m_bytes(bytes), m_buffer(new char[bytes]) {
    m_peer->listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // Port 0 in addr asks for any free port; getsockname writes the chosen one back into addr,
    // which the connect below uses.
    if (m_peer->listener < 0 || ::bind(m_peer->listener, reinterpret_cast<sockaddr *>(&addr), len) != 0 ||
        ::listen(m_peer->listener, 1) != 0 ||
        ::getsockname(m_peer->listener, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
        throw Error(QStringLiteral("loopback: não foi possível escutar"));
    const int listener = m_peer->listener;
    // The thread captures copies of the descriptor and the size, so it never touches the object
    // itself.
    m_peer->thread = std::thread([listener, bytes] {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            return;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::unique_ptr<char[]> answer(new char[bytes]);
        for (std::size_t i = 0; i < bytes; ++i)
            answer[i] = char('a' + i % 26);
        char request;
        // One byte received means one full answer sent. recv returns 0 once the client closes,
        // which ends the thread.
        while (::recv(fd, &request, 1, 0) == 1)
            if (!sendAll(fd, answer.get(), bytes))
                break;
        ::close(fd);
    });
    // The listen backlog lets this connect complete even if the thread has not reached accept yet.
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_socket < 0 || ::connect(m_socket, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
        throw Error(QStringLiteral("loopback: não foi possível conectar"));
    const int one = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Closing the client socket ends the peer's recv loop, and the shutdown wakes an accept still
// waiting. The listener is closed only after the join, since the thread uses that descriptor.
LoopbackTransfer::~LoopbackTransfer() {
    if (m_socket >= 0)
        ::close(m_socket);
    ::shutdown(m_peer->listener, SHUT_RDWR);
    if (m_peer->thread.joinable())
        m_peer->thread.join();
    ::close(m_peer->listener);
}

void LoopbackTransfer::transfer() {
    const char request = 'x';
    if (!sendAll(m_socket, &request, 1))
        throw Error(QStringLiteral("loopback: envio falhou"));
    // TCP may deliver the answer in pieces. Stopping short of m_bytes would leave the rest to be
    // counted in the next transfer.
    std::size_t got = 0;
    while (got < m_bytes) {
        const ssize_t k = ::recv(m_socket, m_buffer.get() + got, m_bytes - got, 0);
        if (k <= 0)
            throw Error(QStringLiteral("loopback: recepção falhou"));
        got += std::size_t(k);
    }
}

double procStatusMiB(qint64 pid, const char *key) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the whole key match. For "VmRSS: 20480 kB" the number after it is 20480, and
    // dividing by 1024 gives 20 MiB.
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

} // namespace est::bench
