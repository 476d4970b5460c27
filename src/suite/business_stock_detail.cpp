// DescEstoqProdCli: the stock place and lot of an item row.
#include "suite/business_library.h"

#include "data/client_dataset.h"
#include "data/errors.h"
#include "db/dialect_query.h"
#include "suite/business_support.h"
#include "suite/dialogs.h"
#include "suite/search.h"

#include <optional>

namespace est {

namespace {

// Result of one pick. On a refusal values stays empty too, so callers must test refused before
// they read an empty list as "no candidates".
struct Choice {
    bool refused = false;
    QStringList values; // the picked row's key columns
};

// One value (or a pair) out of the candidates the query lists: a single
// candidate is taken, several are offered when asking, else the first.
Choice choose(DialectQuery &q, const QStringList &keys, const QString &title, const QString &subtitle, bool ask) {
    // Runs the query the caller has already given its parameters; an empty result returns with no
    // values and refused still false.
    q.open();
    Choice c;
    if (q.isEmpty())
        return c;
    ClientDataSet list(QStringLiteral("cdsEscolha"));
    list.setData(q.toPacket());
    // The search opens only for two or more candidates. With one candidate, or with ask off, the
    // first row of the query's ORDER BY is taken silently.
    if (list.recordCount() > 1 && ask) {
        DataSource source(&list);
        // A subtitle is joined to the title with a bar: "Lote" and "Entrada" give "Lote|Entrada".
        const QString caption = subtitle.isEmpty() ? title : title + QLatin1Char('|') + subtitle;
        if (!Pesquisar_Plus(&source, caption, true, false)) {
            c.refused = true;
            return c;
        }
    } else {
        list.first();
    }
    // Reads the list's current record, either the first row or the one picked in the search. The
    // values follow the order of keys, which callers rely on when they index them.
    for (const QString &k : keys)
        c.values << list.fieldByName(k).asString();
    return c;
}

// The stored "none" code, a single space, also counts as blank here, so sdKeepFilled does not
// protect a field that holds it.
bool blank(const Field &f) { return f.asString().trimmed().isEmpty(); }

} // namespace

// Fills warehouse, location and lot strictly in that order, since the location query filters by
// the warehouse and the lot query by both. Each step tries the same sources in turn: a value
// already there (under sdKeepFilled), the caller's text, the blank code when the branch does not
// use the feature, and last a query through choose.
void DescEstoqProdCli(TNetConnection &netEstoque, TNetConnection &netLote, const QString &branch,
                      ClientDataSet &items, const std::array<bool, 10> &flags, const std::array<QString, 5> &texts,
                      const QDateTime &from, const QDateTime &to) {
    // A row that is only being browsed is left untouched, and in that case sdPost does not post
    // either.
    if (items.state() != DataSetState::Edit && items.state() != DataSetState::Insert)
        return;
    const Packet params = business::entryStockParams(netEstoque, branch);
    // Anything but "S" counts as not used, including a parameter that is absent or a branch
    // without a parameter row.
    const bool usesAlmox = business::paramText(params, QStringLiteral("IDUTILALMOX")) == QLatin1String("S");
    const bool usesLocal = business::paramText(params, QStringLiteral("IDUTILLCESTQ")) == QLatin1String("S");
    Field &almox = items.fieldByName(QStringLiteral("CDALMOXARIFE"));
    Field &local = items.fieldByName(QStringLiteral("CDLOCALESTOQ"));
    Field &lote = items.fieldByName(QStringLiteral("NRLOTEESTQ"));
    Field &subLote = items.fieldByName(QStringLiteral("NRSUBLOTE"));
    const QString product = items.fieldByName(QStringLiteral("CDPRODMOVI")).asString();
    const bool ask = flags[sdAsk];
    const QString subtitle = texts[sdtTitulo];
    // Throws Error on a closed connection even when the caller's texts would make every query
    // needless.
    const QSqlDatabase db = business::database();
    // A single space is the code for "no place" or "no lot". The queries leave it out with <> ' ',
    // so it is never offered as a candidate.
    const QString blankCode = QStringLiteral(" ");

    // Ends the whole routine after a refused search, so later steps and the post are skipped.
    // Cancelling drops the entire row edit; without the flag the row stays in edit with the fields
    // set so far.
    auto refuse = [&] {
        if (flags[sdCancelOnRefusal])
            items.cancel();
    };
    // Under sdRequirePlace an empty list is an error that leaves by Abort. Without the flag this
    // returns and the caller carries on with no place found.
    auto requirePlace = [&](const QString &what) {
        if (flags[sdRequirePlace]) {
            MensErro(QStringLiteral("Nenhum %1 cadastrado para a filial %2.").arg(what, branch), true);
            throw Abort();
        }
    };
    // Restricts a list to the places that hold stock of the product (exits).
    const QString stockHeld = QStringLiteral(
        " AND EXISTS (SELECT 1 FROM POSESTOQUE P WHERE P.CDFILIAL = L.CDFILIAL AND P.CDPRODUTO = :P_CDPRODUTO"
        " AND P.CDALMOXARIFE = L.CDALMOXARIFE%1 AND P.QTESTOQUE > 0)");

    if (flags[sdPlace]) {
        // Without sdKeepFilled a filled warehouse is worked out again and may be overwritten.
        if (!flags[sdKeepFilled] || blank(almox)) {
            if (!texts[sdtAlmoxarife].isEmpty()) {
                // A text from the caller is stored as it comes, with no look-up in ALMOXARIFADO.
                almox.setAsString(texts[sdtAlmoxarife]);
            } else if (!usesAlmox) {
                if (flags[sdBlankUnused])
                    almox.setAsString(blankCode);
            } else {
                DialectQuery q(db);
                // For exits the condition on held stock is added with its %1 slot empty, so stock
                // at any location of the warehouse qualifies.
                q.setSql(QStringLiteral("SELECT L.CDALMOXARIFE, L.DSALMOXARIFE FROM ALMOXARIFADO L\n"
                                        "WHERE L.CDFILIAL = :P_CDFILIAL AND L.CDALMOXARIFE <> ' '") +
                         (flags[sdExit] ? stockHeld.arg(QString()) : QString()) +
                         QStringLiteral("\nORDER BY L.CDALMOXARIFE"));
                q.setParam(QStringLiteral("P_CDFILIAL"), branch);
                // This parameter exists in the SQL only for exits, so it is bound under the same
                // flag that added the condition.
                if (flags[sdExit])
                    q.setParam(QStringLiteral("P_CDPRODUTO"), product);
                const Choice c = choose(q, {QStringLiteral("CDALMOXARIFE")}, QStringLiteral("Almoxarifado"),
                                        subtitle, ask);
                if (c.refused)
                    return refuse();
                // If requirePlace returns, the warehouse keeps whatever it held before.
                if (c.values.isEmpty())
                    requirePlace(QStringLiteral("almoxarifado"));
                else
                    almox.setAsString(c.values.first());
            }
        }
        if (!flags[sdKeepFilled] || blank(local)) {
            if (!texts[sdtLocalEstoq].isEmpty()) {
                local.setAsString(texts[sdtLocalEstoq]);
            } else if (!usesLocal || almox.asString() == blankCode) {
                // Reached when the branch keeps no locations or the warehouse just became the
                // blank code, which has no locations to list.
                if (flags[sdBlankUnused])
                    local.setAsString(blankCode);
            } else {
                DialectQuery q(db);
                // The exit condition also matches the location here, so stock held elsewhere in
                // the same warehouse does not qualify this one.
                q.setSql(QStringLiteral("SELECT L.CDLOCALESTOQ, L.DSLOCALESTOQ FROM LOCALESTOQUE L\n"
                                        "WHERE L.CDFILIAL = :P_CDFILIAL AND L.CDALMOXARIFE = :P_CDALMOXARIFE\n"
                                        "  AND L.CDLOCALESTOQ <> ' '") +
                         (flags[sdExit] ? stockHeld.arg(QStringLiteral(" AND P.CDLOCALESTOQ = L.CDLOCALESTOQ"))
                                        : QString()) +
                         QStringLiteral("\nORDER BY L.CDLOCALESTOQ"));
                q.setParam(QStringLiteral("P_CDFILIAL"), branch);
                q.setParam(QStringLiteral("P_CDALMOXARIFE"), almox.asString());
                if (flags[sdExit])
                    q.setParam(QStringLiteral("P_CDPRODUTO"), product);
                const Choice c = choose(q, {QStringLiteral("CDLOCALESTOQ")}, QStringLiteral("Localização"),
                                        subtitle, ask);
                if (c.refused)
                    return refuse();
                if (c.values.isEmpty()) {
                    // Unlike the warehouse, a location without candidates falls back to the blank
                    // code when sdBlankUnused is set and requirePlace did not abort.
                    requirePlace(QStringLiteral("local de estoque"));
                    if (flags[sdBlankUnused])
                        local.setAsString(blankCode);
                } else {
                    local.setAsString(c.values.first());
                }
            }
        }
    }

    // Only the lot decides whether the pair is kept: a filled lot keeps its sublot as well, even a
    // blank one.
    if (flags[sdLot] && (!flags[sdKeepFilled] || blank(lote))) {
        if (!texts[sdtLote].isEmpty()) {
            lote.setAsString(texts[sdtLote]);
            // The sublot text counts only together with a lot text; an empty one is stored as the
            // blank code, so no old sublot stays beside the new lot.
            subLote.setAsString(texts[sdtSubLote].isEmpty() ? blankCode : texts[sdtSubLote]);
        } else if (!Utiliza_ControleLote(netLote, branch)) {
            // Without the flag both fields keep what they had.
            if (flags[sdBlankUnused]) {
                lote.setAsString(blankCode);
                subLote.setAsString(blankCode);
            }
        } else {
            // The lots the product already has at that place.
            QString sql = QStringLiteral(
                "SELECT NRLOTEESTQ, NRSUBLOTE, QTESTOQUE, DTULTMOVI FROM POSESTOQUE\n"
                "WHERE CDFILIAL = :P_CDFILIAL AND CDPRODUTO = :P_CDPRODUTO\n"
                "  AND CDALMOXARIFE = :P_CDALMOXARIFE AND CDLOCALESTOQ = :P_CDLOCALESTOQ AND NRLOTEESTQ <> ' '");
            if (flags[sdExit])
                sql += QStringLiteral(" AND QTESTOQUE > 0");
            // The period applies only when both ends are real dates; if one is missing or zero,
            // lots of every date are listed.
            const bool byDate = flags[sdByDate] && from.isValid() && to.isValid() && !isZeroDate(from) &&
                                !isZeroDate(to);
            if (byDate)
                sql += QStringLiteral(" AND DTULTMOVI >= :P_DTINICIO AND DTULTMOVI <= :P_DTFIM");
            // With ask off the first row wins, so this order picks the lowest lot and sublot, not
            // the most recent movement.
            sql += QStringLiteral("\nORDER BY NRLOTEESTQ, NRSUBLOTE");
            DialectQuery q(db);
            q.setSql(sql);
            q.setParam(QStringLiteral("P_CDFILIAL"), branch);
            q.setParam(QStringLiteral("P_CDPRODUTO"), product);
            // An empty place is searched as the blank code, to match stock rows stored with ' '.
            q.setParam(QStringLiteral("P_CDALMOXARIFE"), almox.asString().isEmpty() ? blankCode : almox.asString());
            q.setParam(QStringLiteral("P_CDLOCALESTOQ"), local.asString().isEmpty() ? blankCode : local.asString());
            if (byDate) {
                q.setParam(QStringLiteral("P_DTINICIO"), from);
                q.setParam(QStringLiteral("P_DTFIM"), to);
            }
            // The key order fixes the indexes below: 0 is the lot and 1 the sublot.
            const Choice c = choose(q, {QStringLiteral("NRLOTEESTQ"), QStringLiteral("NRSUBLOTE")},
                                    QStringLiteral("Lote"), subtitle, ask);
            if (c.refused)
                return refuse();
            // A product without lots at that place enters without one.
            lote.setAsString(c.values.isEmpty() ? blankCode : c.values.at(0));
            // The first test must come before at(1), which needs a filled list. Lot "A1" with an
            // empty sublot is stored as "A1" and " ".
            subLote.setAsString(c.values.isEmpty() || c.values.at(1).isEmpty() ? blankCode : c.values.at(1));
        }
    }

    // Reached only when no search was refused and no missing place aborted.
    if (flags[sdPost])
        items.post();
}

} // namespace est
