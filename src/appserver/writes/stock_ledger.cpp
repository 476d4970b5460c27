/*
 * Turns what entry items move into changes of POSESTOQUE positions and rows of MOVESTOQUE. Items
 * become postings, a LedgerChange gathers the reversed and the posted ones, and netting reduces
 * them to one signed move per position. Positions are updated from those net moves, while the
 * movement rows are written from the same LedgerChange, posting by posting, so both rest on the
 * same figures. One key ordering serves the maps, the netting and the order of the updates.
 */
#include "appserver/writes/stock_ledger.h"

#include "appserver/sql_util.h"
#include "db/connection.h"

#include <QHash>
#include <algorithm>
#include <map>

namespace est::appserver {

namespace {

// An empty or null code becomes one blank, as POSESTOQUE keeps it. Otherwise "" and " " would be
// two keys in the maps here, and the key's WHERE would miss the stored row.
QString blankIfEmpty(const QVariant &v) {
    const QString s = v.toString();
    return s.isEmpty() ? QStringLiteral(" ") : s;
}

// The tuple holds references into k, so use it only while k lives. The field order is the sort
// order, branch first.
auto keyTuple(const PositionKey &k) {
    return std::tie(k.cdFilial, k.cdProduto, k.cdAlmoxarife, k.cdLocalEstoq, k.nrLoteEstq, k.nrSubLote);
}

struct KeyLess {
    bool operator()(const PositionKey &a, const PositionKey &b) const { return positionBefore(a, b); }
};

// Same field order as kKeyWhere and as the first six columns of the POSESTOQUE insert; change all
// three together.
QVariantList keyBinds(const PositionKey &k) {
    return {textValue(k.cdFilial),     textValue(k.cdProduto),  textValue(k.cdAlmoxarife),
            textValue(k.cdLocalEstoq), textValue(k.nrLoteEstq), textValue(k.nrSubLote)};
}

// SQL with {d}, {v} and {t} markers turned into typed placeholders, and the
// binds in the order they appear. SQLite keeps dates as text, so it gets
// bare placeholders (a CAST there would make a date a number).
struct Marked {
    QString sql;
    QVariantList binds;
};

// A marker binds its value again at each place it stands, because placeholders are positional:
// kMoveSet gives eight binds, kDateSet two more. A letter other than d or v is taken as the date.
Marked marked(const QString &text, bool sqlite, double d, double v, const QDateTime &t) {
    Marked m;
    const QString num = sqlite ? QStringLiteral("?") : QStringLiteral("CAST(? AS DOUBLE PRECISION)");
    const QString ts = sqlite ? QStringLiteral("?") : QStringLiteral("CAST(? AS TIMESTAMP)");
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('{') && i + 2 < text.size() && text[i + 2] == QLatin1Char('}')) {
            const QChar which = text[i + 1];
            if (which == QLatin1Char('d')) {
                m.sql += num;
                m.binds << d;
            } else if (which == QLatin1Char('v')) {
                m.sql += num;
                m.binds << v;
            } else {
                m.sql += ts;
                m.binds << t;
            }
            i += 3;
        } else {
            m.sql += text[i++];
        }
    }
    return m;
}

const QString kKeyWhere = QStringLiteral(" WHERE CDFILIAL = ? AND CDPRODUTO = ? AND CDALMOXARIFE = ?"
                                         " AND CDLOCALESTOQ = ? AND NRLOTEESTQ = ? AND NRSUBLOTE = ?");

// The right-hand sides read the row as it was before the update, so the cost is weighted with the
// old stock. With 10 units at 2.00, a move of +10 worth 40 gives (20 + 40) / 20 = 3.00; reversing
// it gives (60 - 40) / 10 = 2.00. At -3 units, +5 worth 20 sets 4.00. The cost stays when the move
// empties the position or would make its value negative.
const QString kMoveSet = QStringLiteral(
    "UPDATE POSESTOQUE SET VRCUSTOMED = CASE"
    " WHEN QTESTOQUE > 0 AND QTESTOQUE + {d} > 0 AND QTESTOQUE * COALESCE(VRCUSTOMED, 0) + {v} >= 0"
    " THEN (QTESTOQUE * COALESCE(VRCUSTOMED, 0) + {v}) / (QTESTOQUE + {d})"
    " WHEN QTESTOQUE <= 0 AND {d} > 0 THEN {v} / {d}"
    " ELSE VRCUSTOMED END,"
    " QTESTOQUE = QTESTOQUE + {d}");
// Starts with a comma because it continues kMoveSet's SET list. The date only moves forward; an
// older posting leaves it.
const QString kDateSet = QStringLiteral(
    ", DTULTMOVI = CASE WHEN DTULTMOVI IS NULL OR DTULTMOVI < {t} THEN {t} ELSE DTULTMOVI END");

} // namespace

bool positionBefore(const PositionKey &a, const PositionKey &b) {
    return keyTuple(a) < keyTuple(b);
}

Posting postingOf(const StoredRow &item, const StoredRow &header) {
    const TableSpec &it = itemTable();
    const TableSpec &h = headerTable();
    const auto v = [&](const char *name) -> const QVariant & { return item[it.column(QLatin1String(name))]; };
    Posting p;
    const QString itemBranch = v("CDFILIMOVI").toString();
    p.position.cdFilial =
        itemBranch.isEmpty() ? header[h.column(QStringLiteral("CDFILIMOVI"))].toString() : itemBranch;
    const QString moved = v("CDPRODMOVI").toString();
    p.cdProduto = v("CDPRODUTO").toString();
    p.position.cdProduto = moved.isEmpty() ? p.cdProduto : moved;
    p.position.cdAlmoxarife = blankIfEmpty(v("CDALMOXARIFE"));
    p.position.cdLocalEstoq = blankIfEmpty(v("CDLOCALESTOQ"));
    p.position.nrLoteEstq = blankIfEmpty(v("NRLOTEESTQ"));
    p.position.nrSubLote = blankIfEmpty(v("NRSUBLOTE"));
    p.nrSequItem = v("NRSEQUITEM").toString();
    p.cdArvProd = v("CDARVPROD").toString();
    // Null, not zero, falls back to the entry's own quantity: a stored QTLANCTOEST of 0 moves
    // nothing.
    p.quantity = v("QTLANCTOEST").isNull() ? v("QTTOTLANCTO").toDouble() : v("QTLANCTOEST").toDouble();
    p.value = v("VRLANCTOEST").isNull() ? v("VRTOTLANCTO").toDouble() : v("VRLANCTOEST").toDouble();
    const QDateTime entryDate = header[h.column(QStringLiteral("DTLANCESTQ"))].toDateTime();
    p.date = v("DTLANCMOVI").toDateTime();
    if (!p.date.isValid())
        p.date = entryDate;
    p.budgetValue = v("VRTOTLANCTO").toDouble();
    // Budgets use the header's branch and entry date even where the item has its own. An entry
    // date of 17 March gives 1 March; an invalid one gives a null month.
    p.budgetBranch = header[h.column(QStringLiteral("CDFILIMOVI"))].toString();
    p.budgetMonth =
        entryDate.isValid() ? QDate(entryDate.date().year(), entryDate.date().month(), 1) : QDate();
    return p;
}

// Changing an item from 10 units worth 50 to 12 worth 60 leaves +2 and +10 at its position; moving
// its 10 units elsewhere leaves -10 at the old position and +10 at the new one.
QList<PlannedMove> netMoves(const LedgerChange &change) {
    std::map<PositionKey, PlannedMove, KeyLess> byKey;
    const auto add = [&](const Posting &p, double sign) {
        PlannedMove &m = byKey[p.position];
        m.position = p.position;
        // The first item met names the position. Reversals are added first, so it may be an item
        // the call removes.
        if (m.cdArvProd.isEmpty())
            m.cdArvProd = p.cdArvProd;
        m.delta += sign * p.quantity;
        m.value += sign * p.value;
    };
    for (const Posting &p : change.reversed)
        add(p, -1);
    for (const Posting &p : change.posted)
        add(p, +1);
    QList<PlannedMove> moves;
    // Remainders of double sums count as zero. A move with a changed value but no quantity is
    // kept, since it can still shift the average cost.
    for (auto &[key, m] : byKey)
        if (std::abs(m.delta) > 1e-9 || std::abs(m.value) > 1e-9)
            moves.append(m);
    return moves;
}

// Works in the order given and does not sort, so pass the moves as netMoves returns them. The
// change must be the one they were netted from; it supplies only the dates.
void applyMoves(CallContext &c, const QList<PlannedMove> &moves, const LedgerChange &change) {
    const bool sqlite = engineOf(c.db) == DbEngine::SQLite;
    // The latest date posted to each position.
    std::map<PositionKey, QDateTime, KeyLess> latest;
    for (const Posting &p : change.posted) {
        QDateTime &d = latest[p.position];
        if (!d.isValid() || d < p.date)
            d = p.date;
    }
    for (const PlannedMove &m : moves) {
        // A position with reversals only is not in latest, so the date clause is left out.
        const auto date = latest.find(m.position);
        const bool dated = date != latest.end() && date->second.isValid();
        Marked up = marked(kMoveSet + (dated ? kDateSet : QString()) + kKeyWhere, sqlite, m.delta, m.value,
                           dated ? date->second : QDateTime());
        up.binds << keyBinds(m.position);
        int changed = 0;
        {
            Statement q = c.run(up.sql, up.binds);
            changed = q.query().numRowsAffected();
        }
        if (changed > 0)
            continue;
        // No row matched, so the move is the position's whole stock. An inbound 5 worth 20 starts
        // at cost 4; a zero or negative quantity starts at 0, which also avoids a division by
        // zero.
        QVariantList binds = keyBinds(m.position);
        binds << m.delta << (m.delta > 0 ? m.value / m.delta : 0.0)
              << (dated ? QVariant(date->second) : QVariant(QMetaType::fromType<QDateTime>()));
        try {
            c.run(QStringLiteral("INSERT INTO POSESTOQUE (CDFILIAL, CDPRODUTO, CDALMOXARIFE, CDLOCALESTOQ,"
                                 " NRLOTEESTQ, NRSUBLOTE, QTESTOQUE, VRCUSTOMED, DTULTMOVI)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  binds);
        } catch (const SqlError &e) {
            // Another call created the position first: run the call again.
            if (e.uniqueViolation())
                throw TransactionConflict(e.message(), e.nativeCode());
            throw;
        }
    }
}

// Writes a row per posting, not per net move: an item changed from 10 to 12 leaves -10 and +12.
// Pass firstMovements only when the entry has no movement rows, as numbering then starts at 1
// without a look at the table.
void recordMovements(CallContext &c, const QString &cdFilial, const QString &nrLancEstq,
                     const LedgerChange &change, bool firstMovements) {
    if (change.isEmpty())
        return;
    qint64 seq = 0;
    if (!firstMovements) {
        Statement q = c.run(
            QStringLiteral("SELECT MAX(NRSEQMOVI) FROM MOVESTOQUE WHERE CDFILIAL = ? AND NRLANCESTQ = ?"),
            {textValue(cdFilial), textValue(nrLancEstq)});
        // MAX over no rows is null and reads as 0; after a last number of 7 the next row gets 8.
        if (q.next())
            seq = q.value(0).toLongLong();
    }
    const QDateTime now = QDateTime::currentDateTime();
    constexpr int kColumns = 15;
    // Integer division gives 133 rows, so at most 1995 binds. Firebird gets one row at a time
    // because its INSERT takes a single VALUES group.
    constexpr qsizetype kRowsPerStatement = 2000 / kColumns;
    const qsizetype perStatement = engineOf(c.db) == DbEngine::Firebird ? 1 : kRowsPerStatement;
    const QString head = QStringLiteral("INSERT INTO MOVESTOQUE (CDFILIAL, NRLANCESTQ, NRSEQMOVI, "
                                        "NRSEQUITEM, IDTPMOVI, CDFILIMOVI, CDPRODUTO,"
                                        " CDALMOXARIFE, CDLOCALESTOQ, NRLOTEESTQ, NRSUBLOTE, QTMOVIMENTO, "
                                        "VRMOVIMENTO, DTMOVIMENTO, DTREGISTRO) VALUES ");
    const QString one = QStringLiteral("(%1)").arg(placeholders(kColumns));

    // These point into the lists of change. Reversals are listed first and so get the lower
    // numbers.
    QList<std::pair<const Posting *, bool>> rows; // posting, reversal
    for (const Posting &p : change.reversed)
        rows.append({&p, true});
    for (const Posting &p : change.posted)
        rows.append({&p, false});
    for (qsizetype start = 0; start < rows.size(); start += perStatement) {
        const qsizetype n = std::min(perStatement, rows.size() - start);
        QVariantList binds;
        binds.reserve(n * kColumns);
        for (qsizetype r = start; r < start + n; ++r) {
            const auto &[p, reversal] = rows[r];
            const double sign = reversal ? -1 : 1;
            // Fifteen values in the column order of head; a new column must be added to head,
            // kColumns and here.
            binds << textValue(cdFilial) << textValue(nrLancEstq) << ++seq << textValue(p->nrSequItem)
                  << (reversal ? QStringLiteral("R") : QStringLiteral("E")) << textValue(p->position.cdFilial)
                  << textValue(p->position.cdProduto) << textValue(p->position.cdAlmoxarife)
                  << textValue(p->position.cdLocalEstoq) << textValue(p->position.nrLoteEstq)
                  << textValue(p->position.nrSubLote) << sign * p->quantity << sign * p->value << p->date
                  << now;
        }
        QStringList groups(n, one);
        c.run(head + groups.join(QStringLiteral(", ")), binds, n == perStatement);
    }
}

} // namespace est::appserver
