/*
 * Reads a stored entry into memory and writes single rows or batches back, building its SQL from
 * the table specs. Column lists, result positions and bound values all follow the order of the
 * spec or of the caller's column list, and that shared order is what keeps names and values
 * matched. Loading goes from the header, locked on request, to the items and then to the
 * installments, which are found through the document number in the header. Values are normalized
 * on reading and given their column's type again on binding.
 */
#include "appserver/writes/entry_rows.h"

#include "appserver/sql_util.h"
#include "db/connection.h"

#include <QStringList>

namespace est::appserver {

namespace {

QString columnList(const TableSpec &spec, const QList<int> &columns) {
    QStringList names;
    for (int c : columns)
        names << spec.columns[c].name;
    return names.join(QStringLiteral(", "));
}

QList<int> allColumns(const TableSpec &spec) {
    QList<int> all;
    for (int i = 0; i < spec.columns.size(); ++i)
        all << i;
    return all;
}

// Columns are named one by one in spec order instead of with an asterisk, so result column i is
// always spec column i whatever the physical order in the database. The suffix goes after the
// WHERE clause, where a locking clause belongs.
QList<StoredRow> readRows(CallContext &c, const TableSpec &spec, const QString &where,
                          const QVariantList &binds, const QString &suffix = QString()) {
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3%4")
                            .arg(columnList(spec, allColumns(spec)), spec.table, where, suffix);
    Statement q = c.run(sql, binds);
    QList<StoredRow> rows;
    while (q.next()) {
        StoredRow row(spec.columns.size());
        for (int i = 0; i < spec.columns.size(); ++i)
            row[i] = normalizedValue(q.value(i), spec.columns[i].kind);
        rows.append(std::move(row));
    }
    return rows;
}

QString keyCondition(const TableSpec &spec) {
    QStringList parts;
    for (const QString &k : spec.keys)
        parts << k + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" AND "));
}

// Walks spec.keys in the same order as keyCondition, so the values meet their placeholders. In an
// UPDATE they must be appended after the SET values, because the WHERE clause comes last.
void bindKey(const TableSpec &spec, const StoredRow &row, QVariantList &binds) {
    for (const QString &k : spec.keys) {
        const int c = spec.column(k);
        binds << bindValue(row[c], spec.columns[c].kind);
    }
}

} // namespace

std::optional<StoredEntry> loadEntry(CallContext &c, const QString &cdFilial, const QString &nrLancEstq,
                                     Lock lock) {
    QString suffix;
    const QVariantList key{textValue(cdFilial), textValue(nrLancEstq)};
    if (lock == Lock::ForUpdate) {
        // PostgreSQL locks as part of the header SELECT itself, while Firebird needs its UPDATE to
        // run before that SELECT, so that the row read is already locked.
        switch (engineOf(c.db)) {
        case DbEngine::PostgreSQL:
            suffix = QStringLiteral(" FOR UPDATE");
            break;
        case DbEngine::Firebird:
            // Qt's Firebird driver returns no rows for a SELECT ... WITH LOCK:
            // an update that changes nothing takes the same row lock.
            c.run(QStringLiteral(
                      "UPDATE LANCESTQ SET NRLANCESTQ = NRLANCESTQ WHERE CDFILIAL = ? AND NRLANCESTQ = ?"),
                  key);
            break;
        case DbEngine::SQLite:
            break;
        }
    }
    QList<StoredRow> headers =
        readRows(c, headerTable(), QStringLiteral("CDFILIAL = ? AND NRLANCESTQ = ?"), key, suffix);
    // Without a header there is no entry: the caller gets nullopt and the other two tables are not
    // queried.
    if (headers.isEmpty())
        return std::nullopt;
    StoredEntry e;
    e.header = std::move(headers.first());
    const TableSpec &items = itemTable();
    const int seq = items.column(QStringLiteral("NRSEQUITEM"));
    // The query fixes the other two key columns, so NRSEQUITEM alone identifies an item. The map
    // sorts it as text: "0010" follows "0002", but an unpadded "10" would come before "2".
    for (StoredRow &r : readRows(c, items, QStringLiteral("CDFILIAL = ? AND NRLANCESTQ = ?"), key))
        e.items.insert(r[seq].toString(), std::move(r));
    const QString nf = e.header[headerTable().column(QStringLiteral("NRLANCTONF"))].toString();
    // Installments belong to the document number, not to the entry number. An empty one means
    // there is nothing to look up, and the map stays empty.
    if (!nf.isEmpty()) {
        const TableSpec &inst = installmentTable();
        const int iseq = inst.column(QStringLiteral("NRSEQVENPAG"));
        for (StoredRow &r : readRows(c, inst, QStringLiteral("CDFILIAL = ? AND NRLANCTONF = ?"),
                                     {textValue(cdFilial), textValue(nf)}))
            e.installments.insert(r[iseq].toString(), std::move(r));
    }
    return e;
}

void insertRows(CallContext &c, const TableSpec &spec, const QList<int> &columns,
                const QList<StoredRow> &rows) {
    if (rows.isEmpty())
        return;
    const QString head =
        QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(spec.table, columnList(spec, columns));
    const QString one = QStringLiteral("(%1)").arg(placeholders(columns.size()));
    // Several rows per statement save a round trip each; Firebird has no
    // multi-row VALUES. About 2,000 values per statement suits every engine.
    const qsizetype perStatement =
        engineOf(c.db) == DbEngine::Firebird
            ? 1
            : std::max<qsizetype>(1, 2000 / std::max<qsizetype>(1, columns.size()));
    QString full;
    // With the 21 item columns a statement takes 2000 / 21 = 95 rows, or 1,995 values. So 200 rows
    // go out as 95, 95 and 10, and the SQL text for 95 is built once and used twice.
    for (qsizetype start = 0; start < rows.size(); start += perStatement) {
        const qsizetype n = std::min(perStatement, rows.size() - start);
        QString sql;
        if (n == perStatement) {
            if (full.isEmpty()) {
                QStringList groups(n, one);
                full = head + groups.join(QStringLiteral(", "));
            }
            sql = full;
        } else {
            QStringList groups(n, one);
            sql = head + groups.join(QStringLiteral(", "));
        }
        QVariantList binds;
        binds.reserve(n * columns.size());
        for (qsizetype r = start; r < start + n; ++r)
            for (int col : columns)
                binds << bindValue(rows[r][col], spec.columns[col].kind);
        // Only the full-size text repeats from call to call.
        c.run(sql, binds, n == perStatement);
    }
}

// Finds the row by the key values in row itself, so a changed key would address a different row.
// With no columns to set it answers 1 without a query, because an empty SET list is not valid SQL.
int updateRow(CallContext &c, const TableSpec &spec, const QList<int> &columns, const StoredRow &row) {
    QStringList sets;
    QVariantList binds;
    for (int col : columns) {
        sets << spec.columns[col].name + QStringLiteral(" = ?");
        binds << bindValue(row[col], spec.columns[col].kind);
    }
    if (sets.isEmpty())
        return 1;
    bindKey(spec, row, binds);
    Statement q = c.run(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(spec.table, sets.join(QStringLiteral(", ")), keyCondition(spec)),
                        binds);
    return q.query().numRowsAffected();
}

// Only the key columns of row are used; its other values are not compared with what is stored. A
// key that matches nothing is not an error here but shows in the count returned.
int deleteRow(CallContext &c, const TableSpec &spec, const StoredRow &row) {
    QVariantList binds;
    bindKey(spec, row, binds);
    Statement q = c.run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(spec.table, keyCondition(spec)), binds);
    return q.query().numRowsAffected();
}

} // namespace est::appserver
