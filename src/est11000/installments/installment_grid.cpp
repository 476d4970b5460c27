// The installment grid: the schedule made when it is entered empty, the due
// date that follows the days, and the keys that let the operator change
// installments only when the branch lets them be typed and the document
// value is known.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "records/installment_rules.h"
#include "shell/module_state.h"

#include "data/client_dataset.h"
#include "data/errors.h"
#include "vcl/data_grid.h"
#include "vcl/menus.h"
#include "vcl/page_control.h"

#include <QApplication>
#include <QTabBar>

namespace est11000 {

void TfrmEntrEstoque::wireInstallmentGrid() {
    dbgContaPagar->OnColEnter = [this] { dbgContaPagarColEnter(); };
    dbgContaPagar->OnColExit = [this] { dbgContaPagarColExit(); };
    dbgContaPagar->OnKeyPress = [this](QChar &key) { dbgContaPagarKeyPress(key); };
    dbgContaPagar->OnKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { dbgContaPagarKeyDown(key, shift); };
}

bool TfrmEntrEstoque::installmentsTypable() const {
    return installmentsEditable(stockParam(*this, "IDTRATAVENC"),
                                cdsLanctoEst.active() && !cdsLanctoEst.isEmpty() &&
                                    !cdsLanctoEst.fieldByName(QStringLiteral("VRNOTAFISC")).isNull());
}

void TfrmEntrEstoque::openInstallmentPage() {
    tshVencimento->setEnabled(tshFormulario->isEnabled() && stockParam(*this, "IDTRATAVENC") != QLatin1String("N"));
    mnuVenc->setEnabled(tshVencimento->isEnabled());
}

void TfrmEntrEstoque::generateOnEmptyGrid() {
    if (cdsContaPagar.active() && cdsContaPagar.isEmpty() && isEditing(cdsLanctoEst))
        GravaVencimento();
}

void TfrmEntrEstoque::postInstallmentOnExit() {
    // A click on a page's tab moves the focus before the page change asks:
    // the page change's own check is the one that applies.
    if (QApplication::focusWidget() == pgcPadrao->tabBar())
        installmentLeavingCheck();
    else if (isEditing(cdsContaPagar))
        cdsContaPagar.post();
}

void TfrmEntrEstoque::dbgContaPagarColEnter() {
    dbgContaPagar->setOption(est::DataGrid::Editing, installmentsTypable());
}

void TfrmEntrEstoque::dbgContaPagarColExit() {
    const est::Field *column = dbgContaPagar->selectedField();
    if (!isEditing(cdsContaPagar) || !column || column->fieldName() != QLatin1String("QTDIASVENPAG"))
        return;
    const est::Field &days = cdsContaPagar.fieldByName(QStringLiteral("QTDIASVENPAG"));
    if (days.asFloat() < 0)
        throw est::Error(msgPadrao.Msg(QStringLiteral("NRDIAS_Inv")));
    // Days not typed yet leave the due date alone; the post asks for them.
    if (days.isNull())
        return;
    cdsContaPagar.fieldByName(QStringLiteral("DTORIGVENPAG"))
        .setAsDateTime(installmentDueDate(cdsLanctoEst.fieldByName(QStringLiteral("DTEMISSAO")).asDateTime(),
                                          cdsLanctoEst.fieldByName(QStringLiteral("DTLANCESTQ")).asDateTime(),
                                          days.asFloat()));
}

void TfrmEntrEstoque::dbgContaPagarKeyPress(QChar &key) {
    if (pgcPadrao->activePage() != tshVencimento || installmentsTypable())
        return;
    key = QChar();
    if (isEditing(cdsContaPagar))
        cdsContaPagar.cancel();
}

void TfrmEntrEstoque::dbgContaPagarKeyDown(int &key, Qt::KeyboardModifiers shift) {
    if (key == Qt::Key_Delete && shift.testFlag(Qt::ControlModifier))
        boCtrlDel = true;
    if (pgcPadrao->activePage() != tshVencimento || installmentsTypable())
        return;
    // The key goes on: Ctrl+Delete still deletes through the delete guard.
    if (isEditing(cdsContaPagar))
        cdsContaPagar.cancel();
}

} // namespace est11000
