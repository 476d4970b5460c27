// Guards of the item dataset: a blocked entry refuses every change, the
// first change asks for the branch's inventory and the day's release, a
// deletion from the grid marks the item (and restores a marked one), and any
// change to the items puts the entry into editing.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "shell/flag_scope.h"
#include "shell/module_state.h"

#include "data/errors.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "vcl/data_grid.h"
#include "suite/consiste.h"
#include "vcl/focus_manager.h"
#include "vcl/menus.h"
#include "vcl/page_control.h"
#include "vcl/panels.h"

namespace est11000 {

namespace {
bool browsing(const est::ClientDataSet &ds) { return ds.state() == est::DataSetState::Browse; }
} // namespace

void TfrmEntrEstoque::cdsItensEstBeforeDelete() {
    statusBlock(cdsLanctoEst);
    if (browsing(cdsLanctoEst))
        inventoryCheck();
    if (est::FocusManager::instance()->activeControl(dbgItens) != dbgItens || boManipStatus)
        return;
    const bool marked = cdsItensEst.fieldByName(QStringLiteral("IDSTATUS")).asString() == QLatin1String("D");
    if (msgPadrao.ShowMsg(marked ? QStringLiteral("Cancel_Exc") : QStringLiteral("cdsItensEst"),
                          est::MsgDlgType::Confirmation, est::MsgDlgBtn::Yes | est::MsgDlgBtn::No, 1) != est::mrYes)
        throw est::Abort();
    ValidaPedidoAnalise(marked ? QStringLiteral("3") : QStringLiteral("2"));
    if (browsing(cdsLanctoEst))
        cdsLanctoEst.edit();
    {
        FlagScope rewriting(boAlterar);
        if (browsing(cdsItensEst))
            cdsItensEst.edit();
        cdsItensEst.fieldByName(QStringLiteral("IDSTATUS"))
            .setValue(marked ? QVariant() : QVariant(QStringLiteral("D")));
        cdsItensEst.post();
    }
    throw est::Abort();
}

void TfrmEntrEstoque::cdsItensEstAfterDelete() {
    if (browsing(cdsLanctoEst))
        cdsLanctoEst.edit();
}

void TfrmEntrEstoque::cdsItensEstBeforeInsert() {
    if (cdsLanctoEst.fieldByName(QStringLiteral("IDBLOQUEADO")).asString() != QLatin1String("N")) {
        statusBlock(cdsLanctoEst);
        // An empty flag refuses like a blocked entry, with its status's text.
        throw est::Abort();
    }
    if (browsing(cdsLanctoEst))
        inventoryCheck();
    est::GridColumn &product = dbgItens->columns()[0];
    product.setReadOnly(false);
    product.setButtonStyle(est::ColumnButtonStyle::Ellipsis);
}

void TfrmEntrEstoque::cdsItensEstNewRecord() {
    const int col = est::IndiceCol(*dbgItens, QStringLiteral("CDARVPROD"));
    if (col >= 0)
        dbgItens->setSelectedIndex(col);
}

void TfrmEntrEstoque::cdsItensEstAfterPostOrCancel() {
    est::GridColumn &product = dbgItens->columns()[0];
    product.setReadOnly(true);
    product.setButtonStyle(est::ColumnButtonStyle::None);
}

void TfrmEntrEstoque::cdsItensEstBeforeEdit() {
    if (cdsLanctoEst.fieldByName(QStringLiteral("IDBLOQUEADO")).asString() != QLatin1String("N")) {
        statusBlock(cdsLanctoEst);
        throw est::Abort();
    }
    // Not while the screen itself writes the assigned numbers into every
    // item: that is no operator's edit, and it would ask the server once
    // per item.
    if (browsing(cdsLanctoEst) && !boAlterar)
        inventoryCheck();
    if (boVerifLiber) {
        releaseCheck();
        boVerifLiber = false;
    }
}

void TfrmEntrEstoque::dtsItemsEstStateChange() {
    const bool rowEditing = cdsItensEst.isEditing();
    // Only a row going into or out of editing moves the branch panel: the
    // datasets reopened by a command would otherwise undo that command's
    // own locking of the panel.
    const bool moved = rowEditing != itemRowEditing;
    itemRowEditing = rowEditing;
    if (moved && (!cdsLanctoEst.active() || browsing(cdsLanctoEst)) && !est::ModuFili())
        est::SetChildEnabled(panFiltro, !rowEditing);
    if (!rowEditing)
        return;
    if (pgcPadrao->activePage() != tshVencimento) {
        tshFormulario->setEnabled(true);
        pgcPadrao->setActivePage(tshFormulario);
    }
    mnuFolhaDados->setEnabled(false);
    mnuFormulario->setEnabled(true);
    if (browsing(cdsLanctoEst))
        cdsLanctoEst.edit();
    tshFolhaDados->setTabVisible(false);
    tshFolhaDados->setEnabled(false);
    tshVencimento->setEnabled(false);
}

} // namespace est11000
