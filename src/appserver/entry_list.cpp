// The entry list of a branch for the filter's criteria: whole
// (GetRomaEntrada) or page by page (GetRomaEntradaPagina).
//
// Each criterion comes as a value and, where it has one, an "all" flag "T":
// the flag lifts the criterion; otherwise the value restricts the list (an
// empty list matches nothing). List texts are parsed into values and bound.
//
// A page holds the rows after a given (DTLANCESTQ, NRLANCESTQ), the list's
// order, which is unique within a branch: pages are read where the last one
// stopped (on the covering index), never by skipping rows, so a page costs
// the same at the start of a million rows as at their end.
#include "appserver/packet_writer.h"
#include "appserver/server_objects.h"
#include "appserver/sql_util.h"
// The list texts are those the multi-selection writes; one definition of the form.
#include "net/list_text.h"

#include "db/connection.h"

#include <QAtomicInteger>

namespace est::appserver {

namespace {

using K = FieldKind;

QList<Column> listColumns() {
    return {
        col("CDFILIAL", K::String, 4, "L.CDFILIAL"),
        col("NRLANCESTQ", K::String, 10, "L.NRLANCESTQ"),
        col("DTLANCESTQ", K::DateTime, 0, "L.DTLANCESTQ"),
        col("DSLANCESTQ", K::String, 60, "L.DSLANCESTQ"),
        col("NRLANCTONF", K::String, 10, "L.NRLANCTONF"),
        col("NRINSJURNF", K::String, 20, "L.NRINSJURNF"),
        col("NRNOTAFISC", K::String, 20, "L.NRNOTAFISC"),
        col("DTEMISSAO", K::DateTime, 0, "L.DTEMISSAO"),
        col("DTENTRSAID", K::DateTime, 0, "L.DTENTRSAID"),
        col("NRPROCPROD", K::String, 10, "L.NRPROCPROD"),
        col("CDSERIEENTR", K::String, 5, "L.CDSERIEENTR"),
        col("CDTIPOOPER", K::String, 2, "L.CDTIPOOPER"),
        col("IDTPIJURNF", K::String, 1, "L.IDTPIJURNF"),
        col("IDORIGDESTNF", K::String, 1, "L.IDORIGDESTNF"),
        col("CDFILIMOVI", K::String, 4, "L.CDFILIMOVI"),
        col("VRNOTAFISC", K::Float, 0, "L.VRNOTAFISC"),
        col("NRLANESTENTR", K::String, 10, "L.NRLANESTENTR"),
        col("NRORDPROD", K::String, 10, "L.NRORDPROD"),
    };
}

bool isAll(const QString &s) {
    return s.trimmed() == QLatin1String("T");
}

// Arguments, 0-based.
enum Arg {
    Branch,
    PartyKind,
    SendingBranch,
    AllSendingBranches,
    Registration,
    AllRegistrations,
    Series,
    AllSeries,
    EntryFrom,
    EntryTo,
    IssueFrom,
    IssueTo,
    NoIssueDates,
    Warehouse,
    Location,
    Documents,
    AllDocuments,
    ProductFrom,
    ProductTo,
    Products,
    AllProducts,
    // GetRomaEntradaPagina only:
    AfterDate,  // DTLANCESTQ of the last row already held; ignored on the first page
    AfterEntry, // NRLANCESTQ of that row; empty: the first page
    PageRows,   // rows asked for; the server sends at most kMaxPageRows
    Total,      // by reference: on the first page, the rows of the whole list
    More        // by reference: "S" when rows follow this page, else "N"
};

constexpr int kCriteria = AllProducts + 1;
constexpr int kMaxPageRows = 20000; // well inside one frame however long the texts

QAtomicInteger<qint64> g_listRowLimit = kDefaultListRowLimit;

// The criteria's conditions on the list (alias L) and their values.
// after: the date of the row a page starts after, or null.
void listConditions(CallContext &c, QStringList &where, QVariantList &binds, const QDateTime *after = nullptr) {
    const auto str = [&](Arg a) { return c.str(a); };

    where << QStringLiteral("L.CDFILIAL = ?");
    binds << textValue(str(Branch).trimmed());

    const QString kind = str(PartyKind).trimmed();
    if (!isAll(kind)) {
        where << QStringLiteral("L.IDORIGDESTNF = ?");
        binds << textValue(kind);
    }
    if (!isAll(str(AllSendingBranches)) && !isAll(str(SendingBranch))) {
        where << QStringLiteral("L.CDFILIEMIT = ?");
        binds << textValue(str(SendingBranch).trimmed());
    }
    if (!isAll(str(AllRegistrations)) && !isAll(str(Registration))) {
        where << QStringLiteral("L.NRINSJURNF = ?");
        binds << textValue(str(Registration).trimmed());
    }
    if (!isAll(str(AllSeries)))
        where << inList(c, QStringLiteral("L.CDSERIEENTR"), est::parseListText(str(Series)), binds);

    // A page after a row starts at that row's date: one lower bound, so the
    // index is entered there rather than at the start of the period.
    const QDateTime from = dayStart(c.date(EntryFrom));
    where << QStringLiteral("L.DTLANCESTQ >= ?") << QStringLiteral("L.DTLANCESTQ < ?");
    binds << (after && after->isValid() && *after > from ? *after : from) << nextDayStart(c.date(EntryTo));
    if (str(NoIssueDates).trimmed() != QLatin1String("S")) {
        where << QStringLiteral("L.DTEMISSAO >= ?") << QStringLiteral("L.DTEMISSAO < ?");
        binds << dayStart(c.date(IssueFrom)) << nextDayStart(c.date(IssueTo));
    }

    // Warehouse and location: the entry's own, or those of any of its items.
    const QString warehouse = str(Warehouse).trimmed();
    const QString location = str(Location).trimmed();
    if (!isAll(warehouse) || !isAll(location)) {
        QStringList own, item;
        QVariantList ownBinds, itemBinds;
        if (!isAll(warehouse)) {
            own << QStringLiteral("L.CDALMOXARIFE = ?");
            item << QStringLiteral("W.CDALMOXARIFE = ?");
            ownBinds << textValue(warehouse);
            itemBinds << textValue(warehouse);
        }
        if (!isAll(location)) {
            own << QStringLiteral("L.CDLOCALESTOQ = ?");
            item << QStringLiteral("W.CDLOCALESTOQ = ?");
            ownBinds << textValue(location);
            itemBinds << textValue(location);
        }
        where << QStringLiteral("((%1) OR EXISTS (SELECT 1 FROM ITLANCESTQ W"
                                " WHERE W.CDFILIAL = L.CDFILIAL AND W.NRLANCESTQ = L.NRLANCESTQ AND %2))")
                     .arg(own.join(QStringLiteral(" AND ")), item.join(QStringLiteral(" AND ")));
        binds << ownBinds << itemBinds;
    }

    if (!isAll(str(AllDocuments)))
        where << inList(c, QStringLiteral("L.NRLANCTONF"), est::parseListText(str(Documents)), binds);

    // Products: an item inside the interval (compared as text, so a group code
    // takes in the products below it) and/or in the list.
    if (!isAll(str(AllProducts))) {
        const QString from = str(ProductFrom).trimmed();
        const QString to = str(ProductTo).trimmed();
        const QStringList list = est::parseListText(str(Products));
        QStringList item;
        if (!from.isEmpty()) {
            item << QStringLiteral("P.CDARVPROD >= ?");
            binds << textValue(from);
        }
        if (!to.isEmpty()) {
            item << QStringLiteral("P.CDARVPROD <= ?");
            binds << textValue(to);
        }
        if (!list.isEmpty())
            item << inList(c, QStringLiteral("P.CDARVPROD"), list, binds);
        if (item.isEmpty())
            item << QStringLiteral("1 = 0");
        where << QStringLiteral("EXISTS (SELECT 1 FROM ITLANCESTQ P"
                                " WHERE P.CDFILIAL = L.CDFILIAL AND P.NRLANCESTQ = L.NRLANCESTQ AND %1)")
                     .arg(item.join(QStringLiteral(" AND ")));
    }
}

RemoteResult GetRomaEntrada(CallContext &c) {
    QStringList where;
    QVariantList binds;
    listConditions(c, where, binds);
    const QList<Column> columns = listColumns();
    const QString sql =
        QStringLiteral("SELECT %1 FROM LANCESTQ L WHERE %2 ORDER BY L.DTLANCESTQ, L.NRLANCESTQ")
            .arg(selectList(columns), where.join(QStringLiteral(" AND ")));
    // The text changes with the criteria and list lengths: the engine's
    // statements are few and dropped when old; the driver's are not kept.
    return writeRows(c, columns, sql, binds, false);
}

qint64 countOf(CallContext &c, const QString &sql, const QVariantList &binds) {
    if (Rows n = c.rows(sql, binds)) {
        if (!n->next())
            return 0;
        const EngineCell cell = n->cell(0);
        return cell.type == EngineCell::Type::Integer ? cell.integer : n->value(0).toLongLong();
    }
    Statement n = c.run(sql, binds, false);
    return n.next() ? n.query().value(0).toLongLong() : 0;
}

RemoteResult GetRomaEntradaPagina(CallContext &c) {
    const double asked = c.dbl(PageRows);
    if (!(asked >= 1))
        throw Error(QStringLiteral("Tamanho de página inválido: %1.").arg(asked));
    const int pageRows = int(qMin(asked, double(kMaxPageRows)));
    QStringList where;
    QVariantList binds;
    const QString afterEntry = c.str(AfterEntry).trimmed();
    const QDateTime after = c.date(AfterDate);
    listConditions(c, where, binds, afterEntry.isEmpty() ? nullptr : &after);
    if (afterEntry.isEmpty()) {
        // The whole list's size, for the client's progress; a list above the
        // server's limit is refused here, before a row is written.
        const qint64 total =
            countOf(c, QStringLiteral("SELECT COUNT(*) FROM LANCESTQ L WHERE %1").arg(where.join(QStringLiteral(" AND "))),
                    binds);
        const qint64 limit = g_listRowLimit.loadRelaxed();
        if (limit > 0 && total > limit)
            throw Error(QStringLiteral("O filtro seleciona %1 lançamentos, acima do máximo de %2 que o servidor "
                                       "envia. Restrinja o filtro (período, série ou documentos).")
                            .arg(total)
                            .arg(limit));
        c.args[Total].setDouble(double(total));
    } else {
        // After the last row held: from its date on (the period's lower bound
        // above), but on its date only the entries after it.
        where << QStringLiteral("(L.DTLANCESTQ > ? OR L.NRLANCESTQ > ?)");
        binds << after << textValue(afterEntry);
    }
    // One row beyond the page tells whether more follow.
    const QString limit = engineOf(c.db) == DbEngine::Firebird ? QStringLiteral(" ROWS %1")
                                                               : QStringLiteral(" LIMIT %1");
    const QList<Column> columns = listColumns();
    const QString sql =
        QStringLiteral("SELECT %1 FROM LANCESTQ L WHERE %2 ORDER BY L.DTLANCESTQ, L.NRLANCESTQ")
            .arg(selectList(columns), where.join(QStringLiteral(" AND "))) +
        limit.arg(pageRows + 1);
    // The pages of one filter share their text: prepared once, read from the
    // engine's rows where it allows.
    PacketWriter page(columns);
    const bool more = addRows(c, page, sql, binds, pageRows, false);
    c.args[More].setString(more ? QStringLiteral("S") : QStringLiteral("N"));
    return page.result();
}

} // namespace

void setListRowLimit(qint64 rows) {
    g_listRowLimit.storeRelaxed(rows > 0 ? rows : kDefaultListRowLimit);
}

void registerEntryList(Dispatcher &d) {
    QList<ArgKind> sig;
    for (int i = 0; i < kCriteria; ++i)
        sig << (i >= EntryFrom && i <= IssueTo ? ArgKind::Date : ArgKind::String);
    d.add(kEntrEstoque, QStringLiteral("GetRomaEntrada"), sig, GetRomaEntrada);
    sig << ArgKind::Date << ArgKind::String << ArgKind::Double << ArgKind::Double << ArgKind::String;
    d.add(kEntrEstoque, QStringLiteral("GetRomaEntradaPagina"), sig, GetRomaEntradaPagina);
}

} // namespace est::appserver
