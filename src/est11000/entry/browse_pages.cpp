// The three pages: what leaving a page checks, and what showing one does
// (while nothing is edited, the current entry is loaded anew).
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "server/remote_call.h"
#include "shell/flag_scope.h"
#include "shell/module_state.h"

#include "data/errors.h"
#include "suite/search_button.h"
#include "vcl/colors.h"
#include "vcl/data_grid.h"
#include "vcl/data_grid_editor.h"
#include "vcl/date_edit.h"
#include "vcl/db_date_edit.h"
#include "vcl/db_edit.h"
#include "vcl/db_lookup_combo.h"
#include "vcl/flat_button.h"
#include "vcl/label.h"
#include "vcl/menus.h"
#include "vcl/notebook.h"
#include "vcl/page_control.h"

namespace est11000 {

namespace {

const QString kDaysField = QStringLiteral("QTDIASVENPAG");

// The text of the installment grid's days cell as the operator sees it: the
// open editor's, else the field's.
QString daysCellText(const est::DataGrid *grid, const est::ClientDataSet &installments) {
    if (grid->editorMode() && grid->editor()) {
        const est::Field *selected = grid->selectedField();
        if (selected && selected->fieldName().compare(kDaysField, Qt::CaseInsensitive) == 0)
            return grid->editor()->text();
    }
    return installments.fieldByName(kDaysField).displayText();
}

void checkMenu(est::MenuItem *shown, std::initializer_list<est::MenuItem *> others) {
    shown->setCheckedMark(true);
    for (est::MenuItem *m : others)
        m->setCheckedMark(false);
}

} // namespace

void TfrmEntrEstoque::headerExitChecks() {
    const QString kind = cdsLanctoEst.fieldByName(QStringLiteral("IDORIGDESTNF")).asString();
    est::Control *party = kind == QLatin1String("L")   ? static_cast<est::Control *>(dbeFiliEmit)
                          : kind == QLatin1String("C") ? dbeInscClie
                                                       : dbeInscForn;
    party->doExit();
    dbdEmissao->doExit();
    dbeValorDoc->doExit();
}

void TfrmEntrEstoque::installmentLeavingCheck() {
    if (!isEditing(cdsContaPagar))
        return;
    if (daysCellText(dbgContaPagar, cdsContaPagar) < QLatin1String("0"))
        throw est::Error(msgPadrao.Msg(QStringLiteral("NRDIAS_menor")));
    cdsContaPagar.post();
}

void TfrmEntrEstoque::pgcPadraoChanging(bool &allowChange) {
    est::TabSheet *leaving = pgcPadrao->activePage();
    // 1. The header's exit checks, and the item being typed.
    if (leaving == tshFormulario && isEditing(cdsLanctoEst)) {
        headerExitChecks();
        if (isEditing(cdsItensEst))
            cdsItensEst.post();
    }
    // 2. An installment being typed must have its days before it is posted.
    if (leaving == tshVencimento)
        installmentLeavingCheck();
    // 3. Without a supplier the document fields have nothing to describe.
    if (dbeInscForn->text().isEmpty()) {
        for (QWidget *w : std::initializer_list<QWidget *>{lblForn, lblNmRazao, lblDtEmissao, lblNDoc,
                                                           lblSerie, dbeInscForn, dbeNmRazForn, dbeValorDoc,
                                                           dbdEmissao, dbeDoc, dlcSerie, btpFornecedor})
            w->setEnabled(false);
    }
    (void)allowChange; // a refusal throws: the page control shows it and keeps the page
}

void TfrmEntrEstoque::pgcPadraoChange() {
    est::TfrmPadrao::pgcPadraoChange();
    update();
    est::TabSheet *shown = pgcPadrao->activePage();
    const bool headerEditing = isEditing(cdsLanctoEst);
    if (!headerEditing)
        dbeInscForn->setColor(dbeInscForn->text().isEmpty() ? est::color::window()
                                                            : est::color::infoBackground());
    // 3. Nothing is being changed: the entry is read again.
    if (!headerEditing && !isEditing(cdsItensEst) && !isEditing(cdsContaPagar) &&
        !sbtConfirmar->isEnabled()) {
        if (cdsRomaEntrada.active() && !cdsRomaEntrada.isEmpty()) {
            FlagScope loading(boOpen);
            RemoteCall(netEntrEstoque, this, {}, [this] { loadCurrentEntry(*this); });
            update();
        } else {
            // No row to read: the server is not asked about an empty key, and
            // what an earlier list showed does not stay on the pages.
            FlagScope loading(boOpen);
            for (est::ClientDataSet *ds : {&cdsLanctoEst, &cdsItensEst, &cdsContaPagar})
                if (ds->active())
                    ds->emptyDataSet();
        }
        const est::Field &seq = cdsLanctoEst.fieldByName(QStringLiteral("NRSEQUITEM"));
        inNrSeqItem = seq.isNull() ? 0 : seq.asString().trimmed().toInt();
        const bool listRow = cdsRomaEntrada.active() && !cdsRomaEntrada.isEmpty();
        const QDateTime entryDate =
            listRow ? cdsRomaEntrada.fieldByName(QStringLiteral("DTLANCESTQ")).asDateTime() : QDateTime();
        const est::Field *process = cdsParamEstoque.active() && !cdsParamEstoque.isEmpty()
                                        ? &cdsParamEstoque.fieldByName(QStringLiteral("DTPROCESSA"))
                                        : nullptr;
        dbgItens->setReadOnly(
            !insideDateWindow(*this, process ? process->asDateTime() : QDateTime(), entryDate));
        BloqueiaNF(entryBlocked(*this));
    }
    // 4. The search command looks in what the page shows.
    enableSearch();
    update();
    if (shown == tshVencimento) {
        checkMenu(mnuVenc, {mnuFolhaDados, mnuFormulario});
        if (dbgContaPagar->OnColEnter)
            dbgContaPagar->OnColEnter();
    }
    // 6. The focus goes to the party edit of the entry's kind.
    if (shown == tshFormulario) {
        checkMenu(mnuFormulario, {mnuFolhaDados, mnuVenc});
        if (!headerEditing) {
            const QString kind = cdsLanctoEst.fieldByName(QStringLiteral("IDORIGDESTNF")).asString();
            const auto focusParty = [this](est::DbEdit *edit, int page) {
                if (edit->isEnabled() && nbkFornecedor->pageIndex() == page)
                    edit->setFocus(Qt::OtherFocusReason);
                else
                    dbeDescricao->setFocus(Qt::OtherFocusReason);
            };
            if (kind == QLatin1String("F") || kind == QLatin1String("C")) {
                // The number is typed without punctuation.
                cdsLanctoEst.fieldByName(QStringLiteral("NRINSJURNF")).setEditMask(QString());
                focusParty(kind == QLatin1String("F") ? dbeInscForn : dbeInscClie,
                           kind == QLatin1String("F") ? 0 : 1);
            } else if (kind == QLatin1String("L")) {
                focusParty(dbeFiliEmit, 2);
            }
        }
        VrDoc_Color();
    }
    // 7. The "OK" column goes while no errors are being looked at.
    if (dbgItens->columns().count() == 7 && !headerEditing && !sbtConfirmar->isEnabled() &&
        sbtVisualizaErros->isEnabled())
        dbgItens->columns().remove(6);
    if (shown == tshFolhaDados) {
        checkMenu(mnuFolhaDados, {mnuFormulario, mnuVenc});
        mnuVisualizaErros->setEnabled(false);
        sbtVisualizaErros->setEnabled(false);
    }
    if (shown == tshFormulario)
        Enable_Componentes();
}

} // namespace est11000
