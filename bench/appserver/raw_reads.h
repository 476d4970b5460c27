/*
 * Reads query results through sqlite3 or libpq behind one interface, with rawReader() choosing the
 * implementation from the settings' engine. A caller prepares each text once, keeps the index it
 * gets back and passes it to read() with the parameters in placeholder order. Reads add to one
 * running sum that is not reset between them. Engine failures are thrown as Error with the
 * engine's own message.
 */
#pragma once
// The floor of a read: the engine's own C API, statements prepared once,
// every cell of every row fetched in the engine's form (text as its bytes,
// numbers as numbers), nothing converted. On SQLite through the handle of a
// connection opened as the server opens it (same pragmas); on PostgreSQL one
// libpq connection of its own.
#include "data/errors.h"
#include "db/connection.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QStringList>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <memory>
#include <vector>

namespace est::bench {

// Indexes count from 0 in the order of successful prepares and hold only for the reader that
// returned them.
class RawReader {
public:
    virtual ~RawReader() = default;
    // Prepares sql ("?" placeholders); answers its index.
    virtual int prepare(const QString &sql) = 0;
    // Runs statement i with text parameters; answers the rows read.
    virtual int read(int i, const QList<QByteArray> &params) = 0;
    // A checksum of what was read, so no read can be left out unseen.
    quint64 sum = 0;
};

// The sqlite3 handle is borrowed from the Qt connection, so it is valid only while m_db stays
// open; the statements are this class's own to finalize.
class SqliteRawReader : public RawReader {
public:
    // The object's address in the connection name keeps readers that are alive together from
    // sharing a connection.
    explicit SqliteRawReader(const DbSettings &s) : m_name(QStringLiteral("raw-%1").arg(quintptr(this))) {
        m_db = openDatabase(s, m_name);
        const QVariant v = m_db.driver()->handle();
        // The variant holds a sqlite3 pointer, so its data is the address of that pointer and is
        // dereferenced once.
        m_handle = *static_cast<sqlite3 *const *>(v.constData());
    }
    // Statements must be finalized before the connection closes. Assigning an empty QSqlDatabase
    // then drops this reference, as removeDatabase expects no connection object to be still in
    // use.
    ~SqliteRawReader() override {
        for (sqlite3_stmt *s : m_statements)
            sqlite3_finalize(s);
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    int prepare(const QString &sql) override {
        sqlite3_stmt *s = nullptr;
        const QByteArray text = sql.toUtf8();
        // The persistent flag tells sqlite3 that the statement will be kept and reused many times.
        if (sqlite3_prepare_v3(m_handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &s,
                               nullptr) != SQLITE_OK)
            throw Error(QStringLiteral("sqlite3_prepare: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_handle))));
        m_statements.push_back(s);
        return int(m_statements.size() - 1);
    }
    int read(int i, const QList<QByteArray> &params) override {
        sqlite3_stmt *s = m_statements[std::size_t(i)];
        // Parameters are numbered from 1. The bytes are not copied, so params must live until the
        // stepping ends, and each call must supply every placeholder because a reset keeps old
        // bindings.
        for (int k = 0; k < params.size(); ++k)
            sqlite3_bind_text(s, k + 1, params[k].constData(), int(params[k].size()), SQLITE_STATIC);
        int rows = 0, rc;
        const int columns = sqlite3_column_count(s);
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER: sum += quint64(sqlite3_column_int64(s, c)); break;
                case SQLITE_FLOAT: sum += quint64(sqlite3_column_double(s, c)); break;
                case SQLITE_NULL: break;
                default: {
                    const unsigned char *t = sqlite3_column_text(s, c);
                    const int n = sqlite3_column_bytes(s, c);
                    // Text adds its length and its last byte: "0001" adds 4 + 49 = 53. Empty text
                    // adds 0 and skips the index n - 1.
                    sum += quint64(n) + (n ? t[n - 1] : 0);
                }
                }
            }
            ++rows;
        }
        // Resetting before the check leaves the statement ready to be bound again, even when the
        // step failed.
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            throw Error(QStringLiteral("sqlite3_step: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_handle))));
        return rows;
    }

private:
    QString m_name;
    QSqlDatabase m_db;
    sqlite3 *m_handle = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
};

// Prepared names such as "raw0" belong to one PostgreSQL session, so readers with their own
// connections cannot collide.
class PgRawReader : public RawReader {
public:
    explicit PgRawReader(const DbSettings &s) {
        const QByteArray host = s.host.toUtf8(), port = QByteArray::number(s.port), db = s.database.toUtf8(),
                         user = s.user.toUtf8(), password = s.password.toUtf8();
        // The two arrays pair up by position and end at the null entry; the byte arrays above must
        // outlive the connect call that reads them.
        const char *keys[] = {"host", "port", "dbname", "user", "password", nullptr};
        const char *values[] = {host.constData(), port.constData(), db.constData(), user.constData(),
                                password.constData(), nullptr};
        m_conn = PQconnectdbParams(keys, values, 0);
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw Error(QStringLiteral("libpq: %1").arg(QString::fromUtf8(PQerrorMessage(m_conn))));
    }
    ~PgRawReader() override { PQfinish(m_conn); }
    int prepare(const QString &sql) override {
        // "?" to "$n": the texts here hold no literal question marks.
        QByteArray text;
        int n = 0;
        // Placeholders are numbered from left to right: "A = ? AND B = ?" becomes "A = $1 AND B =
        // $2".
        for (const QChar ch : sql) {
            if (ch == QLatin1Char('?'))
                text += "$" + QByteArray::number(++n);
            else
                text += QString(ch).toUtf8();
        }
        const QByteArray name = "raw" + QByteArray::number(m_count);
        // No parameter types are given, so the server infers each from its place in the statement.
        PGresult *r = PQprepare(m_conn, name.constData(), text.constData(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            throw Error(QStringLiteral("PQprepare: %1").arg(QString::fromUtf8(PQerrorMessage(m_conn))));
        // The count rises only on success, and read() rebuilds the same name from the index.
        return m_count++;
    }
    int read(int i, const QList<QByteArray> &params) override {
        const QByteArray name = "raw" + QByteArray::number(i);
        std::vector<const char *> values;
        for (const QByteArray &p : params)
            values.push_back(p.constData());
        // Null lengths and formats mean zero-terminated text parameters, and the final 0 asks for
        // text results. Numbers thus arrive as digits, so the sum differs from SQLite's for the
        // same rows.
        PGresult *r = PQexecPrepared(m_conn, name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            PQclear(r);
            throw Error(QStringLiteral("PQexecPrepared: %1").arg(QString::fromUtf8(PQerrorMessage(m_conn))));
        }
        // The whole result is already in client memory here, so the loop only walks it. No rows is
        // a valid result and returns 0.
        const int rows = PQntuples(r), columns = PQnfields(r);
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < columns; ++c)
                if (!PQgetisnull(r, row, c)) {
                    const int n = PQgetlength(r, row, c);
                    sum += quint64(n) + (n ? uchar(PQgetvalue(r, row, c)[n - 1]) : 0);
                }
        // Cell values point into r, so it is cleared only after the last one is summed.
        PQclear(r);
        return rows;
    }

private:
    PGconn *m_conn = nullptr;
    int m_count = 0;
};

// An engine other than these two throws, so callers must leave it out beforehand, as
// runOnRawEngines does with Firebird.
inline std::unique_ptr<RawReader> rawReader(const DbSettings &s) {
    if (s.engine == DbEngine::PostgreSQL)
        return std::make_unique<PgRawReader>(s);
    if (s.engine == DbEngine::SQLite)
        return std::make_unique<SqliteRawReader>(s);
    throw Error(QStringLiteral("sem leitura direta para este banco"));
}

} // namespace est::bench
