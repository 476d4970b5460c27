// DelLanctoEst: deletes a whole entry after the deletion rules, reversing
// every posting of its items in the stock ledger and the budget consumption.
// The database itself may refuse (a settled installment): that refusal is
// answered as an "ORA-20501" row with the database's text, nothing written.
#include "appserver/server_objects.h"
#include "appserver/sql_util.h"
#include "appserver/writes/budget_consumption.h"
#include "appserver/writes/entry_rows.h"
#include "appserver/writes/operation_store.h"
#include "appserver/writes/rules/rules.h"
#include "appserver/writes/stock_ledger.h"
#include "appserver/writes/write_answers.h"
#include "appserver/writes/write_methods.h"
#include "data/errors.h"
#include "db/connection.h"

#include <QSqlQuery>

namespace est::appserver {

namespace {

// The result is used directly as an index into a stored row, and TableSpec::column gives a
// negative number for an unknown name, so each name passed here must be a column of the spec.
int col(const TableSpec &spec, const char *name) {
    return spec.column(QLatin1String(name));
}

// Runs one statement on PostgreSQL without preparing it (savepoints cannot be).
void plain(CallContext &c, const QString &sql) {
    QSqlQuery q(c.db);
    if (!q.exec(sql))
        throw Error(QStringLiteral("Erro de banco de dados: %1").arg(sql));
}

RemoteResult DelLanctoEst(CallContext &c) {
    // An answer already held by the store is returned word for word before the entry is looked up.
    // Without this, repeating a finished deletion would find no entry and throw instead of giving
    // the first result again.
    OperationStore store(c);
    if (const std::optional<SavedAnswer> saved = store.saved())
        return RemoteResult::fromRawJson(saved->answer);

    const QString cdFilial = c.str(0), nrLancEstq = c.str(2), nrLanctoNf = c.str(3);
    // The header row is locked here, so the rows used below to work out the reversal cannot be
    // changed by another entry write before the deletion.
    const std::optional<StoredEntry> stored = loadEntry(c, cdFilial, nrLancEstq, Lock::ForUpdate);
    if (!stored)
        throw Error(
            QStringLiteral("O lançamento %1 da filial %2 não existe mais: foi excluído por outro usuário. "
                           "Recarregue a lista de lançamentos.")
                .arg(nrLancEstq, cdFilial));
    const TableSpec &H = headerTable();
    const QString storedNf = stored->header[col(H, "NRLANCTONF")].toString();
    // The document number is compared only when both sides have one; an empty number from the
    // caller or in the stored header skips the check.
    if (!nrLanctoNf.isEmpty() && !storedNf.isEmpty() && nrLanctoNf != storedNf)
        throw Error(
            QStringLiteral("O lançamento %1 foi alterado por outro usuário depois de carregado (documento). "
                           "Recarregue a lista de lançamentos.")
                .arg(nrLancEstq));

    // Only the reversed side is filled, from the items as stored rather than from anything the
    // caller sent, so the net effect of this ledger is to take back what was posted.
    LedgerChange ledger;
    for (const StoredRow &item : stored->items)
        ledger.reversed << postingOf(item, stored->header);

    WritePlan plan;
    plan.kind = WriteKind::Delete;
    const StoredRow &h = stored->header;
    plan.cdFilial = cdFilial;
    plan.cdFiliMovi = h[col(H, "CDFILIMOVI")].toString();
    plan.nrLancEstq = nrLancEstq;
    plan.nrLanctoNf = storedNf;
    plan.cdTipoOper = h[col(H, "CDTIPOOPER")].toString();
    plan.idOrigDestNf = h[col(H, "IDORIGDESTNF")].toString();
    const QString kind = plan.idOrigDestNf;
    // The party's column depends on the kind: "C" takes CDCLIENTE, for example, and a kind other
    // than F, C or L leaves the code empty.
    plan.partyCode = kind == u"F"   ? h[col(H, "CDFORNECED")].toString()
                     : kind == u"C" ? h[col(H, "CDCLIENTE")].toString()
                     : kind == u"L" ? h[col(H, "CDFILIEMIT")].toString()
                                    : QString();
    plan.cdSerieEntr = h[col(H, "CDSERIEENTR")].toString();
    plan.nrNotaFisc = h[col(H, "NRNOTAFISC")].toString();
    plan.dtLancEstq = h[col(H, "DTLANCESTQ")].toDateTime();
    plan.vrNotaFisc = h[col(H, "VRNOTAFISC")].toDouble();
    plan.idEstOnline = c.str(4);
    plan.dtEvolIni = hasDate(c.date(5)) ? c.date(5) : QDateTime();
    plan.dtEvolFim = hasDate(c.date(6)) ? c.date(6) : QDateTime();
    plan.accepted = c.str(7);
    // The moves are netted once, so the rules judge exactly the quantities that applyMoves writes
    // later.
    plan.moves = netMoves(ledger);

    // The rules run before the first write, so a refusal can return at once. That answer is not
    // stored, so a repeated call is judged anew.
    RuleAnswer rules;
    checkDeleteRules(c, plan, rules);
    if (rules.refused())
        return RemoteResult::fromRawJson(errorPacket(rules.errors));

    // The entry goes first, so a refusal of the database leaves nothing to undo.
    const bool postgres = engineOf(c.db) == DbEngine::PostgreSQL;
    if (postgres) // a failed statement would spoil PostgreSQL's whole transaction
        plain(c, QStringLiteral("SAVEPOINT EST_EXCLUSAO"));
    try {
        deleteRow(c, H, stored->header);
    } catch (const TransactionConflict &) {
        throw;
    } catch (const SqlError &e) {
        // Only a message recognised as the settled installment refusal becomes an answer row;
        // other SQL errors go on to the caller.
        const std::optional<ErrorRow> refusal = settledInstallmentRefusal(e.message());
        if (!refusal)
            throw;
        if (postgres)
            plain(c, QStringLiteral("ROLLBACK TO SAVEPOINT EST_EXCLUSAO"));
        return RemoteResult::fromRawJson(errorPacket({*refusal}));
    }
    if (postgres)
        plain(c, QStringLiteral("RELEASE SAVEPOINT EST_EXCLUSAO"));

    // Stock, consumption and movements are touched only once the header deletion has succeeded,
    // all from the same ledger.
    applyMoves(c, plan.moves, ledger);
    moveConsumption(c, ledger);
    recordMovements(c, cdFilial, nrLancEstq, ledger, false);

    const QByteArray answer = errorPacket(rules.errors);
    // Saved last, after all the writes, so a stored answer stands for a completed deletion.
    store.save(answer, cdFilial, nrLancEstq);
    return RemoteResult::fromRawJson(answer);
}

} // namespace

void registerDelete(Dispatcher &d) {
    using A = ArgKind;
    d.add(kEntrEstoque, QStringLiteral("DelLanctoEst"),
          {A::String, A::String, A::String, A::String, A::String, A::Date, A::Date, A::String}, DelLanctoEst);
}

} // namespace est::appserver
