// The control states that follow the header: its state changes and the
// fields that depend on the party.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "shell/module_state.h"

#include "suite/host_state.h"
#include "vcl/date_edit.h"
#include "vcl/db_date_edit.h"
#include "vcl/db_edit.h"
#include "vcl/db_lookup_combo.h"
#include "vcl/db_text.h"
#include "vcl/flat_button.h"
#include "vcl/label.h"
#include "vcl/menus.h"
#include "vcl/page_control.h"
#include "vcl/panels.h"

namespace est11000 {

void TfrmEntrEstoque::Enable_Componentes() {
    const bool party = !Text_Forn().isEmpty();
    for (QWidget *w : std::initializer_list<QWidget *>{dbeValorDoc, dbeDoc, dlcSerie, lblVrDoc, lblDtEmissao,
                                                       lblNDoc, lblSerie})
        w->setEnabled(party);
    // A date editor has no read-only state: on a locked entry (BloqueiaNF)
    // it stays disabled, or typing a date would start editing the entry.
    dbdEmissao->setEnabled(party && !dbeDoc->isReadOnly());
    if (!isEditing(cdsLanctoEst))
        return;
    if (!party) {
        // An entry without a party records no fiscal document.
        cdsLanctoEst.fieldByName(QStringLiteral("DTEMISSAO")).clear();
        cdsLanctoEst.fieldByName(QStringLiteral("NRNOTAFISC")).clear();
        dbeValorDoc->setText(QString());
    } else if (dbdEmissao->isEmpty()) {
        dbdEmissao->SetDate(cdsLanctoEst.fieldByName(QStringLiteral("DTEMISSAO")).asDateTime());
    }
}

void TfrmEntrEstoque::dtsPadraoStateChange() {
    // 1.
    sbtVerificar->setEnabled(!sbtConfirmar->isEnabled());
    const bool editing = isEditing(cdsLanctoEst);
    if (!editing) {
        // 2.
        dbtNome->setDataField(QStringLiteral("DTDESC"));
    } else {
        // 3. Editing: only the form (or the installments) can be shown.
        boEdit = true;
        tshFolhaDados->setTabVisible(false);
        tshFolhaDados->setEnabled(false);
        if (pgcPadrao->activePage() != tshVencimento) {
            tshFormulario->setEnabled(true);
            pgcPadrao->setActivePage(tshFormulario);
        }
        if (boDtEstoq) {
            if (cdsLanctoEst.state() == est::DataSetState::Insert)
                dtEvolEstoq = QDateTime(est::DataProc(medCdFilial->text()).date(), QTime(0, 0));
            else
                dtEvolEstoq = cdsLanctoEst.fieldByName(QStringLiteral("DTLANCESTQ")).asDateTime();
            boDtEstoq = false;
        }
        mnuFolhaDados->setEnabled(false);
        mnuFormulario->setEnabled(true);
        dbtNome->clearField();
    }
    // 4. A load switches no commands.
    if (!boOpen)
        Habil();
    // 5.
    boEdit = false;
    // 6.
    mnuFiltro->setEnabled(!editing && dtsRomaEntrada.state() == est::DataSetState::Browse);
    sbtFiltro->setEnabled(mnuFiltro->isEnabled());
    // 7.
    panNavigator->setEnabled(!editing);
    // 8. Disabling the panel keeps each control's own state for when it comes back.
    if (!est::ModuFili())
        panFiltro->setEnabled(!editing);
    importCommandState();
}

void TfrmEntrEstoque::importCommandState() {
    const bool inserting = cdsLanctoEst.state() == est::DataSetState::Insert;
    sbtImportarNfe->setEnabled(inserting);
    mnuImportarNfe->setEnabled(inserting);
}

} // namespace est11000
