// DescEstoqProdCli: the stock place and lot of an item row.
#include "suite/business_lib_calls.h"
#include "suite/business_library.h"

#include "data/client_dataset.h"
#include "data/errors.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "suite/search.h"

namespace est {

namespace {

// The value written for "no warehouse, location or lot". It is not an empty string, yet filled()
// trims it and so treats it as nothing held.
const QString kBlank = QStringLiteral(" ");

bool filled(const Field &f) {
    return !f.asString().trimmed().isEmpty();
}

// How the candidates' columns show in the pick list.
FieldSpec listSpec(const PacketField &f) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("CDALMOXARIFE"), QStringLiteral("Almoxarifado")},
        {QStringLiteral("CDLOCALESTOQ"), QStringLiteral("Localização")},
        {QStringLiteral("DSALMOXARIFE"), QStringLiteral("Descrição")},
        {QStringLiteral("DSLOCALESTOQ"), QStringLiteral("Descrição")},
        {QStringLiteral("NRLOTEESTQ"), QStringLiteral("Lote")},
        {QStringLiteral("NRSUBLOTE"), QStringLiteral("Sub-lote")},
        {QStringLiteral("QTESTOQUE"), QStringLiteral("Estoque")},
        {QStringLiteral("DTULTMOVI"), QStringLiteral("Última movimentação")},
    };
    FieldSpec s;
    s.name = f.name;
    s.kind = f.kind;
    s.size = f.size;
    // A column without an entry above gets an empty label.
    s.label = labels.value(f.name);
    if (f.kind == FieldKind::Float)
        s.displayFormat = QStringLiteral("#,##0.###");
    return s;
}

// Test cancelled before values: values is empty both after a cancelled choice and when the server
// had no candidate, and the two are handled differently.
struct Choice {
    bool cancelled = false;
    QStringList values; // the key columns of the candidate taken; empty: none to take
};

// One candidate out of a server's list: a single one is taken, several are
// offered when asking, else the first (the lists come ordered by code).
Choice choose(const Packet &candidates, const QStringList &keys, const QString &caption, const QString &line,
              bool ask) {
    Choice c;
    if (candidates.rows.isEmpty())
        return c;
    int row = 0;
    // Without asking, or with a single candidate, row stays 0 and no list is built.
    if (candidates.rows.size() > 1 && ask) {
        ClientDataSet list(QStringLiteral("cdsEscolha"));
        for (const PacketField &f : candidates.fields)
            list.addField(listSpec(f));
        list.setData(candidates);
        DataSource source(&list);
        // The product line rides in the caption after a "|", as in "Lote|Produto 01.02 - Arroz".
        if (!Pesquisar_Plus(&source, line.isEmpty() ? caption : caption + QLatin1Char('|') + line, true,
                            false)) {
            c.cancelled = true;
            return c;
        }
        row = list.recNo();
    }
    // One value per key, in the order of keys; the lot step relies on this to read the lot at 0
    // and the sub-lot at 1.
    for (const QString &k : keys)
        c.values << candidates.rows.at(row).value(candidates.indexOf(k)).toString();
    return c;
}

// The line above the choice lists: the product of the row.
QString productLine(const ClientDataSet &items) {
    // Either column may be absent from the dataset. Code "01.02" and name "Arroz" give "Produto
    // 01.02 - Arroz"; the name alone gives "Produto Arroz", and neither gives an empty line.
    const Field *code = items.findField(QStringLiteral("CDARVPROD"));
    const Field *name = items.findField(QStringLiteral("NMPRODUTO"));
    QString line = code ? code->asString().trimmed() : QString();
    if (name && filled(*name))
        line += (line.isEmpty() ? QString() : QStringLiteral(" - ")) + name->asString().trimmed();
    return line.isEmpty() ? line : QStringLiteral("Produto ") + line;
}

} // namespace

// Works from the outside in: warehouse, then location inside it, then lot at both. Each step reads
// the fields as the earlier ones left them, so the order cannot change. In each step a text given
// by the caller comes first, then the blank for what the branch does not use, then the server's
// candidates through choose.
void DescEstoqProdCli(TNetConnection &netEstoque, TNetConnection &netLote, const QString &branch,
                      ClientDataSet &items, const StockDetailFlags &flags, const StockDetailTexts &texts,
                      const QDateTime &from, const QDateTime &to) {
    if (!items.isEditing())
        return;
    Field &almox = items.fieldByName(QStringLiteral("CDALMOXARIFE"));
    Field &local = items.fieldByName(QStringLiteral("CDLOCALESTOQ"));
    Field &lote = items.fieldByName(QStringLiteral("NRLOTEESTQ"));
    Field &subLote = items.fieldByName(QStringLiteral("NRSUBLOTE"));
    Field *const placeFields[] = {&almox, &local, &lote, &subLote};
    // Taken before the first change, so a cancelled lot choice also undoes a warehouse and
    // location set moments earlier. The order must match placeFields, since restore pairs them by
    // index.
    QVariantList before;
    for (const Field *f : placeFields)
        before << f->value();
    auto restore = [&] {
        for (int i = 0; i < 4; ++i)
            placeFields[i]->setValue(before.at(i));
    };

    const QString filial = branch.trimmed();
    const QString product = items.fieldByName(QStringLiteral("CDPRODMOVI")).asString().trimmed();
    const QString line = texts[sdtTitulo].isEmpty() ? productLine(items) : texts[sdtTitulo];
    const bool ask = flags[sdAsk];
    const bool exit = flags[sdExit];
    const bool blankUnused = flags[sdBlankUnused];
    // With sdKeepFilled a value already in the row is left alone. The sub-lot is not tested on its
    // own: it is written whenever the lot is.
    auto decides = [&](const Field &f) { return !(flags[sdKeepFilled] && filled(f)); };

    // The operator refused a choice: nothing taken stays.
    auto cancelled = [&] {
        // Either throws with the row still in edit, or cancels the row and comes back normally.
        // Callers must return at once in the second case, because the row is no longer being
        // edited.
        restore();
        if (flags[sdKeepRowOnCancel])
            throw Abort();
        items.cancel();
    };
    // With sdRequirePlace this does not come back. Otherwise it does nothing, and the caller goes
    // on with the field as it was.
    auto nothingToOffer = [&](const QString &text) {
        if (flags[sdRequirePlace]) {
            restore();
            MensErroAbort(text);
        }
    };

    if (flags[sdPlace]) {
        const Packet setup = business::stockSetup(netEstoque, filial);
        const bool usesAlmox =
            business::firstRowText(setup, QStringLiteral("IDUTILALMOX")) == QLatin1String("S");
        const bool usesLocal =
            business::firstRowText(setup, QStringLiteral("IDUTILLCESTQ")) == QLatin1String("S");
        if (decides(almox)) {
            // A given warehouse is taken as it is, even when the branch's set-up says it uses
            // none.
            if (!texts[sdtAlmoxarife].isEmpty()) {
                almox.setAsString(texts[sdtAlmoxarife]);
            } else if (!usesAlmox) {
                if (blankUnused)
                    almox.setAsString(kBlank);
            } else {
                const Choice c =
                    choose(business::productWarehouses(netEstoque, filial, Operador(), product, exit),
                           {QStringLiteral("CDALMOXARIFE")}, QStringLiteral("Almoxarifado"), line, ask);
                if (c.cancelled)
                    return cancelled();
                // When no warehouse is offered and none is required, the field keeps its earlier
                // value, and the location step then works from that value.
                if (c.values.isEmpty())
                    nothingToOffer(
                        QStringLiteral("Não há almoxarifado disponível para o produto na filial %1.")
                            .arg(filial));
                else
                    almox.setAsString(c.values.first());
            }
        }
        if (decides(local)) {
            if (!texts[sdtLocalEstoq].isEmpty()) {
                // Locations are asked per warehouse, so without one there is nothing to ask. A
                // warehouse just set to " " counts as none and the location becomes " " too.
                local.setAsString(texts[sdtLocalEstoq]);
            } else if (!usesLocal || !filled(almox)) {
                if (blankUnused)
                    local.setAsString(kBlank);
            } else {
                const Choice c =
                    choose(business::productLocations(netEstoque, filial, Operador(), almox.asString(),
                                                      product, exit),
                           {QStringLiteral("CDLOCALESTOQ")}, QStringLiteral("Localização"), line, ask);
                if (c.cancelled)
                    return cancelled();
                if (!c.values.isEmpty()) {
                    local.setAsString(c.values.first());
                } else {
                    nothingToOffer(
                        QStringLiteral("Não há localização disponível para o produto no almoxarifado %1.")
                            .arg(almox.asString().trimmed()));
                    if (blankUnused)
                        local.setAsString(kBlank); // the warehouse's "no location"
                }
            }
        }
    }

    // Independent of sdPlace: with the place step off, the lots are looked up at the warehouse and
    // location the row already holds.
    if (flags[sdLot] && decides(lote)) {
        if (!texts[sdtLote].isEmpty()) {
            lote.setAsString(texts[sdtLote]);
            subLote.setAsString(texts[sdtSubLote].isEmpty() ? kBlank : texts[sdtSubLote]);
        } else if (!Utiliza_ControleLote(netLote, filial)) {
            if (blankUnused) {
                lote.setAsString(kBlank);
                subLote.setAsString(kBlank);
            }
        } else {
            // Without sdByDate the caller's from and to are ignored and two null dates go to the
            // server.
            const bool byDate = flags[sdByDate];
            const Choice c =
                choose(business::productLots(netEstoque, filial, product, almox.asString(), local.asString(),
                                             exit, byDate ? from : QDateTime(), byDate ? to : QDateTime()),
                       {QStringLiteral("NRLOTEESTQ"), QStringLiteral("NRSUBLOTE")}, QStringLiteral("Lote"),
                       line, ask);
            if (c.cancelled)
                return cancelled();
            // No lot of the product at that place: it moves without one.
            const bool none = c.values.isEmpty();
            // none must be tested first, as reading values.at(0) from an empty list is out of
            // range. Here the blank is written whatever sdBlankUnused says, so an old lot does not
            // remain.
            lote.setAsString(none ? kBlank : c.values.at(0));
            subLote.setAsString(none || c.values.at(1).trimmed().isEmpty() ? kBlank : c.values.at(1));
        }
    }

    // Last, once the four fields are settled; the cancelled paths have returned or thrown before
    // this. It also posts when neither the place nor the lot was asked for.
    if (flags[sdPost])
        items.post();
}

} // namespace est
