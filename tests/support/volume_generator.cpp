/*
 * Fills one branch with made-up stock entries inside a single transaction. generateVolume reads
 * the branch, products, suppliers, a location and the last numbers used, then builds a header, its
 * items and its installments per entry and hands them to three BatchInsert objects. Those hold
 * rows back and send them in batches; a link from the two child tables to the headers makes a
 * child batch push waiting headers out first. The last partial batches have to be flushed by hand
 * before the numbering is stored and the transaction commits. An exception rolls the whole run
 * back.
 */
#include "support/volume_generator.h"

#include "data/errors.h"
#include "db/connection.h"
#include "db/sql_columns.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

#include <random>

namespace est {

namespace {

struct Product {
    QString code, tree, stock;
    double factor = 0;
};

struct Supplier {
    QString code, kind, registration;
};

// Prepares, binds by position and executes one statement, turning a failure into Error with the
// SQL and the driver's text. args must follow the order of the question marks. The query comes
// back before its first row, so a caller has to call next() before reading a value.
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

// Pads with zeros on the left up to width: padded(42, 4) gives 0042. A longer number keeps its
// digits, so 12345 at width 4 stays 12345.
QString padded(qint64 n, int width) {
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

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
        // Rows that fit in 4000 bound values, by integer division: 31 header columns give 129
        // rows, 21 item columns 190, 12 installment columns 333. qMax keeps a very wide table at
        // one row.
        const int most = engine == DbEngine::Firebird ? 1 : qMax(1, 4000 / int(columns.size()));
        const int automatic = engine == DbEngine::PostgreSQL ? most : 1;
        // An explicit request is capped, not refused: asking for 500 header rows gives 129 on
        // PostgreSQL or SQLite and 1 on Firebird.
        m_perStatement = rowsPerStatement > 0 ? qMin(rowsPerStatement, most) : automatic;
    }
    // Rows that reference `parent` go in only after the parent's pending rows.
    void setParent(BatchInsert *parent) { m_parent = parent; }

    void add(const QVariantList &row) {
        m_pending.append(row);
        if (m_pending.size() >= m_perStatement)
            flush();
    }

    void flush() {
        if (m_pending.isEmpty())
            return;
        // Headers waiting in the parent must reach the database before rows that refer to them.
        // With 10 items per entry and automatic batches on PostgreSQL, the 190th item comes with
        // the 19th header, so 19 headers go out here, well before their own limit of 129.
        if (m_parent)
            m_parent->flush();
        QSqlQuery &q = statementFor(int(m_pending.size()));
        int i = 0;
        // i runs on across rows, so the value at row r, column c lands on placeholder r * columns
        // + c.
        for (const QVariantList &row : std::as_const(m_pending))
            for (const QVariant &v : row)
                q.bindValue(i++, v);
        if (!q.exec())
            throw Error(QStringLiteral("INSERT INTO %1: %2").arg(m_table, q.lastError().text()));
        m_pending.clear();
    }

private:
    // Returns the prepared statement for this number of rows, preparing it at first use. Sizes
    // vary because children flush the headers early and the last batch can be short, so the cache
    // is keyed by row count.
    QSqlQuery &statementFor(int rows) {
        if (!m_statements.contains(rows)) {
            QStringList marks(m_columns.size(), QStringLiteral("?"));
            const QString one = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
            QStringList all(rows, one);
            auto q = std::make_shared<QSqlQuery>(m_db);
            const QString sql =
                QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                    .arg(m_table, m_columns.join(QStringLiteral(", ")), all.join(QStringLiteral(", ")));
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
};

// -1 means no row yet, which storeNumber needs to choose between INSERT and UPDATE. A row whose
// number is NULL or 0 reads as 0 and is updated.
qint64 lastNumber(QSqlDatabase &db, const QString &branch, const QString &key) {
    QSqlQuery q =
        run(db, QStringLiteral("SELECT NRULTIMO FROM NUMERACAO WHERE CDFILIAL = ? AND CDNUMERACAO = ?"),
            {branch, key});
    return q.next() ? q.value(0).toLongLong() : -1;
}

void storeNumber(QSqlDatabase &db, const QString &branch, const QString &key, qint64 previous, qint64 last) {
    if (previous < 0)
        run(db, QStringLiteral("INSERT INTO NUMERACAO (CDFILIAL, CDNUMERACAO, NRULTIMO) VALUES (?, ?, ?)"),
            {branch, key, last});
    else
        run(db, QStringLiteral("UPDATE NUMERACAO SET NRULTIMO = ? WHERE CDFILIAL = ? AND CDNUMERACAO = ?"),
            {last, branch, key});
}

} // namespace

VolumeResult generateVolume(QSqlDatabase &db, const VolumeSpec &spec) {
    // Checked before the transaction opens. Zero entries pass and insert no rows, yet the
    // numbering is still written; zero items per entry are refused.
    if (spec.entries < 0 || spec.itemsPerEntry < 1 || spec.installmentsPerEntry < 0)
        throw Error(QStringLiteral("Volume inválido."));
    if (!db.transaction())
        throw Error(QStringLiteral("Transação: %1").arg(db.lastError().text()));
    try {
        QSqlQuery b =
            run(db, QStringLiteral("SELECT CDEMPRESA, CDINSCESTA, CDINSCMUNI FROM FILIAL WHERE CDFILIAL = ?"),
                {spec.branch});
        if (!b.next())
            throw Error(QStringLiteral("Filial %1 não cadastrada.").arg(spec.branch));
        const QVariant empresa = b.value(0), inscEsta = b.value(1), inscMuni = b.value(2);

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
        // l.next() also moves to the first row, which is read below. Descending order makes that
        // the highest location code, then the highest warehouse code.
        if (products.isEmpty() || suppliers.isEmpty() || !l.next())
            throw Error(QStringLiteral("O volume precisa dos dados de demonstração."));
        const QString warehouse = l.value(0).toString(), location = l.value(1).toString();

        const qint64 entry0 = lastNumber(db, spec.branch, QStringLiteral("NRLANCESTQ"));
        const qint64 doc0 = lastNumber(db, spec.branch, QStringLiteral("NRLANCTONF"));
        // A missing number counts as 0 and the loop adds 1 before use: no row gives 0000000001, a
        // last number of 41 gives 0000000042. entry0 and doc0 keep the raw -1 for storeNumber.
        qint64 entryNo = qMax<qint64>(entry0, 0), docNo = qMax<qint64>(doc0, 0);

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

        std::mt19937 rng(spec.seed);
        // n must be above 0; the check on empty lists ensures that for suppliers. A given seed
        // yields a fixed sequence of draws, so changing the order or number of pick calls changes
        // the data made after that point.
        auto pick = [&](int n) { return int(rng() % quint32(n)); };
        VolumeResult result;
        // Items wait here because the header carries their total, and the header has to be queued
        // before them for the parent flush to cover it.
        QList<QVariantList> entryItems;
        entryItems.reserve(spec.itemsPerEntry);
        for (int e = 0; e < spec.entries; ++e) {
            const QString nr = padded(++entryNo, 10);
            const QString nf = padded(++docNo, 10);
            // Goes back one day per entry and starts over after 60: entry 0 falls on lastDate,
            // entry 59 on 59 days earlier, entry 60 on lastDate again.
            const QDateTime date(spec.lastDate.addDays(-(e % 60)), QTime(0, 0));
            const Supplier &sup = suppliers[pick(int(suppliers.size()))];
            double total = 0;
            entryItems.clear();
            for (int i = 0; i < spec.itemsPerEntry; ++i) {
                // Steps by 7 through the list without a random draw: with 10 products, entry 2
                // takes positions 2, 9, 6 and 3 for its first four items.
                const Product &pr = products[(e + i * 7) % products.size()];
                const double qty = double(1 + pick(50));
                const double unit = double(100 + pick(9900)) / 100.0;
                const double value = qty * unit;
                total += value;
                // A NULL, zero or negative factor counts as 1 for the stock quantity, while the
                // row stores the factor as read.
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
            headers.add({spec.branch,
                         nr,
                         date,
                         QStringLiteral("Entrada de volume %1").arg(e + 1),
                         date,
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
                         total,
                         total,
                         warehouse,
                         location});
            for (const QVariantList &item : std::as_const(entryItems))
                items.add(item);
            double left = total;
            for (int k = 0; k < spec.installmentsPerEntry; ++k) {
                // The last installment takes what is left, so whatever the division rounds off
                // ends up there: of 100 in 3, two get 100 / 3 and the third the remainder. A
                // single installment is the whole total.
                const double v = k + 1 < spec.installmentsPerEntry ? total / spec.installmentsPerEntry : left;
                left -= v;
                const int days = 30 * (k + 1);
                const QDateTime due = date.addDays(days);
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
        // BatchInsert has no destructor that flushes, so a partial batch left here would be
        // missing from the commit without an error.
        items.flush();
        installments.flush();
        // Written in the same transaction as the rows, so numbers and entries are kept or dropped
        // together.
        storeNumber(db, spec.branch, QStringLiteral("NRLANCESTQ"), entry0, entryNo);
        storeNumber(db, spec.branch, QStringLiteral("NRLANCTONF"), doc0, docNo);
        if (!db.commit())
            throw Error(QStringLiteral("Commit: %1").arg(db.lastError().text()));
        return result;
    } catch (...) {
        // The queries and batches live in the try block and are destroyed before this handler
        // runs, so no open SELECT of theirs stands in the way of the rollback.
        db.rollback();
        throw;
    }
}

} // namespace est
