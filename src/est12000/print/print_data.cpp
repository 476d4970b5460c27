/*
 * Loads entries for the print in two passes over one connection: the headers are read into memory
 * first, then each header's items and, where it has a NRLANCTONF, its installments. Statements go
 * through one helper that prepares, binds and throws on failure. Columns are read by position, so
 * a SELECT list and the indices that read it must change together.
 */
#include "print/print_data.h"

#include "data/errors.h"
#include "data/packet.h"
#include "db/sql_columns.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace est12000 {

namespace {

// Values bind to the question marks by position, so their order must follow the SQL. The returned
// query stands before its first row, and being forward-only it can be walked just once with
// next().
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw est::Error(q.lastError().text());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw est::Error(q.lastError().text());
    return q;
}

QString text(const QSqlQuery &q, int i) {
    return q.value(i).isNull() ? QString() : q.value(i).toString();
}

// NULL is not reported apart from a number here; a caller that must tell them apart tests the
// column itself, as readEntries does for VRNOTAFISC.
double number(const QSqlQuery &q, int i) {
    return est::toKind(q.value(i), est::FieldKind::Float).toDouble();
}

QDateTime date(const QSqlQuery &q, int i) {
    return est::toKind(q.value(i), est::FieldKind::DateTime).toDateTime();
}

// Counting from 0, columns 9 to 11 hold the supplier, client and branch codes and 15 to 17 their
// names in the same order. The LEFT JOINs keep an entry whose party is not found. The text ends in
// an open AND, so the caller must append a condition.
const char *const kHeaderSql =
    "SELECT L.CDFILIAL, L.NRLANCESTQ, L.DSLANCESTQ, L.DTLANCESTQ, L.DTEMISSAO, L.NRNOTAFISC, L.CDSERIEENTR, "
    "L.NRLANCTONF, L.IDORIGDESTNF, L.CDFORNECED, L.CDCLIENTE, L.CDFILIEMIT, L.IDTPIJURNF, L.NRINSJURNF, "
    "L.VRNOTAFISC, F.NMRAZSOCFORN, C.NMRAZSOCCLIE, E.NMRAZSOCFILI "
    "FROM LANCESTQ L "
    "LEFT JOIN FORNECEDOR F ON F.CDFORNECED = L.CDFORNECED "
    "LEFT JOIN CLIENTE C ON C.CDCLIENTE = L.CDCLIENTE "
    "LEFT JOIN FILIAL E ON E.CDFILIAL = L.CDFILIEMIT "
    "WHERE L.CDFILIAL = ? AND ";

} // namespace

double PrintEntry::itemsTotal() const {
    double sum = 0;
    for (const PrintItem &i : items)
        sum += i.totalValue;
    return sum;
}

double PrintEntry::installmentsTotal() const {
    double sum = 0;
    for (const PrintInstallment &i : installments)
        sum += i.value;
    return sum;
}

PrintBranch readBranch(const QSqlDatabase &db, const QString &code) {
    QSqlQuery q = run(db, QStringLiteral("SELECT CDFILIAL, NMFILIAL FROM FILIAL WHERE CDFILIAL = ?"), {code});
    if (!q.next())
        return {code, QString()};
    return {text(q, 0), text(q, 1)};
}

QList<PrintEntry> readEntries(const QSqlDatabase &db, const PrintRange &range) {
    QString sql = QString::fromLatin1(kHeaderSql);
    QVariantList values{range.branch};
    // The upper bound is the midnight after the last day, and is excluded. From 1 to 3 March reads
    // from 1 March 00:00 up to but not including 4 March 00:00, so an entry of 3 March 18:30 is
    // in.
    if (range.byDate) {
        sql += QStringLiteral("L.DTLANCESTQ >= ? AND L.DTLANCESTQ < ? ");
        values << QDateTime(range.fromDate.date(), QTime(0, 0))
               << QDateTime(range.toDate.date().addDays(1), QTime(0, 0));
    } else {
        sql += QStringLiteral("L.NRLANCESTQ >= ? AND L.NRLANCESTQ <= ? ");
        values << range.fromEntry << range.toEntry;
    }
    sql += QStringLiteral("ORDER BY L.NRLANCESTQ");

    QList<PrintEntry> entries;
    {
        // The inner block ends the header query before the loop below runs its own queries on the
        // same connection.
        QSqlQuery q = run(db, sql, values);
        while (q.next()) {
            PrintEntry e;
            e.cdFilial = text(q, 0);
            e.nrLancEstq = text(q, 1);
            e.dsLancEstq = text(q, 2);
            e.dtLancEstq = date(q, 3);
            e.dtEmissao = date(q, 4);
            e.nrNotaFisc = text(q, 5);
            e.cdSerieEntr = text(q, 6);
            e.nrLanctoNf = text(q, 7);
            e.partyKind = text(q, 8);
            // "C" takes columns 10 and 16, "L" takes 11 and 17, and anything else, empty included,
            // falls back to the supplier's 9 and 15.
            const int codeColumn = e.partyKind == QLatin1String("C") ? 10 : e.partyKind == QLatin1String("L") ? 11 : 9;
            const int nameColumn = e.partyKind == QLatin1String("C") ? 16 : e.partyKind == QLatin1String("L") ? 17 : 15;
            e.partyCode = text(q, codeColumn);
            e.partyName = text(q, nameColumn);
            e.personKind = text(q, 12);
            e.registration = text(q, 13);
            // Kept apart from the value so that a NULL prints blank while a stored zero prints as
            // an amount.
            e.hasDocumentValue = !q.value(14).isNull();
            e.documentValue = number(q, 14);
            entries << e;
        }
    }
    // Each entry costs one or two more queries: 10 entries take between 11 and 21 in all, counting
    // the header query.
    for (PrintEntry &e : entries) {
        QSqlQuery items = run(db,
                              QStringLiteral("SELECT I.CDARVPROD, P.NMPRODUTO, P.SGUNIDADE, I.QTTOTLANCTO, "
                                             "I.VRUNILANCTO, I.VRTOTLANCTO FROM ITLANCESTQ I "
                                             "LEFT JOIN PRODUTO P ON P.CDPRODUTO = I.CDPRODUTO "
                                             "WHERE I.CDFILIAL = ? AND I.NRLANCESTQ = ? ORDER BY I.NRSEQUITEM"),
                              {e.cdFilial, e.nrLancEstq});
        while (items.next())
            e.items << PrintItem{text(items, 0), text(items, 1),   text(items, 2),
                                 number(items, 3), number(items, 4), number(items, 5)};
        // Installments are found through NRLANCTONF, so an entry without one keeps its items and
        // an empty installment list.
        if (e.nrLanctoNf.isEmpty())
            continue;
        QSqlQuery due = run(db,
                            QStringLiteral("SELECT NRSEQVENPAG, QTDIASVENPAG, DTORIGVENPAG, VRORIGPAG, IDSTATPAG, NRLANBOLPAG "
                                           "FROM CONTAPAGAR WHERE CDFILIAL = ? AND NRLANCTONF = ? "
                                           "ORDER BY NRSEQVENPAG"),
                            {e.cdFilial, e.nrLanctoNf});
        while (due.next())
            e.installments << PrintInstallment{text(due, 0), number(due, 1), date(due, 2), number(due, 3),
                                               text(due, 4), text(due, 5)};
    }
    return entries;
}

} // namespace est12000
