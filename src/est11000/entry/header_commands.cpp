// The maintenance commands of the screen: insert, edit, delete (up to the
// deletion request) and cancel.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "filter/filter_state.h"
#include "filter/frm_filtro_lanc_ent.h"
#include "server/remote_methods.h"
#include "shell/module_state.h"

#include "data/errors.h"
#include "net/check_result.h"
#include "suite/consiste.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "suite/search_button.h"
#include "vcl/colors.h"
#include "vcl/data_grid.h"
#include "vcl/db_edit.h"
#include "vcl/db_navigator.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/label.h"
#include "vcl/menus.h"
#include "vcl/notebook.h"
#include "vcl/page_control.h"
#include "vcl/panels.h"

#include <QPointer>

namespace est11000 {

namespace {

// Put in both NRLANCESTQ and NRLANCTONF of a new entry. With NRLANCTONF no longer null, BloqueiaNF
// treats the entry as one with a fiscal document and lets a party be searched for.
const QString kNovoCodigo = QStringLiteral("NOVOCODIGO");

QString rowText(const est::ClientDataSet &ds, const char *name) {
    if (!ds.active() || ds.isEmpty())
        return {};
    return ds.fieldByName(QLatin1String(name)).asString();
}

// A closed or empty dataset counts as null, just as rowText gives an empty text for it, so callers
// can test the list's row without first checking that there is one.
bool rowNull(const est::ClientDataSet &ds, const char *name) {
    return !ds.active() || ds.isEmpty() || ds.fieldByName(QLatin1String(name)).isNull();
}

// Disables the branch panel's controls for an edit cycle; a command refused
// on the way gives each back the state it had, so the screen stays as it was.
class PanelLock {
public:
    // When ModuFili() holds, the panel is left alone and m_states stays empty, so the destructor
    // has nothing to give back.
    explicit PanelLock(QWidget *panel) {
        if (est::ModuFili())
            return;
        for (QWidget *w : panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            m_states.append({w, !w->testAttribute(Qt::WA_ForceDisabled)}); // its own state, not its parent's
        // The states must be recorded before this call; afterwards every control would be
        // remembered as disabled.
        est::SetChildEnabled(panel, false);
    }
    // Runs on any way out of the command, including a refusal thrown by a check. The QPointer test
    // skips a control destroyed in the meantime.
    ~PanelLock() {
        if (m_kept)
            return;
        for (const auto &[w, on] : m_states)
            if (w)
                w->setEnabled(on);
    }
    // Call it as the command's last step: whatever is thrown before it gives the panel back, and
    // after it the controls stay disabled when the command returns.
    void keep() { m_kept = true; }

private:
    QList<std::pair<QPointer<QWidget>, bool>> m_states;
    bool m_kept = false;
};

} // namespace

// The party edit of a kind gets the focus; the description when it cannot.
void TfrmEntrEstoque::focusPartyOf(const QString &kind) {
    // Only "L" and "C" are told apart; any other kind, an empty one included, goes to the
    // supplier's edit.
    est::DbEdit *edit = kind == QLatin1String("L")   ? dbeFiliEmit
                        : kind == QLatin1String("C") ? dbeInscClie
                                                     : dbeInscForn;
    (edit->isEnabled() ? edit : dbeDescricao)->setFocus(Qt::OtherFocusReason);
}

void TfrmEntrEstoque::editingMenus() {
    mnuFolhaDados->setEnabled(false);
    mnuFolhaDados->setCheckedMark(false);
    mnuFormulario->setEnabled(true);
    mnuFormulario->setCheckedMark(true);
    mnuVenc->setEnabled(true);
    mnuVenc->setCheckedMark(false);
}

void TfrmEntrEstoque::sbtIncluirClick() {
    // Comes before anything is touched, so a refusal leaves the entry on screen with its rows.
    inventoryCheck();
    // 2., 3.
    PanelLock panel(panFiltro);
    dbeInscForn->setColor(est::color::window());
    pgcPadrao->setEnabled(true);
    // Closing and recreating drops the rows of the entry shown before, so the append below starts
    // on three empty datasets.
    for (est::ClientDataSet *ds : {&cdsLanctoEst, &cdsItensEst, &cdsContaPagar}) {
        ds->close();
        ds->createDataSet();
    }
    cdsLanctoEst.append();
    // PanelLock does nothing when ModuFili() holds, so the branch controls are disabled here by
    // name in that case too.
    for (QWidget *w : std::initializer_list<QWidget *>{btpFilial, lblFilial, medCdFilial})
        w->setEnabled(false);
    tshFolhaDados->setEnabled(false);
    tshFormulario->setEnabled(true);
    tshVencimento->setEnabled(false);
    stProxCod = kNovoCodigo;
    stNrNotaF = kNovoCodigo;
    cdsLanctoEst.fieldByName(QStringLiteral("NRLANCESTQ")).setAsString(stProxCod);
    // Must be set before BloqueiaNF(false) below: with a null NRLANCTONF it would disable the
    // party edits and their search buttons.
    cdsLanctoEst.fieldByName(QStringLiteral("NRLANCTONF")).setAsString(stNrNotaF);
    inNrSeqItem = 0;
    Desabilita();
    pgcPadrao->setActivePage(tshFormulario);
    // 9. before 8, so the party edit that takes the focus shows the dates.
    const QDateTime day(est::DataProc(medCdFilial->text()).date(), QTime(0, 0));
    // Both dates start at midnight of the day DataProc gives for the branch: 14:30 on the 10th is
    // stored as 00:00 on the 10th.
    cdsLanctoEst.fieldByName(QStringLiteral("DTLANCESTQ")).setValue(day);
    cdsLanctoEst.fieldByName(QStringLiteral("DTEMISSAO")).setValue(day);
    TfrmFiltroLancEnt *filtro = filter::frmFiltroLancEnt;
    // The filter form may not exist; the warehouse is then stored empty and the location as a
    // single blank.
    const QString warehouse = filtro ? filtro->medCdAlmoxarife->text() : QString();
    const QString location = filtro ? filtro->medCdLocaliza->text() : QString();
    cdsLanctoEst.fieldByName(QStringLiteral("CDALMOXARIFE")).setAsString(warehouse);
    // A blank location is how the stock tables spell "none".
    cdsLanctoEst.fieldByName(QStringLiteral("CDLOCALESTOQ"))
        .setAsString(est::EmptyString(location) ? QStringLiteral(" ") : location);
    BloqueiaNF(false);
    ensureSeriesList();
    const QString kind = cdsLanctoEst.fieldByName(QStringLiteral("IDORIGDESTNF")).asString();
    // The index follows the notebook's page order: supplier 0, client 1, branch 2. IDORIGDESTNF is
    // not set in this method, so a row that has none at this point opens on the supplier page.
    const int page = kind == QLatin1String("L") ? 2 : kind == QLatin1String("C") ? 1 : 0;
    nbkFornecedor->setPageIndex(page);
    est::DbEdit *party = page == 2 ? dbeFiliEmit : page == 1 ? dbeInscClie : dbeInscForn;
    est::Label *partyLabel = page == 2 ? lblFili : page == 1 ? lblClie : lblForn;
    party->setEnabled(true);
    partyLabel->setEnabled(true);
    party->setFocus(Qt::OtherFocusReason);
    editingMenus();
    sbtProcurar->setEnabled(false);
    mnuProcurar->setEnabled(false);
    // 12. A new entry's products are typed or searched for.
    est::GridColumn &product = dbgItens->columns()[0];
    product.setReadOnly(false);
    product.setButtonStyle(est::ColumnButtonStyle::Ellipsis);
    panel.keep();
}

void TfrmEntrEstoque::sbtAlterarClick() {
    // 1., 2.
    inventoryCheck();
    PanelLock panel(panFiltro);
    pgcPadraoChange();
    // If the base command throws, panel.keep() is not reached and the branch panel gets its former
    // states back.
    est::TfrmPadrao::sbtAlterarClick();
    pgcPadrao->setActivePage(tshFormulario);
    tshVencimento->setEnabled(false);
    focusPartyOf(cdsLanctoEst.fieldByName(QStringLiteral("IDORIGDESTNF")).asString());
    for (QWidget *w : std::initializer_list<QWidget *>{btpFilial, lblFilial, medCdFilial})
        w->setEnabled(false);
    Desabilita();
    editingMenus();
    panel.keep();
}

void TfrmEntrEstoque::sbtExcluirClick() {
    // An item under a purchase-analysis request keeps the whole entry.
    ValidaPedidoAnalise(QStringLiteral("1"));
    // 2., 3. The server's copy decides: the list may be older than it.
    cdsVerLanctoEst.setData(est::CheckResultServ(
        rdmEntrEstoque::GetLanctoEst(netEntrEstoque, cdsLanctoEst.fieldByName(QStringLiteral("CDFILIAL")).asString(),
                                     cdsLanctoEst.fieldByName(QStringLiteral("NRLANCESTQ")).asString()),
        true, 0));
    // An empty answer from the server skips the status check, and the command goes on to the
    // inventory check and the question.
    if (!cdsVerLanctoEst.isEmpty())
        statusBlock(cdsVerLanctoEst);
    inventoryCheck();
    // Asked only once the checks above have passed. Any answer but Yes leaves before releaseCheck
    // and the deletion request.
    if (msgPadrao.ShowMsg(QStringLiteral("Excl_Lanc"), est::MsgDlgType::Confirmation,
                          est::MsgDlgBtn::Yes | est::MsgDlgBtn::No, 0) != est::mrYes)
        return;
    repaint();
    releaseCheck();
    Exclusao(QStringLiteral("0"));
}

void TfrmEntrEstoque::sbtCancelarClick() {
    // 1. Leaving the branch edit is what is being cancelled there.
    if (!medCdFilial->hasFocus()) {
        // 2. The innermost pending row first.
        if (isEditing(cdsContaPagar)) {
            // Each click undoes one level: an installment being typed, then an item being typed,
            // and only with neither pending is the whole entry offered for cancelling.
            cdsContaPagar.cancel();
            return;
        }
        if (isEditing(cdsItensEst)) {
            cdsItensEst.cancel();
            return;
        }
        if (msgPadrao.ShowMsg(QStringLiteral("Cancel"), est::MsgDlgType::Confirmation,
                              est::MsgDlgBtn::Yes | est::MsgDlgBtn::No, 0) == est::mrYes)
            cancelEntry();
        // cancelEntry raises this flag and leaves it up through its dataset cancels and page
        // change; it drops here.
        boCancel = false;
        for (est::MenuItem *m : {mnuFolhaDados, mnuFormulario, mnuVenc})
            m->setEnabled(true);
        mnuFolhaDados->setCheckedMark(true);
        mnuFormulario->setCheckedMark(false);
        mnuVenc->setCheckedMark(false);
        const QString operation = rowText(cdsRomaEntrada, "CDTIPOOPER");
        // The grid's read-only state must be read before BloqueiaNF rewrites it, so a locked grid
        // stays locked. Operation "10" or none, with NRPROCPROD null and NRLANESTENTR empty,
        // unlocks an entry whose grid is writable; operation "20" locks it. With no list row, the
        // grid alone decides.
        const bool free = (operation == QLatin1String("10") || rowNull(cdsRomaEntrada, "CDTIPOOPER")) &&
                          !dbgItens->readOnly() && rowNull(cdsRomaEntrada, "NRPROCPROD") &&
                          rowText(cdsRomaEntrada, "NRLANESTENTR").isEmpty();
        BloqueiaNF(!free);
        boVerifLiber = true;
    }
    // The navigator is the opposite of the cancel command. The early returns above skip this, as
    // the entry itself is still being edited.
    dbnPadrao->setEnabled(!sbtCancelar->isEnabled());
}

void TfrmEntrEstoque::ensureSeriesList() {
    // A list that is already open is kept as it is, and with the host's database closed the series
    // stay unread instead of failing.
    if (cdsSerieEntr.active() || !qrySerieEntr.database().isOpen())
        return;
    if (!qrySerieEntr.isOpen())
        qrySerieEntr.open();
    cdsSerieEntr.setData(qrySerieEntr.toPacket());
}

// Steps 4 to 9 of the cancel command: the entry's changes are discarded and
// the list is shown as it was.
void TfrmEntrEstoque::cancelEntry() {
    // Raised before the first cancel, so handlers set off by the steps below can already see it.
    boCancel = true;
    repaint();
    // Drops the header row still being typed; changes already posted locally are undone by
    // cancelUpdates below.
    if (isEditing(cdsLanctoEst))
        cdsLanctoEst.cancel();
    if (!est::ModuFili())
        for (QWidget *w : std::initializer_list<QWidget *>{btpFilial, medCdFilial, lblFilial})
            w->setEnabled(true);
    for (est::ClientDataSet *ds : {&cdsLanctoEst, &cdsItensEst, &cdsContaPagar})
        if (ds->active()) {
            ds->cancelUpdates();
            ds->resync();
        }
    // Taken from the list's row, not the header, which may have no row left once an insert is
    // cancelled. Without a list row the branch's IDORIGDESTOP decides, and if that is empty too,
    // the supplier page is shown.
    QString kind = rowText(cdsRomaEntrada, "IDORIGDESTNF");
    if (kind.isEmpty())
        kind = stockParam(*this, "IDORIGDESTOP");
    if (kind == QLatin1String("C"))
        nbkFornecedor->setPageIndex(1);
    else if (kind == QLatin1String("F") || kind.isEmpty())
        nbkFornecedor->setPageIndex(0);
    else if (kind == QLatin1String("L"))
        nbkFornecedor->setPageIndex(2);
    if (pgcPadrao->activePage() == tshFormulario) {
        if (kind == QLatin1String("L") || kind == QLatin1String("F")) {
            focusPartyOf(kind);
        } else if (cdsItensEst.active() && !cdsItensEst.isEmpty()) {
            focusPartyOf(QStringLiteral("C"));
        } else {
            // With no items and a kind other than "L" or "F" there is nothing to return to on the
            // form, so the list page is made available first and then brought to the front.
            tshFolhaDados->setEnabled(true);
            tshFolhaDados->setTabVisible(true);
            pgcPadrao->setActivePage(tshFolhaDados);
        }
    }
    // Called directly, since the page may not have changed above and its handling must still run.
    pgcPadraoChange();
    // With seven columns the last one, index 6, goes and six remain; a second cancel then finds
    // six and removes nothing.
    if (dbgItens->columns().count() == 7 && !isEditing(cdsLanctoEst))
        dbgItens->columns().remove(6);
    const bool listRows = cdsRomaEntrada.active() && !cdsRomaEntrada.isEmpty();
    const est::TabSheet *shown = pgcPadrao->activePage();
    // The list page can always be searched, the form page only with boFocusI, and the installment
    // page only with boFocusV and rows in browse state.
    const bool searchable = shown == tshFolhaDados || (shown == tshFormulario && boFocusI) ||
                            (shown == tshVencimento && boFocusV &&
                             cdsContaPagar.state() == est::DataSetState::Browse && !cdsContaPagar.isEmpty());
    sbtProcurar->setEnabled(cdsLanctoEst.state() == est::DataSetState::Browse && listRows && searchable);
    mnuProcurar->setEnabled(sbtProcurar->isEnabled());
    mnuFolhaDados->setCheckedMark(true);
    mnuFormulario->setCheckedMark(false);
    mnuVenc->setCheckedMark(false);
    sbtVisualizaErros->setEnabled(false);
    mnuVisualizaErros->setEnabled(false);
    boDtEstoq = true;
    Habilita();
    const bool emptyList = !listRows && !est::ModuFili();
    // Comes after Habilita, so that its settings for an empty list are the ones that last.
    if (emptyList)
        DisableForInsert();
    tshFolhaDados->setTabVisible(true);
    tshFolhaDados->setEnabled(true);
    if (!emptyList) {
        tshVencimento->setEnabled(tshFormulario->isEnabled() &&
                                  stockParam(*this, "IDTRATAVENC") != QLatin1String("N"));
        mnuVenc->setEnabled(tshVencimento->isEnabled());
    }
    // The list's cursor has not moved, so its scroll handler is called by hand for the current
    // row.
    if (listRows)
        cdsRomaEntradaAfterScroll();
    // Repeated after the scroll handler, so the error commands end disabled whatever it did to
    // them.
    sbtVisualizaErros->setEnabled(false);
    mnuVisualizaErros->setEnabled(false);
}

} // namespace est11000
