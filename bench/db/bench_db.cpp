// Prints, per engine, each figure the median of interleaved runs:
//   BENCH db_<engine>_volume_insert <ms> ms baseline <ms> ...
//     N entries x M items (+ installments) written by the volume generator
//     (the project's batched path) into a fresh database. The baseline on
//     SQLite is the floor of the same rows: the sqlite3 C API binding them
//     from memory, one prepared INSERT per table, one transaction, on a
//     connection with the project's settings. On PostgreSQL it is the same
//     path one row per INSERT; Firebird has a single path, so no line.
//   BENCH db_<engine>_query_read <ms> ms baseline <ms> ...
//     The items of the branch read by DialectQuery into a packet, against
//     the engine's own API reading the same text into typed columns:
//     sqlite3 on the same connection (same settings, same cache), libpq on
//     PostgreSQL; on Firebird a forward-only QSqlQuery.
#include "../bench_report.h"
#include "data/errors.h"
#include "db/connection.h"
#include "db/dialect_query.h"
#include "db/schema.h"
#include "support/scratch_engines.h"
#include "support/volume_generator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>
#ifdef EST_BENCH_LIBPQ
#include <libpq-fe.h>
#endif

using namespace est;

namespace {

// The name goes into the BENCH lines; the settings are what each scratch database is created from.
struct Engine {
    QString name;
    DbSettings server;
};

// Set again in main, before the first measurement, from the environment.
int repeats = 5;

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// A scratch database with the schema and demo data, dropped afterwards.
class Scratch {
public:
    // The serial is shared by all tags, so each connection name is new even when a tag comes back
    // for the next run. Callers start their timers after construction, which keeps schema and demo
    // data out of the figures.
    Scratch(const DbSettings &server, const QString &tag) {
        static int serial = 0;
        m_name = QStringLiteral("bench-%1-%2").arg(tag).arg(++serial);
        m_settings = createScratchDatabase(server, tag);
        m_db = openDatabase(m_settings, m_name);
        createSchema(m_db);
        loadDemoData(m_db);
    }
    // The order matters. Qt wants no QSqlDatabase copy left when a connection is removed, so the
    // member is emptied first, and the database is dropped once nothing is connected through it.
    // An Error from the drop is swallowed because an exception leaving a destructor ends the
    // program.
    ~Scratch() {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        try {
            dropScratchDatabase(m_settings);
        } catch (const Error &) {
        }
    }
    QSqlDatabase &db() { return m_db; }
    const DbSettings &settings() const { return m_settings; }

private:
    QString m_name;
    DbSettings m_settings;
    QSqlDatabase m_db;
};

// Borrows the driver's handle: Qt still owns it, so it must not be closed here and is valid only
// while the connection is open. The variant stores the pointer itself, so constData() is a pointer
// to that pointer. The type name is tested first, since another driver's handle would be read as
// the wrong type.
sqlite3 *sqliteOf(const QSqlDatabase &db) {
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw Error(QStringLiteral("not a SQLite connection"));
    return *static_cast<sqlite3 *const *>(v.constData());
}

// OK, DONE and ROW are the results of calls that worked; the message is the connection's latest
// error, so this has to follow the failing call directly.
void check(sqlite3 *h, int rc, const char *what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw Error(QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(h))));
}

struct Statement {
    sqlite3_stmt *s = nullptr;
    // When preparing fails SQLite leaves s null, so there is nothing to finalize although the
    // throw skips the destructor.
    Statement(sqlite3 *h, const std::string &sql) { check(h, sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr), sql.c_str()); }
    ~Statement() { sqlite3_finalize(s); }
    // A copy would finalize the same statement twice.
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
};

// Rows of one table as the engine holds them, to be written again elsewhere.
struct TableRows {
    std::string table;
    std::vector<std::string> columns;
    // Owned copies in column order, freed by the destructor.
    std::vector<std::vector<sqlite3_value *>> rows;
    TableRows() = default;
    // Declaring the destructor would otherwise suppress the moves, and with these declared copying
    // is off. A moved-from object has empty vectors, so each value is freed once.
    TableRows(TableRows &&) = default;
    TableRows &operator=(TableRows &&) = default;
    ~TableRows() {
        for (auto &r : rows)
            for (sqlite3_value *v : r)
                sqlite3_value_free(v);
    }
};

// The where text may go on into an ORDER BY. Arguments are bound by number from 1, so a condition
// that repeats ?1 needs its value only once. Column names come from the result, and writeRaw
// builds its INSERT from them.
TableRows readRows(sqlite3 *h, const std::string &table, const std::string &where, const std::vector<std::string> &args) {
    TableRows t;
    t.table = table;
    Statement q(h, "SELECT * FROM " + table + " WHERE " + where);
    for (size_t i = 0; i < args.size(); ++i)
        sqlite3_bind_text(q.s, int(i + 1), args[i].c_str(), -1, SQLITE_TRANSIENT);
    const int n = sqlite3_column_count(q.s);
    for (int c = 0; c < n; ++c)
        t.columns.emplace_back(sqlite3_column_name(q.s, c));
    while (sqlite3_step(q.s) == SQLITE_ROW) {
        std::vector<sqlite3_value *> row;
        // SQLite's column value lasts only until the next step. The duplicate keeps type and
        // content and outlives the statement and the database it came from.
        for (int c = 0; c < n; ++c)
            row.push_back(sqlite3_value_dup(sqlite3_column_value(q.s, c)));
        t.rows.push_back(std::move(row));
    }
    return t;
}

// What the generator wrote into a database: its entries, their items and
// installments, and the branch's numbering after them.
struct Volume {
    // In the order writeRaw inserts them: entries, then their items, then the installments.
    std::vector<TableRows> tables;
    TableRows numbering;
    // Rows of the three tables; the numbering is not counted.
    size_t rowCount() const {
        size_t n = 0;
        for (const TableRows &t : tables)
            n += t.rows.size();
        return n;
    }
};

Volume capture(QSqlDatabase &db, const VolumeSpec &spec, const VolumeResult &made) {
    sqlite3 *h = sqliteOf(db);
    // The key range holds the capture to the entries the generator reported, as writeRaw inserts
    // into a database that has its own demo data.
    const std::vector<std::string> range{spec.branch.toStdString(), made.firstEntry.toStdString(),
                                         made.lastEntry.toStdString()};
    Volume v;
    v.tables.push_back(readRows(h, "LANCESTQ", "CDFILIAL = ? AND NRLANCESTQ BETWEEN ? AND ? ORDER BY NRLANCESTQ", range));
    v.tables.push_back(readRows(h, "ITLANCESTQ",
                                "CDFILIAL = ? AND NRLANCESTQ BETWEEN ? AND ? ORDER BY NRLANCESTQ, NRSEQUITEM", range));
    // Installments are found through NRLANCTONF, so the entry range is applied in a subquery.
    v.tables.push_back(readRows(h, "CONTAPAGAR",
                                "CDFILIAL = ?1 AND NRLANCTONF IN (SELECT NRLANCTONF FROM LANCESTQ WHERE CDFILIAL = ?1 "
                                "AND NRLANCESTQ BETWEEN ?2 AND ?3) ORDER BY NRLANCTONF, NRSEQVENPAG",
                                range));
    v.numbering = readRows(h, "NUMERACAO", "CDFILIAL = ?", {spec.branch.toStdString()});
    return v;
}

// The baseline write: the captured rows bound from memory.
void writeRaw(QSqlDatabase &db, const Volume &v) {
    sqlite3 *h = sqliteOf(db);
    // One transaction around all the tables: without it SQLite would commit after each INSERT, and
    // the baseline would mostly measure commits.
    check(h, sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), "BEGIN");
    for (const TableRows &t : v.tables) {
        std::string cols, marks;
        // Two columns A and B give "A, B" and "?, ?".
        for (size_t c = 0; c < t.columns.size(); ++c) {
            cols += (c ? ", " : "") + t.columns[c];
            marks += c ? ", ?" : "?";
        }
        // Prepared once per table and finalized at the end of this loop pass.
        Statement ins(h, "INSERT INTO " + t.table + " (" + cols + ") VALUES (" + marks + ")");
        for (const auto &row : t.rows) {
            for (size_t c = 0; c < row.size(); ++c)
                sqlite3_bind_value(ins.s, int(c + 1), row[c]);
            check(h, sqlite3_step(ins.s), "INSERT");
            // A statement that has been stepped must be reset before it takes new values. The old
            // bindings survive the reset, but the next row overwrites each of them.
            sqlite3_reset(ins.s);
        }
    }
    // REPLACE, because the fresh database may already have a counter under the same key. Cells are
    // bound by position, so the table's own column order has to match this list.
    Statement num(h, "INSERT OR REPLACE INTO NUMERACAO (CDFILIAL, CDNUMERACAO, NRULTIMO) VALUES (?, ?, ?)");
    for (const auto &row : v.numbering.rows) {
        for (size_t c = 0; c < row.size(); ++c)
            sqlite3_bind_value(num.s, int(c + 1), row[c]);
        check(h, sqlite3_step(num.s), "NUMERACAO");
        sqlite3_reset(num.s);
    }
    check(h, sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), "COMMIT");
}

// The one query behind all the readers. DialectQuery takes the named parameter; the raw readers
// swap it for "?" or "$1". Positions matter: itemColumns, numeric() and dateColumn all depend on
// this column list and have to change with it.
const QString itemsSql = QStringLiteral(
    "SELECT CDFILIAL, NRLANCESTQ, NRSEQUITEM, CDARVPROD, CDPRODUTO, DTLANCMOVI, "
    "QTTOTLANCTO, VRUNILANCTO, VRTOTLANCTO, CDALMOXARIFE, CDLOCALESTOQ "
    "FROM ITLANCESTQ WHERE CDFILIAL = :P_CDFILIAL ORDER BY NRLANCESTQ, NRSEQUITEM");
constexpr int itemColumns = 11;

// The raw reads fill typed columns: texts as UTF-8, numbers as doubles.
struct Columns {
    // An int does not convert to an inner vector, so the braces give the size: eleven empty
    // columns, indexed by position in the query. A column fills its slot in text or in number, and
    // the other slot stays empty.
    std::vector<std::vector<std::string>> text{itemColumns};
    std::vector<std::vector<double>> number{itemColumns};
    size_t rows = 0;
};
// Positions 6 to 8: QTTOTLANCTO, VRUNILANCTO and VRTOTLANCTO.
bool numeric(int c) { return c >= 6 && c <= 8; }
constexpr int dateColumn = 5; // DTLANCMOVI: the engines' own APIs give it as text

size_t readSqlite(QSqlDatabase &db) {
    sqlite3 *h = sqliteOf(db);
    Statement q(h, QString(itemsSql).replace(QStringLiteral(":P_CDFILIAL"), QStringLiteral("?")).toStdString());
    // The literal outlives the statement, so SQLite need not copy it.
    sqlite3_bind_text(q.s, 1, "0001", 4, SQLITE_STATIC);
    Columns out;
    // An error ends the loop just as the last row does; the comparison of row counts in queryRead
    // brings it to light.
    while (sqlite3_step(q.s) == SQLITE_ROW) {
        for (int c = 0; c < itemColumns; ++c) {
            if (numeric(c))
                out.number[size_t(c)].push_back(sqlite3_column_double(q.s, c));
            else
                out.text[size_t(c)].emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(q.s, c)),
                                                 size_t(sqlite3_column_bytes(q.s, c)));
        }
        ++out.rows;
    }
    return out.rows;
}

#ifdef EST_BENCH_LIBPQ
struct PgConnection {
    PGconn *c = nullptr;
    explicit PgConnection(const DbSettings &s) {
        // Named locals, because the arrays below only point into them and they must live until the
        // connect call returns.
        const QByteArray host = s.host.toUtf8(), port = QByteArray::number(s.port), name = s.database.toUtf8(),
                         user = s.user.toUtf8(), password = s.password.toUtf8();
        const char *keys[] = {"host", "port", "dbname", "user", "password", nullptr};
        const char *values[] = {host.constData(), port.constData(), name.constData(), user.constData(),
                                password.constData(), nullptr};
        c = PQconnectdbParams(keys, values, 0);
        if (PQstatus(c) != CONNECTION_OK)
            throw Error(QStringLiteral("libpq: %1").arg(QString::fromUtf8(PQerrorMessage(c))));
    }
    ~PgConnection() { PQfinish(c); }
};

size_t readPg(PGconn *c) {
    const std::string sql = QString(itemsSql).replace(QStringLiteral(":P_CDFILIAL"), QStringLiteral("$1")).toStdString();
    const char *branch = "0001";
    // One parameter as text, and a final 0 that asks for text results. The whole result is in
    // memory when the call returns.
    PGresult *r = PQexecParams(c, sql.c_str(), 1, nullptr, &branch, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const QString e = QString::fromUtf8(PQerrorMessage(c));
        // The result has to be cleared on the failing path too, before the throw.
        PQclear(r);
        throw Error(QStringLiteral("libpq: %1").arg(e));
    }
    Columns out;
    const int n = PQntuples(r);
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < itemColumns; ++col) {
            // Points into r, so the cell is copied before PQclear.
            const char *v = PQgetvalue(r, row, col);
            if (numeric(col))
                out.number[size_t(col)].push_back(std::strtod(v, nullptr));
            else
                out.text[size_t(col)].emplace_back(v, size_t(PQgetlength(r, row, col)));
        }
        ++out.rows;
    }
    PQclear(r);
    return out.rows;
}
#endif

size_t readQt(QSqlDatabase &db) {
    QSqlQuery q(db);
    // Has to come before the query runs; it spares the driver from keeping rows for moving
    // backwards.
    q.setForwardOnly(true);
    q.prepare(QString(itemsSql).replace(QStringLiteral(":P_CDFILIAL"), QStringLiteral("?")));
    q.bindValue(0, QStringLiteral("0001"));
    if (!q.exec())
        throw Error(q.lastError().text());
    // Values stay of the type the driver gives them (QString, QDateTime), as the packet keeps them.
    std::vector<std::vector<QString>> text(itemColumns);
    std::vector<std::vector<double>> number(itemColumns);
    // The dates get a vector of their own, so slot 5 of text and number stays empty.
    std::vector<QDateTime> date;
    size_t rows = 0;
    while (q.next()) {
        for (int c = 0; c < itemColumns; ++c) {
            if (numeric(c))
                number[size_t(c)].push_back(q.value(c).toDouble());
            else if (c == dateColumn)
                date.push_back(q.value(c).toDateTime());
            else
                text[size_t(c)].push_back(q.value(c).toString());
        }
        ++rows;
    }
    return rows;
}

void volumeInsert(const Engine &e, const VolumeSpec &spec) {
    const QString line = QStringLiteral("db_%1_volume_insert").arg(e.name);
    if (e.server.engine == DbEngine::SQLite) {
        // Generated and captured once, outside the timing. The reference database is dropped when
        // the lambda returns; the rows live on as duplicates.
        const Volume rows = [&] {
            Scratch reference(e.server, QStringLiteral("volref"));
            return capture(reference.db(), spec, generateVolume(reference.db(), spec));
        }();
        // Every run writes into a new database, since a second pass would meet the rows of the
        // first. The return value is computed before s is destroyed, so neither creating nor
        // dropping the database is timed.
        const auto measured = [&] {
            Scratch s(e.server, QStringLiteral("voln"));
            QElapsedTimer t;
            t.start();
            generateVolume(s.db(), spec);
            return ms(t);
        };
        const auto baseline = [&] {
            Scratch s(e.server, QStringLiteral("volraw"));
            QElapsedTimer t;
            t.start();
            writeRaw(s.db(), rows);
            return ms(t);
        };
        const bench::Comparison c = bench::interleave(repeats, measured, baseline);
        const QString what = QStringLiteral("sqlite3 C API, the same %1 rows bound from memory, one prepared "
                                            "INSERT per table, one transaction")
                                 .arg(rows.rowCount());
        bench::report(qPrintable(line), "ms", c, qPrintable(what));
        return;
    }
    if (e.server.engine == DbEngine::Firebird)
        return; // one row per statement is its only path: nothing to set beside it
    VolumeSpec single = spec;
    // The only difference between the two sides on this path.
    single.rowsPerStatement = 1;
    const auto timeVolume = [&](const VolumeSpec &sp) {
        Scratch s(e.server, QStringLiteral("vol"));
        QElapsedTimer t;
        t.start();
        generateVolume(s.db(), sp);
        return ms(t);
    };
    const bench::Comparison c =
        bench::interleave(repeats, [&] { return timeVolume(spec); }, [&] { return timeVolume(single); });
    bench::report(qPrintable(line), "ms", c, "the same generator, one row per INSERT, one transaction");
}

void queryRead(const Engine &e, const VolumeSpec &spec) {
    // One database serves all the reads, as they change nothing.
    Scratch s(e.server, QStringLiteral("read"));
    generateVolume(s.db(), spec);
    // With the default 2000 entries of 10 items this is 20,000.
    const size_t expected = size_t(spec.entries) * size_t(spec.itemsPerEntry);
    size_t dialectRows = 0, rawRows = 0;
    // Timed from building the query to the filled packet; the count is taken after the clock has
    // been read.
    const auto measured = [&] {
        QElapsedTimer t;
        t.start();
        DialectQuery d(s.db(), itemsSql);
        d.setParam(QStringLiteral("P_CDFILIAL"), QStringLiteral("0001"));
        d.open();
        const Packet p = d.toPacket();
        const double elapsed = ms(t);
        dialectRows = size_t(p.rows.size());
        return elapsed;
    };
    std::function<size_t()> raw;
    const char *what = nullptr;
#ifdef EST_BENCH_LIBPQ
    // Declared after s, so it is closed before s drops the database; PostgreSQL refuses to drop
    // one that still has sessions.
    std::unique_ptr<PgConnection> pg;
#endif
    if (e.server.engine == DbEngine::SQLite) {
        raw = [&] { return readSqlite(s.db()); };
        what = "sqlite3 C API on the same connection into typed columns";
#ifdef EST_BENCH_LIBPQ
    } else if (e.server.engine == DbEngine::PostgreSQL) {
        // Connecting happens here, ahead of the timed runs.
        pg = std::make_unique<PgConnection>(s.settings());
        raw = [&] { return readPg(pg->c); };
        what = "libpq PQexecParams, text results into typed columns";
#endif
    } else {
        // Also the path for PostgreSQL when the program is built without EST_BENCH_LIBPQ.
        raw = [&] { return readQt(s.db()); };
        what = "forward-only QSqlQuery into typed columns";
    }
    const auto baseline = [&] {
        QElapsedTimer t;
        t.start();
        rawRows = raw();
        return ms(t);
    };
    const bench::Comparison c = bench::interleave(repeats, measured, baseline);
    // The branch may hold demo items besides the generated ones, so the volume is a lower bound,
    // while the two readers must agree exactly. A mismatch throws before a line is printed.
    if (dialectRows < expected || rawRows != dialectRows)
        throw Error(QStringLiteral("rows read: %1 by DialectQuery, %2 by the baseline, %3 made")
                        .arg(dialectRows)
                        .arg(rawRows)
                        .arg(expected));
    bench::report(qPrintable(QStringLiteral("db_%1_query_read").arg(e.name)), "ms", c, what);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    repeats = bench::repeats(5);
    // Unset, zero, negative or unreadable values all fall back to 2000.
    const int entries = qEnvironmentVariableIntValue("EST_BENCH_ENTRIES") > 0
                            ? qEnvironmentVariableIntValue("EST_BENCH_ENTRIES")
                            : 2000;
    VolumeSpec spec;
    spec.entries = entries;
    spec.itemsPerEntry = 10;
    spec.installmentsPerEntry = 3;
    QList<Engine> engines;
    for (const QString &name : scratchEngines()) {
        try {
            engines.append({name, scratchServer(name)});
        } catch (const Error &e) {
            // An engine whose server settings cannot be had is reported and left out, without
            // touching the exit status.
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(e.message()));
        }
    }
    // Becomes 1 when an engine fails during its measurements; the engines after it still run. An
    // Error in volumeInsert skips queryRead for that engine.
    int status = 0;
    for (const Engine &e : engines) {
        try {
            volumeInsert(e, spec);
            queryRead(e, spec);
        } catch (const Error &err) {
            std::fprintf(stderr, "est-bench-db %s: %s\n", qPrintable(e.name), qPrintable(err.message()));
            status = 1;
        }
    }
    return status;
}
