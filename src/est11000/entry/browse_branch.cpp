// The branch panel: entering it empties the list and switches the commands
// off; leaving it validates the branch and opens the entry filter.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "filter/filter_entry.h"
#include "shell/module_state.h"

#include "data/client_dataset.h"
#include "suite/host_state.h"
#include "suite/search_button.h"
#include "vcl/data_grid.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/menus.h"
#include "vcl/page_control.h"
#include "vcl/panels.h"
#include <QTimer>

namespace est11000 {

void TfrmEntrEstoque::wireBrowseHandlers() {
    // The panel sits above the pages but is built after them: Tab leaves the
    // branch code for the list, not for the end of the window's chain.
    QWidget::setTabOrder(medCdFilial, dbgPadrao);
    btpFilial->BeforePesq = [this](est::TBtnPesquisa &b, bool &cancel) { btpFilialBeforePesq(b, cancel); };
    btpFilial->AfterPesq = [this](est::TBtnPesquisa &b) { btpFilialAfterPesq(b); };
    dbgItens->OnEnter = [this] { dbgItensEnter(); };
    dbgItens->OnExit = [this] { dbgItensExit(); };
    dbgContaPagar->OnEnter = [this] { dbgContaPagarEnter(); };
    dbgContaPagar->OnExit = [this] { dbgContaPagarExit(); };
}

void TfrmEntrEstoque::panFiltroEnter() {
    if (cdsRomaEntrada.active())
        cdsRomaEntrada.emptyDataSet();
    sbtFiltro->setEnabled(false);
    mnuFiltro->setEnabled(false);
    mnuFolhaDados->setEnabled(true);
    tshFolhaDados->setEnabled(true);
    pgcPadrao->setActivePage(tshFolhaDados);
    for (est::TabSheet *t : {tshFormulario, tshVencimento})
        t->setEnabled(false);
    for (est::MenuItem *m : {mnuFormulario, mnuVenc})
        m->setEnabled(false);
    HabilitaPan(false);
    menusFollowButtons(*this);
    sbtProcurar->setEnabled(false);
    sbtVisualizaErros->setEnabled(false);
    mnuProcurar->setEnabled(false);
    mnuVisualizaErros->setEnabled(false);
    mnuFolhaDados->setCheckedMark(true);
    mnuFormulario->setCheckedMark(false);
    mnuVenc->setCheckedMark(false);
}

void TfrmEntrEstoque::medCdFilialChange() {
    edtNmFilial->clear();
    HabilitaPan(false);
}

void TfrmEntrEstoque::medCdFilialExit() {
    Vd_Filial(false);
}

void TfrmEntrEstoque::panFiltroExit() {
    Vd_Filial(true);
    // A branch that keeps no stock has nothing to filter: its refusal left
    // the filter command off, and it stays so.
    if (boFiFilNCtrlEstq)
        return;
    sbtFiltro->setEnabled(true);
    mnuFiltro->setEnabled(true);
    if (CriaFiltroLancEnt())
        return;
    // Given once the focus change that opened the filter is over and the
    // window is the filter's no more: set from inside that change, Qt would
    // put the focus back where the change was going.
    QWidget *back = est::ModuFili() ? static_cast<QWidget *>(dbgPadrao) : medCdFilial;
    QTimer::singleShot(0, back, [back] { back->setFocus(Qt::OtherFocusReason); });
}

void TfrmEntrEstoque::sbtFiltroClick() {
    CriaFiltroLancEnt();
}

void TfrmEntrEstoque::dtsRomaEntradaStateChange() {
    mnuFiltro->setEnabled(dtsRomaEntrada.state() == est::DataSetState::Browse);
    sbtFiltro->setEnabled(mnuFiltro->isEnabled());
}

} // namespace est11000
