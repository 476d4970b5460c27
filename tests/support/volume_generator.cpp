/*
 * Fills a branch with generated stock entries, their items and their installments in one
 * transaction, then moves the branch's two counters on. It first reads the branch, products,
 * suppliers, a storage place and the last numbers used, then builds the rows entry by entry from a
 * seeded random generator. Rows pass through one batching inserter per table, and the two child
 * inserters are linked to the header inserter so that a header reaches the database before the
 * rows that point to it. The inserter picks its path by engine: the SQLite library directly, or
 * driver statements holding one or many rows. An exception after the transaction starts leads to a
 * rollback and is passed on.
 */
#include "support/volume_generator.h"

#include "data/errors.h"
#include "db/connection.h"
#include "db/sql_columns.h"

#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

#include <cmath>
#include <random>

#include <sqlite3.h>

namespace est {

namespace {

struct Product {
    QString code, tree, stock;
    double factor = 0;
};

struct Supplier {
    QString code, kind, registration;
};

// Values are bound by position, so args must follow the order of the question marks in sql. A
// failure to prepare or execute becomes an Error carrying the statement and the driver's text.
// Forward-only has to be set before execution; callers can then walk the rows once with next() and
// not go back.
QSqlQuery run(QSqlDatabase &db, const QString &sql, const QVariantList &args = {}) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw Error(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
    for (int i = 0; i < args.size(); ++i)
        q.bindValue(i, args[i]);
    if (!q.exec())
        throw Error(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
    return q;
}

// Pads with zeros on the left to a minimum width: padded(42, 10) gives "0000000042". A longer
// number is not cut, so a counter that outgrows its width gives a longer text.
QString padded(qint64 n, int width) {
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// The driver's handle is a QVariant that holds the pointer itself, so constData() points to a
// sqlite3* and is dereferenced once. The type name is checked first because another driver's
// handle holds a different type. Null tells the caller to stay with the driver.
sqlite3 *sqliteHandleOf(QSqlDatabase &db) {
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

// "yyyy-MM-ddTHH:mm:ss.zzz", the text QSQLITE stores for a bound local
// QDateTime: its wall-clock time, whatever its zone.
QByteArray sqliteDateText(const QDateTime &d) {
    const QDate day = d.date();
    const QTime t = d.time();
    // The text takes 23 characters plus the terminating zero for a four-digit year, so 32 bytes
    // leave room.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", day.year(), day.month(), day.day(), t.hour(),
                  t.minute(), t.second(), t.msec());
    return QByteArray(buf);
}

// One prepared row through the SQLite library itself: the driver's QVariant
// binding costs more than the insert, which matters for a million entries.
class SqliteRowInsert {
public:
    // The SQL text is needed only during the prepare call, so a temporary is enough here. The
    // connection is not owned and must stay open until the destructor has finalized the statement.
    SqliteRowInsert(sqlite3 *db, const QString &sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw Error(QStringLiteral("%1: %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(db))));
    }
    ~SqliteRowInsert() { sqlite3_finalize(m_stmt); }
    // A copy would finalize the same statement twice.
    SqliteRowInsert(const SqliteRowInsert &) = delete;
    SqliteRowInsert &operator=(const SqliteRowInsert &) = delete;

    // SQLite numbers its parameters from 1, hence i + 1. Bound values survive sqlite3_reset, so a
    // row shorter than the column list would silently repeat the previous row's values in the last
    // columns. The error text is copied before the reset, as later calls on the connection may
    // replace it.
    void insert(const QVariantList &row, const QString &table) {
        for (int i = 0; i < row.size(); ++i)
            bind(i + 1, row[i]);
        if (sqlite3_step(m_stmt) != SQLITE_DONE) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_reset(m_stmt);
            throw Error(QStringLiteral("INSERT INTO %1: %2").arg(table, why));
        }
        sqlite3_reset(m_stmt);
    }

private:
    // Picks the SQLite storage type from the variant's type. Null comes first so that a NULL read
    // from FILIAL is written back as NULL and not as empty text. A type without a case of its own
    // goes in as its text.
    void bind(int i, const QVariant &v) {
        if (v.isNull()) {
            sqlite3_bind_null(m_stmt, i);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Double:
            sqlite3_bind_double(m_stmt, i, v.toDouble());
            return;
        case QMetaType::Int:
        case QMetaType::LongLong:
            sqlite3_bind_int64(m_stmt, i, v.toLongLong());
            return;
        case QMetaType::QDateTime:
            bindText(i, sqliteDateText(v.toDateTime()));
            return;
        default:
            bindText(i, v.toString().toUtf8());
        }
    }
    void bindText(int i, const QByteArray &text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. The array passed in is a temporary
        // that is gone before sqlite3_step runs, so a static binding would leave a dangling
        // pointer.
        sqlite3_bind_text(m_stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Rows of one table inserted in batches: several rows per statement where
// the engine takes a multi-row VALUES list, one prepared row otherwise.
class BatchInsert {
public:
    BatchInsert(QSqlDatabase &db, const QString &table, const QStringList &columns, int rowsPerStatement)
        : m_db(db), m_table(table), m_columns(columns) {
        // Firebird has no multi-row VALUES. SQLite runs in-process, where one
        // prepared row at a time is the fastest (est-bench-db); a server
        // gains from fewer round trips. Either way stay well under SQLite's
        // limit of bound variables per statement.
        const DbEngine engine = engineOf(db);
        // The cap follows from the number of columns: 31 for LANCESTQ gives 4000 / 31 = 129 rows,
        // 21 for ITLANCESTQ gives 190 and 12 for CONTAPAGAR gives 333. A larger rowsPerStatement
        // is cut to this cap. On Firebird the cap is 1 whatever the caller asks.
        const int most = engine == DbEngine::Firebird ? 1 : qMax(1, 4000 / int(columns.size()));
        const int automatic = engine == DbEngine::PostgreSQL ? most : 1;
        m_perStatement = rowsPerStatement > 0 ? qMin(rowsPerStatement, most) : automatic;
        // An explicit rowsPerStatement, even 1, keeps SQLite on the driver's path. Without a
        // usable handle m_sqlite stays empty and rows go through the driver one at a time.
        if (engine == DbEngine::SQLite && rowsPerStatement <= 0)
            if (sqlite3 *h = sqliteHandleOf(db))
                m_sqlite = std::make_unique<SqliteRowInsert>(h, insertSql(1));
    }
    // Rows that reference `parent` go in only after the parent's pending rows.
    void setParent(BatchInsert *parent) { m_parent = parent; }

    // On the direct path a row is inserted at once and m_pending stays empty, so a flush has
    // nothing to do. On the driver path the row waits until the batch is full, and the caller must
    // call flush() at the end for the remainder.
    void add(const QVariantList &row) {
        if (m_sqlite) {
            if (m_parent)
                m_parent->flush();
            m_sqlite->insert(row, m_table);
            return;
        }
        m_pending.append(row);
        if (m_pending.size() >= m_perStatement)
            flush();
    }

    // The parent is flushed first because a child batch may fill while the headers it refers to
    // are still waiting. With 10 items per entry on PostgreSQL, the 190th item arrives with entry
    // 19, so 19 headers are sent although their own batch holds 129.
    void flush() {
        if (m_pending.isEmpty())
            return;
        if (m_parent)
            m_parent->flush();
        QSqlQuery &q = statementFor(int(m_pending.size()));
        // The index runs on across rows to match the flat list of question marks: with 12 columns,
        // the second row starts at position 12. A row with a wrong number of values would shift
        // the rows after it.
        int i = 0;
        for (const QVariantList &row : std::as_const(m_pending))
            for (const QVariant &v : row)
                q.bindValue(i++, v);
        if (!q.exec())
            throw Error(QStringLiteral("INSERT INTO %1: %2").arg(m_table, q.lastError().text()));
        m_pending.clear();
    }

private:
    // Two rows of three columns give "VALUES (?, ?, ?), (?, ?, ?)".
    QString insertSql(int rows) const {
        QStringList marks(m_columns.size(), QStringLiteral("?"));
        const QString one = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        QStringList all(rows, one);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(m_table, m_columns.join(QStringLiteral(", ")), all.join(QStringLiteral(", ")));
    }

    // Keeps one prepared statement per row count, since early parent flushes and the final
    // remainder are smaller than a full batch. The queries live behind shared pointers, so the
    // returned reference stays valid when the hash grows.
    QSqlQuery &statementFor(int rows) {
        if (!m_statements.contains(rows)) {
            auto q = std::make_shared<QSqlQuery>(m_db);
            const QString sql = insertSql(rows);
            if (!q->prepare(sql))
                throw Error(QStringLiteral("INSERT INTO %1: %2").arg(m_table, q->lastError().text()));
            m_statements.insert(rows, q);
        }
        return *m_statements[rows];
    }

    QSqlDatabase &m_db;
    QString m_table;
    QStringList m_columns;
    int m_perStatement = 1;
    QList<QVariantList> m_pending;
    QHash<int, std::shared_ptr<QSqlQuery>> m_statements;
    BatchInsert *m_parent = nullptr;
    std::unique_ptr<SqliteRowInsert> m_sqlite;
};

// Returns -1 when the branch has no such counter, which storeNumber() must be able to tell from a
// stored 0.
qint64 lastNumber(QSqlDatabase &db, const QString &branch, const QString &key) {
    QSqlQuery q =
        run(db, QStringLiteral("SELECT NRULTIMO FROM NUMERACAO WHERE CDFILIAL = ? AND CDNUMERACAO = ?"),
            {branch, key});
    return q.next() ? q.value(0).toLongLong() : -1;
}

// previous is what lastNumber() returned: -1 inserts the missing counter, anything else updates
// it. For example, a counter at 41 followed by three entries is updated to 44.
void storeNumber(QSqlDatabase &db, const QString &branch, const QString &key, qint64 previous, qint64 last) {
    if (previous < 0)
        run(db, QStringLiteral("INSERT INTO NUMERACAO (CDFILIAL, CDNUMERACAO, NRULTIMO) VALUES (?, ?, ?)"),
            {branch, key, last});
    else
        run(db, QStringLiteral("UPDATE NUMERACAO SET NRULTIMO = ? WHERE CDFILIAL = ? AND CDNUMERACAO = ?"),
            {last, branch, key});
}

// Pieces of the descriptions operators type: accented, and with the
// document's number each one is distinct.
const char *const kWhat[] = {"Compra de mercadorias", "Reposição de estoque", "Devolução de cliente",
                             "Transferência entre filiais", "Remessa para conserto", "Bonificação",
                             "Aquisição de insumos", "Retorno de demonstração", "Entrada de amostras",
                             "Compra para revenda"};
// Both text tables hold ten entries, and the description code draws from them with pick(10).
// Change that number together with the tables, or the index can run past the end.
const char *const kFrom[] = {"Comércio de Ferragens São João", "Distribuidora Paraná Ltda", "Indústria Metalúrgica Irmãos Araújo",
                             "Atacadão Bom Preço", "Cerâmica Ação & Cia", "Laticínios Serra Azul",
                             "Papelaria Três Corações", "Elétrica Conceição", "Madeireira Pinhão", "Têxtil Itajaí"};

// Rounds to two decimals, halves away from zero. It is applied after each product, share or
// remainder, so that binary fractions do not build up into a wrong cent.
double cents(double v) {
    return std::round(v * 100.0) / 100.0;
}

} // namespace

VolumeResult generateVolume(QSqlDatabase &db, const VolumeSpec &spec) {
    // Refused before the cache or the transaction is touched. Zero entries are allowed: no rows
    // are made and firstEntry and lastEntry stay empty.
    if (spec.entries < 0 || spec.itemsPerEntry < 1 || spec.installmentsPerEntry < 0)
        throw Error(QStringLiteral("Volume inválido."));
    // The indexes of a large volume are written at random: on SQLite a page
    // cache for them, instead of the one sized for the database as it was.
    sqlite3 *lite = engineOf(db) == DbEngine::SQLite ? sqliteHandleOf(db) : nullptr;
    // Remembers the current setting in SQLite's own form, where a positive number counts pages and
    // a negative one KiB. The value set below therefore means 512 MiB. sqlite3_finalize accepts
    // the null statement left by a failed prepare.
    int cachePages = 0;
    if (lite) {
        sqlite3_stmt *q = nullptr;
        if (sqlite3_prepare_v2(lite, "PRAGMA cache_size", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
            cachePages = sqlite3_column_int(q, 0);
        sqlite3_finalize(q);
        sqlite3_exec(lite, "PRAGMA cache_size = -524288", nullptr, nullptr, nullptr);
    }
    // Declared outside the try block, so the old cache size comes back after the commit or the
    // rollback, on success and on an exception alike.
    const auto restoreCache = qScopeGuard([&] {
        if (lite && cachePages != 0)
            sqlite3_exec(lite, QByteArray("PRAGMA cache_size = " + QByteArray::number(cachePages)).constData(), nullptr,
                         nullptr, nullptr);
    });
    if (!db.transaction())
        throw Error(QStringLiteral("Transação: %1").arg(db.lastError().text()));
    try {
        QSqlQuery b =
            run(db, QStringLiteral("SELECT CDEMPRESA, CDINSCESTA, CDINSCMUNI FROM FILIAL WHERE CDFILIAL = ?"),
                {spec.branch});
        if (!b.next())
            throw Error(QStringLiteral("Filial %1 não cadastrada.").arg(spec.branch));
        const QVariant empresa = b.value(0), inscEsta = b.value(1), inscMuni = b.value(2);

        // The entry loop picks products and suppliers by their position in these lists. The ORDER
        // BY clauses keep the positions steady, so the seed keeps choosing the same ones from
        // unchanged data.
        QList<Product> products;
        QSqlQuery p =
            run(db, QStringLiteral("SELECT CDPRODUTO, CDARVPROD, CDPRODESTO, VRFATOCONV FROM PRODUTO "
                                   "WHERE CDNVPRODUTO = '3' AND CDPRODESTO IS NOT NULL ORDER BY CDARVPROD"));
        while (p.next())
            products.append(
                {p.value(0).toString(), p.value(1).toString(), p.value(2).toString(), p.value(3).toDouble()});
        QList<Supplier> suppliers;
        QSqlQuery s = run(db, QStringLiteral("SELECT CDFORNECED, IDTPIJURFORN, NRINSJURFORN FROM FORNECEDOR "
                                             "WHERE IDSITUCADA = 'A' ORDER BY CDFORNECED"));
        while (s.next())
            suppliers.append({s.value(0).toString(), s.value(1).toString(), s.value(2).toString()});
        QSqlQuery l =
            run(db,
                QStringLiteral("SELECT CDALMOXARIFE, CDLOCALESTOQ FROM LOCALESTOQUE WHERE CDFILIAL = ? "
                               "ORDER BY CDLOCALESTOQ DESC, CDALMOXARIFE DESC"),
                {spec.branch});
        // l.next() also moves to the first row, which the next line reads. The order is
        // descending, so the one storage place used for all rows is that with the highest location
        // code. Empty lists must stop here, because pick() and the product index divide by their
        // sizes.
        if (products.isEmpty() || suppliers.isEmpty() || !l.next())
            throw Error(QStringLiteral("O volume precisa dos dados de demonstração."));
        const QString warehouse = l.value(0).toString(), location = l.value(1).toString();

        const qint64 entry0 = lastNumber(db, spec.branch, QStringLiteral("NRLANCESTQ"));
        const qint64 doc0 = lastNumber(db, spec.branch, QStringLiteral("NRLANCTONF"));
        // A missing counter (-1) counts as 0, so the first number made is 1. The raw values stay
        // in entry0 and doc0 for storeNumber(), which needs the -1.
        qint64 entryNo = qMax<qint64>(entry0, 0), docNo = qMax<qint64>(doc0, 0);

        // The column order here must match the order of values in the add() calls below, since
        // binding is by position only.
        BatchInsert headers(
            db, QStringLiteral("LANCESTQ"),
            {QStringLiteral("CDFILIAL"),     QStringLiteral("NRLANCESTQ"),   QStringLiteral("DTLANCESTQ"),
             QStringLiteral("DSLANCESTQ"),   QStringLiteral("DTEMISSAO"),    QStringLiteral("NRNOTAFISC"),
             QStringLiteral("CDSERIEENTR"),  QStringLiteral("IDTPLANCTO"),   QStringLiteral("NRLANCTONF"),
             QStringLiteral("CDEMPRESA"),    QStringLiteral("IDALTCUSMED"),  QStringLiteral("CDINSCESTA"),
             QStringLiteral("CDINSCMUNI"),   QStringLiteral("IDTPIJURNF"),   QStringLiteral("NRINSJURNF"),
             QStringLiteral("IDDOCFISCAL"),  QStringLiteral("IDDOCFINANC"),  QStringLiteral("IDBLOQUEADO"),
             QStringLiteral("DTENTRSAID"),   QStringLiteral("IDENTRSAIDOP"), QStringLiteral("CDTIPOOPER"),
             QStringLiteral("CDFORNECED"),   QStringLiteral("CDFILIRECE"),   QStringLiteral("CDFILIMOVI"),
             QStringLiteral("IDORIGDESTNF"), QStringLiteral("CDOPERADOR"),   QStringLiteral("NRSEQUITEM"),
             QStringLiteral("VRPRODUTOS"),   QStringLiteral("VRNOTAFISC"),   QStringLiteral("CDALMOXARIFE"),
             QStringLiteral("CDLOCALESTOQ")},
            spec.rowsPerStatement);
        BatchInsert items(
            db, QStringLiteral("ITLANCESTQ"),
            {QStringLiteral("CDFILIAL"),    QStringLiteral("NRLANCESTQ"),   QStringLiteral("NRSEQUITEM"),
             QStringLiteral("CDARVPROD"),   QStringLiteral("CDPRODUTO"),    QStringLiteral("IDTIPOMOVI"),
             QStringLiteral("DTLANCMOVI"),  QStringLiteral("IDORDEMCLC"),   QStringLiteral("CDPRODMOVI"),
             QStringLiteral("QTTOTLANCTO"), QStringLiteral("VRUNILANCTO"),  QStringLiteral("VRTOTLANCTO"),
             QStringLiteral("QTLANCTOEST"), QStringLiteral("VRLANCTOBRUT"), QStringLiteral("VRLANCTOEST"),
             QStringLiteral("VRFATOCONV"),  QStringLiteral("CDALMOXARIFE"), QStringLiteral("CDLOCALESTOQ"),
             QStringLiteral("NRLOTEESTQ"),  QStringLiteral("NRSUBLOTE"),    QStringLiteral("CDFILIMOVI")},
            spec.rowsPerStatement);
        BatchInsert installments(
            db, QStringLiteral("CONTAPAGAR"),
            {QStringLiteral("CDFILIAL"), QStringLiteral("NRLANCTONF"), QStringLiteral("NRSEQVENPAG"),
             QStringLiteral("NRPARCELAPAG"), QStringLiteral("QTDIASVENPAG"), QStringLiteral("DTORIGVENPAG"),
             QStringLiteral("VRORIGPAG"), QStringLiteral("DTATUAVENPAG"), QStringLiteral("IDSTATPAG"),
             QStringLiteral("CDEMPRESA"), QStringLiteral("IDMOVFLUXO"), QStringLiteral("VRATUAPAG")},
            spec.rowsPerStatement);

        items.setParent(&headers);
        installments.setParent(&headers);

        // SQLite stores the wall-clock text alone: a UTC value spares the
        // local-time conversion of every date (a look at the zone file each).
        // (Only where rows go through the library itself: the driver would add the zone.)
        const bool direct = lite && spec.rowsPerStatement <= 0;
        // The condition has to agree with the one under which BatchInsert takes the direct path;
        // otherwise UTC values would reach the driver.
        const auto wallClock = [direct](const QDate &d, const QTime &t) {
            return direct ? QDateTime(d, t, Qt::UTC) : QDateTime(d, t);
        };
        std::mt19937 rng(spec.seed);
        // Gives 0 to n - 1, for n above 0. All picks share one generator, so adding, removing or
        // moving a call changes the values of the rows after it for the same seed.
        auto pick = [&](int n) { return int(rng() % quint32(n)); };
        VolumeResult result;
        QList<QVariantList> entryItems;
        entryItems.reserve(spec.itemsPerEntry);
        for (int e = 0; e < spec.entries; ++e) {
            // Entry and document numbers are counted separately and may differ. Items refer to
            // their header by nr, installments by nf.
            const QString nr = padded(++entryNo, 10);
            const QString nf = padded(++docNo, 10);
            // Entries come in during the working day; the document was issued a few days before.
            const QDate day = spec.lastDate.addDays(-(e % 60));
            const QDateTime date = wallClock(day, QTime(7 + pick(12), pick(60), pick(60)));
            const QDateTime issued = wallClock(day.addDays(-pick(6)), QTime(0, 0));
            const Supplier &sup = suppliers[pick(int(suppliers.size()))];
            // Document 1 shows as "000900001", the same text the header stores as NRNOTAFISC. It
            // stands before the company name so that the cut to 60 characters cannot reach it: the
            // longest opening has 27 characters, which puts the end of the number at 40.
            const QString description = QStringLiteral("%1 NF %2 - %3")
                                            .arg(QString::fromUtf8(kWhat[pick(10)]), padded(900000 + docNo, 9),
                                                 QString::fromUtf8(kFrom[pick(10)]))
                                            .left(60);
            double total = 0;
            entryItems.clear();
            for (int i = 0; i < spec.itemsPerEntry; ++i) {
                // Steps through the list by 7 from a start that moves with the entry. With 20
                // products, entry 0 takes positions 0, 7, 14, 1, 8 and so on. No product repeats
                // within an entry until all are used, provided the list's size is no multiple of
                // 7.
                const Product &pr = products[(e + i * 7) % products.size()];
                // Quantities run from 1 to 50 and unit prices from 1.00 to 99.99. The line value
                // is rounded before it is added, so the header's total equals the sum of its
                // stored items.
                const double qty = double(1 + pick(50));
                const double unit = double(100 + pick(9900)) / 100.0;
                const double value = cents(qty * unit);
                total += value;
                // The stock quantity needs a usable factor, so a missing or non-positive one
                // counts as 1. The VRFATOCONV column still receives the factor as it was read.
                const double factor = pr.factor > 0 ? pr.factor : 1.0;
                entryItems.append({spec.branch,
                                   nr,
                                   padded(i + 1, 4),
                                   pr.tree,
                                   pr.code,
                                   QStringLiteral("2"),
                                   date,
                                   QStringLiteral("2"),
                                   pr.stock,
                                   qty,
                                   unit,
                                   value,
                                   qty * factor,
                                   value,
                                   value,
                                   pr.factor,
                                   warehouse,
                                   location,
                                   QStringLiteral(" "),
                                   QStringLiteral(" "),
                                   spec.branch});
            }
            // The header needs the total, so the items are built first and held back. They are
            // added only after it, because the direct path inserts a row the moment it is added.
            headers.add({spec.branch,
                         nr,
                         date,
                         description,
                         issued,
                         padded(900000 + docNo, 9),
                         QStringLiteral("1"),
                         QStringLiteral("2"),
                         nf,
                         empresa,
                         QStringLiteral("S"),
                         inscEsta,
                         inscMuni,
                         sup.kind,
                         sup.registration,
                         QStringLiteral("N"),
                         QStringLiteral("S"),
                         QStringLiteral("N"),
                         date,
                         QStringLiteral("E"),
                         QStringLiteral("10"),
                         sup.code,
                         spec.branch,
                         spec.branch,
                         QStringLiteral("F"),
                         QStringLiteral("DEMO"),
                         padded(spec.itemsPerEntry, 4),
                         cents(total),
                         cents(total),
                         warehouse,
                         location});
            for (const QVariantList &item : std::as_const(entryItems))
                items.add(item);
            // The last installment takes what is left, so the parts add up to the total. For
            // 100.00 in three parts: 33.33, 33.33, then 33.34. A single installment takes the
            // whole total.
            double left = total;
            for (int k = 0; k < spec.installmentsPerEntry; ++k) {
                const double v =
                    cents(k + 1 < spec.installmentsPerEntry ? total / spec.installmentsPerEntry : left);
                left = cents(left - v);
                // Due dates lie 30, 60, 90 days and so on after the entry's day, not after the
                // issue date.
                const int days = 30 * (k + 1);
                const QDateTime due = wallClock(day.addDays(days), QTime(0, 0));
                installments.add({spec.branch, nf, padded(k + 1, 2), QStringLiteral("00"), double(days), due,
                                  v, due, QStringLiteral("A"), empresa, QStringLiteral("N"), v});
            }
            if (result.firstEntry.isEmpty())
                result.firstEntry = nr;
            result.lastEntry = nr;
            ++result.entries;
            result.items += spec.itemsPerEntry;
            result.installments += spec.installmentsPerEntry;
        }
        // Parents first: items and installments reference the headers.
        headers.flush();
        items.flush();
        installments.flush();
        // Written before the commit, so the rows and the counters become visible together or not
        // at all.
        storeNumber(db, spec.branch, QStringLiteral("NRLANCESTQ"), entry0, entryNo);
        storeNumber(db, spec.branch, QStringLiteral("NRLANCTONF"), doc0, docNo);
        if (!db.commit())
            throw Error(QStringLiteral("Commit: %1").arg(db.lastError().text()));
        return result;
    } catch (...) {
        // The queries and inserters live inside the try block, so they are already destroyed when
        // the rollback runs. A failed commit ends here as well.
        db.rollback();
        throw;
    }
}

} // namespace est
