// The item rows: amounts kept consistent, the product a typed code names,
// the stock place, the checks before a row is written and the items' total.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "records/entry_totals.h"
#include "records/item_rules.h"
#include "shell/module_state.h"

#include "data/errors.h"
#include "suite/business_library.h"
#include "suite/consiste.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "vcl/data_grid.h"
#include "vcl/db_date_edit.h"
#include "vcl/edit.h"
#include "vcl/focus_manager.h"
#include "vcl/page_control.h"

#include <QApplication>
#include <QScopeGuard>

namespace est11000 {

namespace {

est::Field &fld(est::ClientDataSet &ds, const char *name) { return ds.fieldByName(QLatin1String(name)); }

bool editingRow(const est::ClientDataSet &ds) { return ds.isEditing(); }

const est::StockDetailFlags kPlaceFlags = {false, true, true, true, false, true, true, false, false, false};
// Differs from kPlaceFlags only in the third flag, cleared here, for rows whose warehouse and
// place were already copied from the entry.
const est::StockDetailFlags kLotFlags = {false, true, false, true, false, true, true, false, false, false};

} // namespace

// ---- Amount consistency ---------------------------------------------------

void TfrmEntrEstoque::cdsItensEstQTTOTLANCTOValidate() {
    // Writing the total below runs the total's validator, which derives the unit value again:
    // quantity 4 at 2.5 writes 10, and 10 / 4 puts 2.5 back.
    if (boTotaItem)
        return;
    fld(cdsItensEst, "VRTOTLANCTO")
        .setAsFloat(fld(cdsItensEst, "QTTOTLANCTO").asFloat() * fld(cdsItensEst, "VRUNILANCTO").asFloat());
}

void TfrmEntrEstoque::cdsItensEstVRUNILANCTOValidate() {
    // This return ends the round between the two validators: the total's validator raises
    // boTotaItem before it writes the unit value, and without the test each write would set off
    // the other.
    if (boTotaItem)
        return;
    fld(cdsItensEst, "VRTOTLANCTO")
        .setAsFloat(fld(cdsItensEst, "QTTOTLANCTO").asFloat() * fld(cdsItensEst, "VRUNILANCTO").asFloat());
}

void TfrmEntrEstoque::cdsItensEstVRTOTLANCTOValidate() {
    // A quotient out of range fails its write; the flag must not stay raised
    // then, or the quantity and unit value would stop driving the total.
    boTotaItem = true;
    const auto lower = qScopeGuard([] { boTotaItem = false; });
    const double quantity = fld(cdsItensEst, "QTTOTLANCTO").asFloat();
    // With a zero quantity there is nothing to divide by, so the unit value keeps what it had.
    if (quantity != 0)
        fld(cdsItensEst, "VRUNILANCTO").setAsFloat(fld(cdsItensEst, "VRTOTLANCTO").asFloat() / quantity);
}

// ---- Value checks ---------------------------------------------------------

void TfrmEntrEstoque::Vd_Quantidade() {
    // The total is recomputed only for a row in editing that has a unit value, but the
    // empty-quantity check below runs in any state, unlike the two methods that follow.
    if (!fld(cdsItensEst, "VRUNILANCTO").isNull() && editingRow(cdsItensEst))
        fld(cdsItensEst, "VRTOTLANCTO")
            .setAsFloat(fld(cdsItensEst, "QTTOTLANCTO").asFloat() * fld(cdsItensEst, "VRUNILANCTO").asFloat());
    if (est::EmptyString(est::GridText(*dbgItens, QStringLiteral("QTTOTLANCTO"))))
        est::MensErroAbort(msgPadrao.Msg(QStringLiteral("QuantProd")));
}

void TfrmEntrEstoque::Vd_ValorUnitario() {
    if (!editingRow(cdsItensEst))
        return;
    if (est::EmptyString(est::GridText(*dbgItens, QStringLiteral("VRUNILANCTO")))) {
        dbgItens->setSelectedField(QStringLiteral("VRUNILANCTO"));
        est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Vr_Inf")));
    }
    // Only a negative value is refused here; a zero passes and is caught later by
    // cdsItensEstBeforePost.
    if (fld(cdsItensEst, "VRUNILANCTO").asFloat() < 0)
        est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Vr_Inv")));
    fld(cdsItensEst, "VRTOTLANCTO")
        .setAsFloat(fld(cdsItensEst, "QTTOTLANCTO").asFloat() * fld(cdsItensEst, "VRUNILANCTO").asFloat());
}

void TfrmEntrEstoque::Vd_ValorTotal() {
    if (!editingRow(cdsItensEst))
        return;
    if (est::EmptyString(est::GridText(*dbgItens, QStringLiteral("VRTOTLANCTO")))) {
        dbgItens->setSelectedField(QStringLiteral("VRTOTLANCTO"));
        est::MensErroAbort(msgPadrao.Msg(QStringLiteral("VrTot_Inf")));
    }
    if (fld(cdsItensEst, "VRTOTLANCTO").asFloat() < 0)
        est::MensErroAbort(msgPadrao.Msg(QStringLiteral("VrTot_Inv")));
    const double quantity = fld(cdsItensEst, "QTTOTLANCTO").asFloat();
    const double total = fld(cdsItensEst, "VRTOTLANCTO").asFloat();
    // Here the total drives the unit value: 30 over a quantity of 4 gives 7.5. A zero on either
    // side leaves the unit value alone.
    if (quantity != 0 && total != 0)
        fld(cdsItensEst, "VRUNILANCTO").setAsFloat(total / quantity);
}

// ---- Product and stock place ---------------------------------------------

void TfrmEntrEstoque::resolveProduct(const QString &code, bool leavingColumn) {
    // Closed first so that the query runs again with the new code instead of keeping the previous
    // product's row.
    qryValidProd.close();
    qryValidProd.setParam(QStringLiteral("P_CDPRODUTO"), code);
    qryValidProd.open();
    if (qryValidProd.isEmpty()) {
        if (leavingColumn)
            dbgItens->setSelectedField(QStringLiteral("CDARVPROD"));
        est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Prod_Cad")));
    }
    // The product just picked in the search list is taken from that list.
    const bool picked = cdsProduto.active() && !cdsProduto.isEmpty() &&
                        cdsProduto.fieldByName(QStringLiteral("CDARVPROD")).asString() == code;
    const auto from = [&](const char *name) {
        return picked ? cdsProduto.fieldByName(QLatin1String(name)).asString()
                      : qryValidProd.asString(QLatin1String(name));
    };
    if (leavingColumn && !picked)
        fld(cdsItensEst, "CDARVPROD").setAsString(qryValidProd.asString(QStringLiteral("CDARVPROD")));
    // When the row is being posted and its code is the one picked in the list, CDPRODUTO is left
    // as it stands; in the other cases it is rewritten.
    if (leavingColumn || !picked)
        fld(cdsItensEst, "CDPRODUTO").setAsString(from("CDPRODUTO"));
    fld(cdsItensEst, "NMPRODUTO").setAsString(from("NMPRODUTO"));
    fld(cdsItensEst, "SGUNIDADE").setAsString(from("SGUNIDADE"));
    fld(cdsItensEst, "CDPRODMOVI").setAsString(from("CDPRODESTO"));
    // The conversion factor is taken from the query even for a picked product, and copied with
    // setValue rather than through text as the fields above are. priceToleranceCheck reads it
    // later.
    fld(cdsItensEst, "VRFATOCONV").setValue(qryValidProd.fieldByName(QStringLiteral("VRFATOCONV")));
}

// An entry without a warehouse leaves the whole place to DescEstoqProdCli. Otherwise the entry's
// warehouse and place fill a row that has none, and only the lot may still have to be found.
void TfrmEntrEstoque::assignStockPlace() {
    const QString branch = medCdFilial->text();
    const QString warehouse = fld(cdsLanctoEst, "CDALMOXARIFE").asString();
    if (est::EmptyString(warehouse)) {
        est::DescEstoqProdCli(netEstoque, netEstoque, branch, cdsItensEst, kPlaceFlags, {}, {}, {});
        return;
    }
    // A row that already has a warehouse keeps it, along with its place and lot.
    if (!est::EmptyString(fld(cdsItensEst, "CDALMOXARIFE").asString()))
        return;
    fld(cdsItensEst, "CDALMOXARIFE").setAsString(warehouse);
    fld(cdsItensEst, "CDLOCALESTOQ").setAsString(fld(cdsLanctoEst, "CDLOCALESTOQ").asString());
    if (est::Utiliza_ControleLote(netEstoque, branch)) {
        est::DescEstoqProdCli(netEstoque, netEstoque, branch, cdsItensEst, kLotFlags, {}, {}, {});
    } else {
        // Without lot control both lot fields get a single space, not null or an empty text.
        fld(cdsItensEst, "NRLOTEESTQ").setAsString(QStringLiteral(" "));
        fld(cdsItensEst, "NRSUBLOTE").setAsString(QStringLiteral(" "));
    }
}

// ---- Before post -----------------------------------------------------------

void TfrmEntrEstoque::cdsItensEstBeforePost() {
    // The screen's own rewrites skip every check and number below. cdsItensEstBeforeDelete, for
    // one, posts the row under this flag just to set or clear IDSTATUS.
    if (boAlterar)
        return;
    // Runs one check and, if it aborts, brings the operator to the column at fault. The abort is
    // thrown on so that the post is still refused; other exceptions pass through without moving
    // the focus.
    const auto atField = [this](const char *name, const std::function<void()> &step) {
        try {
            step();
        } catch (const est::Abort &) {
            showFormPage();
            dbgItens->setSelectedField(QLatin1String(name));
            giveFocus(dbgItens);
            throw;
        }
    };
    // 1. Product.
    atField("CDARVPROD", [this] {
        const QString code = est::GridText(*dbgItens, QStringLiteral("CDARVPROD"));
        if (est::EmptyString(code))
            est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Prod_Inf")));
        const QString stored = fld(cdsItensEst, "CDARVPROD").asString();
        // The stored code wins over the grid's text, which serves only while the field is empty.
        // Passing false keeps resolveProduct from moving the selected column or rewriting
        // CDARVPROD.
        resolveProduct(stored.isEmpty() ? code : stored, false);
        est::Validacao_Produto(medCdFilial->text(), fld(cdsItensEst, "CDARVPROD").asString(),
                               fld(cdsParamEstoque, "IDBLPRCOMEST").asString());
        productBranchCheck();
    });
    // 2. Quantity.
    atField("QTTOTLANCTO", [this] {
        if (fld(cdsItensEst, "QTTOTLANCTO").isNull())
            est::MensErroAbort(msgPadrao.Msg(QStringLiteral("QuantProd")));
        if (fld(cdsItensEst, "QTTOTLANCTO").asFloat() <= 0)
            est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Quant_Inv")));
    });
    // 3.-7. Values.
    Vd_Quantidade();
    // The order matters: Vd_Quantidade has just set the total from quantity times unit value, and
    // Vd_ValorTotal then divides it back. A typed total survives this because its validator has
    // already moved the unit value: 10 for a quantity of 4 made it 2.5, and 4 times 2.5 is 10
    // again.
    Vd_ValorUnitario();
    Vd_ValorTotal();
    if (est::EmptyString(est::GridText(*dbgItens, QStringLiteral("VRUNILANCTO")))) {
        showFormPage();
        est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Vr_Inf")));
    }
    // Stricter than Vd_ValorUnitario: a unit value of zero is refused here too.
    if (fld(cdsItensEst, "VRTOTLANCTO").isNull() || fld(cdsItensEst, "VRUNILANCTO").asFloat() <= 0) {
        showFormPage();
        est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Vr_Inv")));
    }
    if (est::EmptyString(est::GridText(*dbgItens, QStringLiteral("VRTOTLANCTO")))) {
        showFormPage();
        dbgItens->setSelectedField(QStringLiteral("VRTOTLANCTO"));
        est::MensErroAbort(msgPadrao.Msg(QStringLiteral("VrTot_Inf")));
    }
    Vd_Quantidade();
    Vd_ValorUnitario();
    Vd_ValorTotal();
    // A tolerance of zero switches the comparison off, and with it the server call. It comes after
    // the amounts are settled because it reads the total and the quantity.
    if (fld(cdsParamEstoque, "VRPETOLEENTR").asFloat() != 0)
        priceToleranceCheck();
    // 9. A new row takes the next number; a refused or cancelled one takes none.
    if (cdsItensEst.state() == est::DataSetState::Insert) {
        // Four characters hold no more numbers: a fifth would cut to a used one.
        const QString seq = itemSeqText(inNrSeqItem + 1);
        // An empty text means the next number does not fit; the row is refused and the counter
        // stays put.
        if (seq.isEmpty())
            est::MensErroAbort(QStringLiteral("O lançamento já tem %1 itens, o máximo que comporta.")
                                   .arg(kLastItemSeq));
        fld(cdsItensEst, "NRSEQUITEM").setAsString(seq);
        // Raised only once the number is in the row, so a throw from the lines above leaves the
        // counter where it was.
        ++inNrSeqItem;
        fld(cdsItensEst, "CDFILIAL").setAsString(fld(cdsLanctoEst, "CDFILIAL").asString());
        fld(cdsItensEst, "NRLANCESTQ").setAsString(fld(cdsLanctoEst, "NRLANCESTQ").asString());
    }
    // These four are written for inserted and edited rows alike, so a row takes the branch and
    // date that the screen shows when it is posted; a row not posted again keeps its old ones.
    fld(cdsItensEst, "CDFILIMOVI").setAsString(medCdFilial->text());
    fld(cdsItensEst, "DTLANCMOVI").setValue(fld(cdsLanctoEst, "DTLANCESTQ").value());
    fld(cdsItensEst, "IDORDEMCLC").setAsString(QStringLiteral("2"));
    fld(cdsItensEst, "IDTIPOMOVI").setAsString(QStringLiteral("2"));
    if (cdsItensEst.state() == est::DataSetState::Edit &&
        est::FocusManager::instance()->activeControl(dbgItens) == dbgItens &&
        est::EmptyString(fld(cdsLanctoEst, "CDALMOXARIFE").asString())) {
        // The entry's warehouse is empty in this branch, so the copy clears the row's own before
        // DescEstoqProdCli is asked for a place.
        fld(cdsItensEst, "CDALMOXARIFE").setAsString(fld(cdsLanctoEst, "CDALMOXARIFE").asString());
        fld(cdsItensEst, "CDLOCALESTOQ").setAsString(fld(cdsLanctoEst, "CDLOCALESTOQ").asString());
        est::DescEstoqProdCli(netEstoque, netEstoque, medCdFilial->text(), cdsItensEst, kPlaceFlags, {}, {}, {});
        // If the row has left editing during that call, there is nothing left to post, so this
        // post is dropped.
        if (cdsItensEst.state() == est::DataSetState::Browse)
            throw est::Abort();
    }
}

void TfrmEntrEstoque::cdsItensEstBeforeOpen() {
    if (dbpProduto)
        fld(cdsItensEst, "CDARVPROD").setEditMask(est::DBPict(0));
}

double TfrmEntrEstoque::VrProdutos() {
    cdsItensEst.disableControls();
    // Runs on every way out, so a throw while summing cannot leave the grid frozen.
    const auto enable = qScopeGuard([this] { cdsItensEst.enableControls(); });
    // Read by row without moving the cursor: no scroll events or calculated
    // fields per row.
    const double sum = itemsTotal(cdsItensEst);
    // The sum leaves the cursor alone, but this does not: it ends at the last row, so a caller
    // that needs its former row must go back to it.
    if (!cdsItensEst.isEmpty()) {
        cdsItensEst.last();
        cdsItensEst.next();
    }
    return sum;
}

} // namespace est11000
