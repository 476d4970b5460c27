// The maintenance screen's lifecycle: created once, shown, activated,
// deactivated and closed.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"

#include "filter/filter_state.h"

#include "shell/module_entry.h"
#include "shell/module_state.h"

#include "suite/date_utils.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "suite/picture.h"
#include "suite/search_button.h"
#include "suite/trad.h"
#include "vcl/data_grid.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/label.h"
#include "vcl/menus.h"
#include "vcl/page_control.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QScreen>

namespace est11000 {

namespace {

const QSize kSmallDisplay(640, 480);
// The screen's window as designed.
const QSize kDesignedSize(800, 560);
// What the screen leaves of the main window's height.
constexpr int kHeightMargin = 105;

bool smallDisplay() {
    const QScreen *s = QGuiApplication::primaryScreen();
    return s && s->size() == kSmallDisplay;
}

struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    void restore() {
        if (active)
            QApplication::restoreOverrideCursor();
        active = false;
    }
    bool active = true;
};

} // namespace

// The window state set to normal only when it is not: on an MDI child Qt
// carries out a state change by hiding and showing the window, which moves
// the focus and would run the exit checks of the control the operator is in.
static void setNormalState(QWidget *frame) {
    const Qt::WindowStates other = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (frame->windowState() & other)
        frame->setWindowState(frame->windowState() & ~other);
}

void IniProc() { CriaLancEstEntra(); }

void CriaLancEstEntra() {
    WaitCursor cursor;
    if (!boStCriado) {
        boFecha = false;
        frmEntrEstoque = est::createForm<TfrmEntrEstoque>();
        boStCriado = true;
    }
    if (boFecha) {
        boStCriado = false;
    } else {
        TfrmEntrEstoque *f = frmEntrEstoque;
        const bool shown = f->frame()->isVisible() && !f->frame()->isMinimized();
        if (shown) {
            // Already shown: only brought up again.
            if (QMdiSubWindow *sub = f->subWindow())
                sub->mdiArea()->setActiveSubWindow(sub);
            f->frame()->raise();
            f->frame()->activateWindow();
        } else {
            f->showChild();
        }
        QWidget *frame = f->frame();
        setNormalState(frame);
        if (!shown)
            frame->resize(kDesignedSize);
        frame->move(frame->x(), 3);
        if (smallDisplay())
            f->setBorderIcons(est::TfrmPadrao::biSystemMenu | est::TfrmPadrao::biMinimize |
                              est::TfrmPadrao::biMaximize);
        else
            frame->resize(frame->width(), f->mainForm()->height() - kHeightMargin);
        cursor.restore();
    }
    if (est::ModuFili())
        frmEntrEstoque->Vd_Filial(true);
}

void TfrmEntrEstoque::applyDisplaySize() {
    if (smallDisplay()) {
        setBorderIcons(biSystemMenu | biMinimize | biMaximize);
        setNormalState(frame());
    } else {
        frame()->resize(frame()->width(), mainForm()->height() - kHeightMargin);
    }
}

void TfrmEntrEstoque::FormCreate() {
    // 1. The data-changing commands follow the host's personalisation.
    for (est::FlatButton *b : {sbtIncluir, sbtAlterar, sbtExcluir, sbtConfirmar})
        b->setPersonal(est::GetPersonal(3) == QLatin1String("S"));
    for (est::MenuItem *m : {mnuIncluir, mnuAlterar, mnuExcluir, mnuConfirmar})
        m->setPersonal(est::GetPersonal(3) == QLatin1String("S"));
    est::Trad(this);
    // 3. The stock connection first, then the entry connection.
    {
        est::ActiveShowAvi(mainForm(), est::aviConnect);
        const auto hide = qScopeGuard(&est::DeactiveShowAvi);
        netEstoque.open();
        netEntrEstoque.open();
    }
    update();
    boPrimVez = true;
    boFiFilNCtrlEstq = false;
    boClose = false;
    // 5. The "OK" column waits aside until errors are shown.
    if (dbgItens->columns().count() >= 7) {
        delete Coluna;
        Coluna = new est::GridColumn(dbgItens->columns()[6]);
        dbgItens->columns().remove(6);
    }
    for (est::FlatButton *b : {sbtIncluir, sbtAlterar, sbtExcluir, sbtOrdenar, sbtCancelar, sbtConfirmar})
        b->setEnabled(false);
    const QString productPicture = est::DBPict(0);
    cdsItensEst.fieldByName(QStringLiteral("CDARVPROD")).setEditMask(productPicture);
    cdsProduto.fieldByName(QStringLiteral("CDARVPROD")).setEditMask(productPicture);
    cdsContaPagar.fieldByName(QStringLiteral("DTORIGVENPAG")).setEditMask(est::DateMask());
    stDestReme = QStringLiteral("J");
    medCdFilial->clear();
    edtNmFilial->clear();
    pgcPadrao->setActivePage(tshFolhaDados);
    delete dbpProduto;
    dbpProduto = new est::TDBPicture(productPicture);
    // 9. Normally the parameters are not loaded yet: both tests see empty values.
    tshVencimento->setEnabled(tshFormulario->isEnabled() &&
                              stockParam(*this, "IDTRATAVENC") != QLatin1String("N"));
    mnuVenc->setEnabled(tshVencimento->isEnabled());
    if (stockParam(*this, "IDCONSFORNFJ") == QLatin1String("N")) {
        btpFornecedor->setEnabled(false);
        btpFornecedor->SetAssociate(nullptr);
    }
    applyDisplaySize();
    // 11. The error rows take the fields of whatever packet comes.
    cdsErrosLanc.close();
    cdsErrosLanc.clearFields();
    cdsErrosLanc.createDataSet();
    boAlteracao = true;
}

void TfrmEntrEstoque::FormShow() {
    const bool free = !est::ModuFili();
    lblFilial->setEnabled(free);
    medCdFilial->setEnabled(free);
    btpFilial->setEnabled(free);
    medCdFilial->setText(est::FiliProc());
    // The control the window gives the focus to when it shows: the branch
    // code, whose panel's enter handling starts the screen with an empty
    // list; the list itself when the host fixed the branch.
    (free ? static_cast<QWidget *>(medCdFilial) : dbgPadrao)->setFocus(Qt::OtherFocusReason);
    est::setMsgEventForm([this](est::KeyMessage &m, bool &handled) { OnMessage(m, handled); }, this);
    if (!free)
        return;
    qryFilial.close();
    qryFilial.setParam(QStringLiteral("P_CDFILIAL"), est::FiliProc());
    qryFilial.open();
    edtNmFilial->setText(qryFilial.asString(QStringLiteral("NMFILIAL")));
    GetParamEstoque(medCdFilial->text(), QStringLiteral("E"), QStringLiteral("10"));
}

void TfrmEntrEstoque::FormActivate() {
    update();
    qryFilial.open();
    if (!boPrimVez)
        return;
    boPrimVez = false;
    if (smallDisplay()) {
        setNormalState(frame());
        update();
    }
    if (est::ModuFili() && (!cdsLanctoEst.active() || cdsLanctoEst.isEmpty())) {
        Vd_Filial(false);
        panFiltroExit();
    }
}

void TfrmEntrEstoque::FormDeactivate() { est::clearMsgEventForm(this); }

void TfrmEntrEstoque::FormClose(est::CloseAction &action) {
    // 1. The filter screen lives until the maintenance screen closes.
    FreeFiltroLancEnt();
    netEstoque.close();
    netEntrEstoque.close();
    est::DeactiveShowAvi();
    update();
    boClose = true;
    boStCriado = false;
    est::clearMsgEventForm(this);
    est::TfrmPadrao::FormClose(action);
}

} // namespace est11000
