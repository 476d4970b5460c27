#pragma once
// The parts of the entry list's floor, each the least this machine can do
// for its step: the rows read through the sqlite3 C API with the server's
// settings, the answer's bytes carried over loopback TCP, and (in
// common/typed_columns.h) the text parsed into typed columns.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace est::bench {

// One read-only connection with memory-mapped I/O and the page cache the
// server sets; read() steps every row and takes every column's value.
class RawSqliteRead {
public:
    RawSqliteRead(const QString &file, const QByteArray &sql, const QByteArray &branch, const QByteArray &from,
                  const QByteArray &to);
    ~RawSqliteRead();
    RawSqliteRead(const RawSqliteRead &) = delete;
    RawSqliteRead &operator=(const RawSqliteRead &) = delete;
    // Rows read; bytes of text and numbers seen go to sink.
    int read(std::size_t &sink);
    // "SCAN ..." / "SEARCH ..." lines of the statement's plan.
    QString plan() const;

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QByteArray m_branch, m_from, m_to;
};

// A peer on loopback that answers each one-byte request with `bytes` bytes;
// transfer() sends the request and reads the answer into one buffer.
class LoopbackTransfer {
public:
    explicit LoopbackTransfer(std::size_t bytes);
    ~LoopbackTransfer();
    LoopbackTransfer(const LoopbackTransfer &) = delete;
    LoopbackTransfer &operator=(const LoopbackTransfer &) = delete;
    void transfer();

private:
    struct Peer;
    std::unique_ptr<Peer> m_peer;
    std::size_t m_bytes;
    int m_socket = -1;
    std::unique_ptr<char[]> m_buffer;
};

// Resident memory of a process from /proc/<pid>/status, in MiB: "VmHWM",
// "VmRSS" or "RssAnon"; -1 when it cannot be read.
double procStatusMiB(qint64 pid, const char *key);

} // namespace est::bench
