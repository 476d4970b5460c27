// The item and installment grids: which one has the focus decides what the
// search command looks in, and whether it can be used; leaving the item
// grid posts the row being typed.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "shell/module_state.h"

#include "vcl/data_grid.h"
#include "vcl/flat_button.h"
#include "vcl/menus.h"
#include "vcl/page_control.h"

namespace est11000 {

void TfrmEntrEstoque::enableSearch() {
    const est::TabSheet *shown = pgcPadrao->activePage();
    const bool listRows = cdsRomaEntrada.active() && !cdsRomaEntrada.isEmpty();
    const bool searchable = shown == tshFolhaDados || (shown == tshFormulario && boFocusI) ||
                            (shown == tshVencimento && boFocusV &&
                             cdsContaPagar.state() == est::DataSetState::Browse && !cdsContaPagar.isEmpty());
    sbtProcurar->setEnabled(cdsLanctoEst.state() == est::DataSetState::Browse && listRows && searchable);
    mnuProcurar->setEnabled(sbtProcurar->isEnabled());
}

void TfrmEntrEstoque::dbgItensEnter() {
    boFocusI = true;
    // An entry without items starts its first row at once.
    if (cdsItensEst.active() && cdsItensEst.isEmpty() && !dbgItens->readOnly())
        cdsItensEst.insert();
    else if (cdsItensEst.active() && !cdsItensEst.isEmpty())
        addErrorColumn();
    sbtProcurar->setEnabled(cdsLanctoEst.state() == est::DataSetState::Browse);
    mnuProcurar->setEnabled(sbtProcurar->isEnabled());
}

void TfrmEntrEstoque::dbgItensExit() {
    boFocusI = false;
    // The row being typed is posted with every check; a refusal keeps it.
    if (cdsItensEst.isEditing())
        cdsItensEst.post();
    sbtProcurar->setEnabled(false);
    mnuProcurar->setEnabled(false);
}

void TfrmEntrEstoque::dbgContaPagarEnter() {
    boFocusV = true;
    // The page was shown before the grid had the focus: the search command
    // is judged again now that it does.
    enableSearch();
    generateOnEmptyGrid();
}

void TfrmEntrEstoque::dbgContaPagarExit() {
    boFocusV = false;
    enableSearch();
    postInstallmentOnExit();
}

} // namespace est11000
