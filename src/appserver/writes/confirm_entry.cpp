// Confirmar: applies the header's, items' and installments' change packets
// of one entry in the call's transaction, after the confirmation rules, with
// the entry's numbers, stock ledger and budget consumption.
//
// Order of work, chosen for concurrency: the entry's header row is locked and
// the stored entry read; the packets are checked against it in memory (a sent
// old value that differs from the stored one is a conflict); the rules judge
// the plan; positions move in key order; the numbers are taken last, just
// before the rows that carry them are written, and the budget consumption
// after them: the rows every entry of the branch shares are held briefly.
#include "appserver/server_objects.h"
#include "appserver/sql_util.h"
#include "appserver/writes/budget_consumption.h"
#include "appserver/writes/entry_rows.h"
#include "appserver/writes/numbering.h"
#include "appserver/writes/operation_store.h"
#include "appserver/writes/stock_ledger.h"
#include "appserver/writes/write_answers.h"
#include "appserver/writes/write_methods.h"
#include "data/errors.h"

#include <QSet>

namespace est::appserver {

namespace {

// Stands in for a number not yet taken, in NRLANCESTQ and in NRLANCTONF alike. The packets are
// matched to each other by this text, and Confirmar swaps it for the real number just before the
// rows are written.
const QString kNovo = QStringLiteral("NOVOCODIGO");

// Callers index a StoredRow with the result unchecked, so the name must be a column of that same
// spec: column() gives -1 for an unknown one.
int col(const TableSpec &spec, const char *name) {
    return spec.column(QLatin1String(name));
}

// For a packet that was right when it was loaded but no longer fits the stored rows. It throws, so
// the callers' next lines can rely on the tested condition being false.
[[noreturn]] void conflict(const QString &entry, const QString &what) {
    throw Error(QStringLiteral("O lançamento %1 foi alterado por outro usuário depois de carregado (%2). "
                               "Recarregue o lançamento e refaça as alterações.")
                    .arg(entry, what));
}

// For a packet that is malformed in itself, whatever is stored; reloading the entry would not
// help, unlike with conflict().
[[noreturn]] void refuse(const QString &why) {
    throw Error(QStringLiteral("Pacote de alterações inválido: %1").arg(why));
}

// A null packet gives a set with no changes and an empty `present` list, so presentColumns() then
// lists nothing and the table is left alone.
ChangeSet changesOf(const RemoteArg &a, const TableSpec &spec) {
    if (a.isNullPacket())
        return {};
    return decodeChanges(spec, a.asDelta());
}

// Gives the columns a statement should write. Inserts pass withKeys true; updates pass false,
// since there the key only selects the row.
QList<int> presentColumns(const ChangeSet &set, bool withKeys, const TableSpec &spec) {
    QList<int> out;
    for (int i = 0; i < set.present.size(); ++i)
        if (set.present[i] && (withKeys || !spec.isKey(i)))
            out << i;
    return out;
}

// The sent old values of the present columns against the stored row.
bool matchesStored(const ChangeSet &set, const TableSpec &spec, const StoredRow &sent,
                   const StoredRow &stored) {
    // Absent columns are skipped because the sent row holds null there, which would look like a
    // conflict. It follows that a change by another user to a column that was not sent goes
    // unnoticed here and is kept.
    for (int i = 0; i < set.present.size(); ++i)
        if (set.present[i] && !sameValue(sent[i], stored[i], spec.columns[i].kind))
            return false;
    return true;
}

// One table's changes applied to the stored rows, keyed by keyColumn.
struct AppliedRows {
    // The rows of the table as they will stand after the call, changed or not, in key order. New
    // rows may still carry NOVOCODIGO.
    QMap<QString, StoredRow> after;
    // `updated` holds complete merged rows and `deleted` the rows as stored, not as sent.
    QList<StoredRow> inserted, updated, deleted;
};

// Works in memory only: the result feeds the rules and the ledger first, and the SQL later.
// `belongs` must throw for a row of another entry or document; its return is taken as acceptance.
AppliedRows applyRows(const TableSpec &spec, const ChangeSet &set, const QMap<QString, StoredRow> &stored,
                      const QString &entryText, const QString &what,
                      const std::function<void(const StoredRow &)> &belongs, int keyColumn) {
    AppliedRows out;
    out.after = stored;
    // A key comes once, except a row deleted and then inserted again under
    // its number (installments regenerated); deletions are written first.
    QHash<QString, Change::Op> seen;
    for (const Change &c : set.changes) {
        // An insert has no old row; for the others the old row names the record to look up.
        const StoredRow &row = c.op == Change::Op::Insert ? c.newRow : c.oldRow;
        belongs(row);
        // An update's new row is checked as well, so it cannot carry the record over to another
        // entry.
        if (c.op != Change::Op::Delete)
            belongs(c.newRow);
        const QString key = row[keyColumn].toString();
        // Delete 003 then insert 003 passes. Insert 003 then delete 003 is refused, and so is a
        // third change to 003, because `seen` keeps the latest operation.
        if (const auto before = seen.constFind(key);
            before != seen.cend() && !(*before == Change::Op::Delete && c.op == Change::Op::Insert))
            refuse(QStringLiteral("%1 %2 aparece mais de uma vez.").arg(what, key));
        seen.insert(key, c.op);
        const auto it = out.after.find(key);
        switch (c.op) {
        case Change::Op::Insert:
            if (it != out.after.end())
                conflict(entryText, QStringLiteral("%1 %2 já incluído").arg(what, key));
            out.after.insert(key, c.newRow);
            out.inserted << c.newRow;
            break;
        case Change::Op::Update: {
            if (it == out.after.end())
                throw Error(QStringLiteral("Alteração de um registro que não existe: %1 %2 do lançamento %3. "
                                           "Recarregue o lançamento.")
                                .arg(what, key, entryText));
            // As a key comes once, `*it` is still the stored row here and not the result of an
            // earlier change in the packet.
            if (!matchesStored(set, spec, c.oldRow, *it))
                conflict(entryText, QStringLiteral("%1 %2").arg(what, key));
            // Starting from the stored row keeps the columns the packet lacks. If only VRTOTLANCTO
            // was sent, the rest of the merged row is what was stored, and the rules and the
            // ledger see a whole item.
            StoredRow merged = *it;
            for (int i = 0; i < set.present.size(); ++i)
                if (set.present[i] && !spec.isKey(i))
                    merged[i] = c.newRow[i];
            *it = merged;
            out.updated << merged;
            break;
        }
        case Change::Op::Delete:
            if (it == out.after.end())
                throw Error(QStringLiteral("Exclusão de um registro que não existe: %1 %2 do lançamento %3. "
                                           "Recarregue o lançamento.")
                                .arg(what, key, entryText));
            if (!matchesStored(set, spec, c.oldRow, *it))
                conflict(entryText, QStringLiteral("%1 %2").arg(what, key));
            // Copied before the erase, which invalidates the iterator.
            out.deleted << *it;
            out.after.erase(it);
            break;
        }
    }
    return out;
}

// Takes position, quantity and date from postingOf(), the source the ledger uses too, so the rules
// judge the same figures that will be moved.
PlannedItem plannedItem(const StoredRow &item, const StoredRow &header) {
    const TableSpec &it = itemTable();
    const Posting p = postingOf(item, header);
    PlannedItem pi;
    pi.nrSequItem = p.nrSequItem;
    pi.cdArvProd = p.cdArvProd;
    pi.cdProduto = p.cdProduto;
    pi.position = p.position;
    pi.qtEstoque = p.quantity;
    pi.vrTotal = item[col(it, "VRTOTLANCTO")].toDouble();
    pi.dtLancMovi = p.date;
    return pi;
}

// IDORIGDESTNF decides which column holds the party: "F" reads CDFORNECED, "C" CDCLIENTE and "L"
// CDFILIEMIT. Any other kind gives an empty code.
QString partyOf(const StoredRow &h) {
    const TableSpec &H = headerTable();
    const QString kind = h[col(H, "IDORIGDESTNF")].toString();
    if (kind == u"F")
        return h[col(H, "CDFORNECED")].toString();
    if (kind == u"C")
        return h[col(H, "CDCLIENTE")].toString();
    if (kind == u"L")
        return h[col(H, "CDFILIEMIT")].toString();
    return {};
}

// Expects the header as it will be after the call. For a new entry nrLancEstq is still NOVOCODIGO,
// as the rules run before a number is taken.
void fillPlanHeader(WritePlan &plan, const StoredRow &h) {
    const TableSpec &H = headerTable();
    plan.cdFilial = h[col(H, "CDFILIAL")].toString();
    plan.cdFiliMovi = h[col(H, "CDFILIMOVI")].toString();
    plan.nrLancEstq = h[col(H, "NRLANCESTQ")].toString();
    plan.nrLanctoNf = h[col(H, "NRLANCTONF")].toString();
    plan.cdTipoOper = h[col(H, "CDTIPOOPER")].toString();
    plan.idOrigDestNf = h[col(H, "IDORIGDESTNF")].toString();
    plan.partyCode = partyOf(h);
    plan.cdSerieEntr = h[col(H, "CDSERIEENTR")].toString();
    plan.nrNotaFisc = h[col(H, "NRNOTAFISC")].toString();
    plan.nrChaveNfe = h[col(H, "NRCHAVENFE")].toString();
    plan.dtLancEstq = h[col(H, "DTLANCESTQ")].toDateTime();
    plan.vrNotaFisc = h[col(H, "VRNOTAFISC")].toDouble();
}

// The entry a confirmation is about: from the header's packet, else from the key packet.
struct Identity {
    QString cdFilial;
    QString nrLancEstq;
    bool isNew = false;
};

// A header change takes precedence and the key packet is then not read. Items or installments can
// be changed alone, in which case the key packet must name an existing entry.
Identity identify(const ChangeSet &header, const RemoteArg &keyArg) {
    const TableSpec &H = headerTable();
    Identity id;
    if (!header.isEmpty()) {
        if (header.changes.size() != 1)
            refuse(QStringLiteral("o cabeçalho deve trazer uma única alteração."));
        const Change &hc = header.changes.first();
        if (hc.op == Change::Op::Delete)
            refuse(QStringLiteral("a exclusão do lançamento não é feita pela confirmação."));
        // An update is identified by its old row, the one that can be found in the table.
        const StoredRow &row = hc.op == Change::Op::Insert ? hc.newRow : hc.oldRow;
        id.cdFilial = row[col(H, "CDFILIAL")].toString();
        id.nrLancEstq = row[col(H, "NRLANCESTQ")].toString();
        id.isNew = hc.op == Change::Op::Insert;
        if (id.isNew && id.nrLancEstq != kNovo)
            refuse(QStringLiteral("um lançamento novo deve trazer o número \"%1\".").arg(kNovo));
        if (!id.isNew && id.nrLancEstq == kNovo)
            refuse(QStringLiteral("alteração de um lançamento ainda sem número."));
        return id;
    }
    // A null key packet becomes an empty one, so it fails the test below with the same message as
    // an incomplete packet.
    const Packet key = keyArg.isNullPacket() ? Packet{} : keyArg.asPacket();
    const int f = key.indexOf(QStringLiteral("CDFILIAL")), n = key.indexOf(QStringLiteral("NRLANCESTQ"));
    if (f < 0 || n < 0 || key.rows.size() != 1)
        refuse(QStringLiteral(
            "sem alterações do cabeçalho, o pacote de chave deve trazer CDFILIAL e NRLANCESTQ."));
    id.cdFilial = key.rows[0].value(f).toString();
    id.nrLancEstq = key.rows[0].value(n).toString();
    if (id.cdFilial.isEmpty() || id.nrLancEstq.isEmpty() || id.nrLancEstq == kNovo)
        refuse(QStringLiteral("um lançamento novo deve trazer o seu cabeçalho."));
    return id;
}

// The saved text is the array [errors, budget]. The items are not in it and are read again, so a
// repeated request gets them as they are stored now.
RemoteResult savedConfirmation(CallContext &c, const SavedAnswer &saved) {
    const RemoteResult parts = RemoteResult::fromRawJson(saved.answer);
    return confirmAnswer(parts.at(0).rawJson(), storedItemsPacket(c, saved.cdFilial, saved.nrLancEstq),
                         parts.at(1).rawJson());
}

// Ends in one of three ways: an exception for bad packets or conflicts, an answer with the rules'
// errors and no entry row written, or the written entry with its new numbers.
RemoteResult Confirmar(CallContext &c) {
    OperationStore store(c);
    // Must come before anything else: a repeated request for a new entry still says NOVOCODIGO,
    // and would be given a second number and written again.
    if (const std::optional<SavedAnswer> saved = store.saved())
        return savedConfirmation(c, *saved);

    const TableSpec &H = headerTable(), &I = itemTable(), &P = installmentTable();
    const ChangeSet header = changesOf(c.args.at(0), H);
    const ChangeSet items = changesOf(c.args.at(1), I);
    const ChangeSet installments = changesOf(c.args.at(2), P);
    const Identity id = identify(header, c.args.at(11));
    const QString entryText = id.isNew ? QStringLiteral("novo") : id.nrLancEstq;

    // The stored entry, locked until the call ends.
    std::optional<StoredEntry> stored;
    // A new entry has no row to lock or compare; `stored` stays empty and its items and
    // installments start from empty maps.
    if (!id.isNew) {
        stored = loadEntry(c, id.cdFilial, id.nrLancEstq, Lock::ForUpdate);
        if (!stored)
            throw Error(QStringLiteral("O lançamento %1 da filial %2 não existe mais: foi excluído por outro "
                                       "usuário. Recarregue a lista de lançamentos.")
                            .arg(id.nrLancEstq, id.cdFilial));
    }

    // The header after the call.
    StoredRow newHeader = id.isNew ? header.changes.first().newRow : stored->header;
    QList<int> headerColumns;
    // Without a header change newHeader stays equal to the stored one and headerColumns stays
    // empty.
    if (!id.isNew && !header.isEmpty()) {
        const Change &hc = header.changes.first();
        if (!matchesStored(header, H, hc.oldRow, stored->header))
            conflict(entryText, QStringLiteral("cabeçalho"));
        for (int i : presentColumns(header, false, H))
            newHeader[i] = hc.newRow[i];
        headerColumns = presentColumns(header, false, H);
    }
    // Read after the merge, so it is the document the installments must name: a stored number,
    // NOVOCODIGO for one still to be numbered, or empty when there is none.
    const QString nfSent = newHeader[col(H, "NRLANCTONF")].toString();

    // For a new entry both sides of the number comparison are NOVOCODIGO.
    const auto itemBelongs = [&](const StoredRow &r) {
        if (r[col(I, "CDFILIAL")].toString() != id.cdFilial ||
            r[col(I, "NRLANCESTQ")].toString() != id.nrLancEstq)
            refuse(QStringLiteral("o item %1 não pertence ao lançamento %2.")
                       .arg(r[col(I, "NRSEQUITEM")].toString(), entryText));
    };
    const auto installmentBelongs = [&](const StoredRow &r) {
        if (nfSent.isEmpty())
            refuse(QStringLiteral("vencimentos num lançamento sem documento."));
        if (r[col(P, "CDFILIAL")].toString() != id.cdFilial || r[col(P, "NRLANCTONF")].toString() != nfSent)
            refuse(QStringLiteral("o vencimento %1 não pertence ao documento %2.")
                       .arg(r[col(P, "NRSEQVENPAG")].toString(), nfSent));
    };
    const AppliedRows newItems =
        applyRows(I, items, stored ? stored->items : QMap<QString, StoredRow>{}, entryText,
                  QStringLiteral("item"), itemBelongs, col(I, "NRSEQUITEM"));
    const AppliedRows newInstallments =
        applyRows(P, installments, stored ? stored->installments : QMap<QString, StoredRow>{}, entryText,
                  QStringLiteral("vencimento"), installmentBelongs, col(P, "NRSEQVENPAG"));

    // What the stock ledger moves: every item whose posting changed.
    LedgerChange ledger;
    // Both sets of keys are needed: a deleted item is only in the stored entry, an inserted one
    // only in the result.
    QSet<QString> seqs;
    for (auto it = newItems.after.cbegin(); it != newItems.after.cend(); ++it)
        seqs.insert(it.key());
    if (stored)
        for (auto it = stored->items.cbegin(); it != stored->items.cend(); ++it)
            seqs.insert(it.key());
    QStringList ordered(seqs.begin(), seqs.end());
    // A QSet has no fixed order; sorting makes the ledger lists come out the same for the same
    // change.
    ordered.sort();
    for (const QString &seq : ordered) {
        const bool had = stored && stored->items.contains(seq);
        const bool has = newItems.after.contains(seq);
        std::optional<Posting> before, after;
        if (had)
            before = postingOf(stored->items.value(seq), stored->header);
        // The old posting uses the stored header and the new one the changed header, so a header
        // change that alters postings also moves items the packet never mentions.
        if (has)
            after = postingOf(newItems.after.value(seq), newHeader);
        if (before && after && *before == *after)
            continue;
        // A changed item goes into both lists. With its quantity raised from 10 to 12, the posting
        // of 10 is reversed and one of 12 is posted.
        if (before)
            ledger.reversed << *before;
        if (after)
            ledger.posted << *after;
    }

    WritePlan plan;
    plan.kind = WriteKind::Confirm;
    plan.isNew = id.isNew;
    fillPlanHeader(plan, newHeader);
    plan.idEstOnline = c.str(5);
    plan.dtEvolIni = hasDate(c.date(6)) ? c.date(6) : QDateTime();
    plan.dtEvolFim = hasDate(c.date(7)) ? c.date(7) : QDateTime();
    plan.accepted = c.str(8);
    // The plan lists the entry's items as they will stand, unchanged ones included, while `moves`
    // covers only what differs.
    for (auto it = newItems.after.cbegin(); it != newItems.after.cend(); ++it)
        plan.items << plannedItem(*it, newHeader);
    plan.moves = netMoves(ledger);

    RuleAnswer rules;
    checkConfirmRules(c, plan, rules);
    // No entry row is written and no number taken yet. The answer is not saved under the operation
    // key either, so sending the request again has the rules judge it afresh.
    if (rules.refused())
        return confirmAnswer(errorPacket(rules.errors), storedItemsPacket(c, id.cdFilial, id.nrLancEstq),
                             budgetPacket(rules.budget));

    applyMoves(c, plan.moves, ledger);
    QSet<QString> products;
    for (const StoredRow &r : newItems.after)
        products.insert(r[col(I, "CDPRODUTO")].toString());
    // Read before the numbers are taken, so this query does not lengthen the time the shared
    // counter rows stay locked.
    const QHash<QString, ProductText> texts = productTexts(c, QStringList(products.begin(), products.end()));

    // The branch's numbering and budget rows are what concurrent entries
    // share: they come last, as they stay locked until the commit.
    QList<ErrorRow> numbers;
    QString nr = id.nrLancEstq;
    if (id.isNew) {
        nr = nextNumber(c, id.cdFilial, QStringLiteral("NRLANCESTQ"));
        // New numbers reach the client as rows of the error packet, with the sequence name as the
        // code.
        numbers << ErrorRow{QStringLiteral("NRLANCESTQ"), nr, QString()};
    }
    QString nf = nfSent;
    // Independent of id.isNew: an existing entry may be receiving its first document number.
    const bool newNf = nfSent == kNovo;
    if (newNf) {
        nf = nextNumber(c, id.cdFilial, QStringLiteral("NRLANCTONF"));
        numbers << ErrorRow{QStringLiteral("NRLANCTONF"), nf, QString()};
    }
    newHeader[col(H, "NRLANCESTQ")] = nr;
    if (newNf)
        newHeader[col(H, "NRLANCTONF")] = nf;
    // Works on its own copy of the list, leaving the applied rows untouched, and replaces only the
    // placeholder; rows that already carry a number keep it.
    const auto numbered = [](QList<StoredRow> rows, int column, const QString &placeholder,
                             const QString &number) {
        for (StoredRow &r : rows)
            if (r[column].toString() == placeholder)
                r[column] = number;
        return rows;
    };

    if (id.isNew) {
        QList<int> columns = presentColumns(header, true, H);
        if (newNf && !columns.contains(col(H, "NRLANCTONF")))
            columns << col(H, "NRLANCTONF");
        insertRows(c, H, columns, {newHeader});
    } else {
        // The number just taken has to be among the written columns, and only once.
        if (newNf && !headerColumns.contains(col(H, "NRLANCTONF")))
            headerColumns << col(H, "NRLANCTONF");
        // With no columns to set there is no UPDATE to build.
        if (!headerColumns.isEmpty())
            updateRow(c, H, headerColumns, newHeader);
    }
    // Deletions go before the insertions because a row inserted again under its old number would
    // otherwise collide with the primary key.
    for (const StoredRow &r : newItems.deleted)
        deleteRow(c, I, r);
    // The row is complete, but only the columns the packet carried are written.
    for (const StoredRow &r : newItems.updated)
        updateRow(c, I, presentColumns(items, false, I), r);
    insertRows(c, I, presentColumns(items, true, I),
               numbered(newItems.inserted, col(I, "NRLANCESTQ"), kNovo, nr));
    for (const StoredRow &r : newInstallments.deleted)
        deleteRow(c, P, r);
    for (const StoredRow &r : newInstallments.updated)
        updateRow(c, P, presentColumns(installments, false, P), r);
    // Uses `nf` whether or not the entry is new, since installments hang on the document number
    // and not on NRLANCESTQ.
    insertRows(c, P, presentColumns(installments, true, P),
               numbered(newInstallments.inserted, col(P, "NRLANCTONF"), kNovo, nf));
    // Has to wait for `nr`, as the movements are recorded under the entry's real number.
    recordMovements(c, id.cdFilial, nr, ledger, id.isNew);
    // Works from the same ledger as the stock. If an item worth 100 has its entry date moved from
    // March to April, March gets 100 back and April is charged 100.
    moveConsumption(c, ledger);

    const QByteArray errors = errorPacket(numbers + rules.errors);
    const QByteArray budget = budgetPacket(rules.budget);
    // savedConfirmation() reads these parts by position, errors first and budget second. The real
    // number is saved, not the placeholder, so that the items can be found again.
    store.save("[" + errors + "," + budget + "]", id.cdFilial, nr);
    // The answer lists the entry's items after the call, not just the changed ones, built from
    // memory without reading them back.
    QList<StoredRow> saved = numbered(newItems.after.values(), col(I, "NRLANCESTQ"), kNovo, nr);
    return confirmAnswer(errors, writtenItemsPacket(saved, texts), budget);
}

} // namespace

void registerConfirm(Dispatcher &d) {
    using A = ArgKind;
    // The order here fixes the indexes Confirmar reads: 0 to 2 are the header, items and
    // installments packets, 6 and 7 the dates, 11 the key packet. Moving an argument means
    // changing both.
    d.add(kEntrEstoque, QStringLiteral("Confirmar"),
          {A::Packet, A::Packet, A::Packet, A::String, A::Double, A::String, A::Date, A::Date, A::String,
           A::Boolean, A::String, A::Packet},
          Confirmar);
}

} // namespace est::appserver
