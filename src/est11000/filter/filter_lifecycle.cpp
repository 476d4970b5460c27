// The filter screen as a whole: opening, creation, showing, activation
// (which puts the last confirmed criteria back), closing, keys, reset and
// the default dates.
#include "filter/filter_entry.h"
#include "filter/filter_state.h"
#include "filter/frm_filtro_lanc_ent.h"

#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "net/check_result.h"
#include "shell/module_state.h"
#include "suite/consiste.h"
#include "suite/date_utils.h"
#include "suite/frm_padrao.h"
#include "suite/host_state.h"
#include "suite/picture.h"
#include "suite/search_button.h"
#include "vcl/choice_controls.h"
#include "vcl/date_edit.h"
#include "vcl/edit.h"
#include "vcl/event_guard.h"
#include "vcl/label.h"
#include "vcl/notebook.h"

#include <QGuiApplication>

namespace est11000 {

namespace filter {
TfrmFiltroLancEnt *frmFiltroLancEnt = nullptr;
bool boConfirma = false;
bool boGetData = false;
est::TDBPicture *dbpProduto = nullptr;
} // namespace filter

// Deleting null does nothing, so this may run when the filter was never opened. The next
// CriaFiltroLancEnt then builds a new screen.
void FreeFiltroLancEnt() {
    delete filter::frmFiltroLancEnt; // its destructor resets the variables
    filter::frmFiltroLancEnt = nullptr;
}

bool CriaFiltroLancEnt() {
    {
        // The hourglass covers the creation only: a modal dialog shows the normal cursor.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor puts the cursor back at the end of the block, also when creating the
        // screen throws.
        struct Restore {
            ~Restore() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        // The screen outlives each showing, because FormClose only hides it. Later calls therefore
        // reuse the same object, with its controls and its RecordFilter.
        if (!filter::frmFiltroLancEnt)
            filter::frmFiltroLancEnt = est::createDialog<TfrmFiltroLancEnt>();
    }
    filter::frmFiltroLancEnt->ShowModal();
    return filter::boConfirma;
}

// The filter reads its branch, lists and connections from the maintenance screen. Going through
// this accessor turns a missing screen into an error message instead of a null dereference.
TfrmEntrEstoque &TfrmFiltroLancEnt::entrEstoque() const {
    if (!frmEntrEstoque)
        throw est::Error(QStringLiteral("A tela de lançamentos de entrada não está aberta."));
    return *frmEntrEstoque;
}

// The branch as it stands in the editor. It feeds the warehouse and location look-ups and the
// processing date, while the server calls about rights and the latest movement take
// filialConsulta.
QString TfrmFiltroLancEnt::filialLista() const {
    return entrEstoque().medCdFilial->text();
}

// The branch of the row the maintenance screen's query stands on, or an empty text while that
// query is closed. It can differ from the editor's text, so the two are not interchangeable.
QString TfrmFiltroLancEnt::filialConsulta() const {
    const est::DialectQuery &q = entrEstoque().qryFilial;
    return q.isOpen() ? q.asString(QStringLiteral("CDFILIAL")) : QString();
}

QString TfrmFiltroLancEnt::productPicture() const {
    return est::DBPict(0);
}

// Gives 0 until FormCreate has built the picture. upperProductBound then has no length to fill and
// adds no "z".
int TfrmFiltroLancEnt::productCodeLength() const {
    if (!filter::dbpProduto)
        return 0;
    return filter::dbpProduto->TamAcNivel(QString::number(filter::dbpProduto->GetTtNiveis()));
}

void TfrmFiltroLancEnt::FormCreate() {
    est::TfrmRotiGeral::FormCreate();
    filter::boConfirma = false;
    // The default dates must be in the editors before the record copies them below. The first
    // activation writes the record back into the controls and would otherwise replace the
    // defaults.
    Atualiza_Datas();

    RecordFilter = TRecordFilter();
    RecordFilter.dtEntrIni = depEntrIni->GetDate();
    RecordFilter.dtEntrFim = depEntrFim->GetDate();
    RecordFilter.dtEmisIni = depEmisIni->GetDate();
    RecordFilter.dtEmisFim = depEmisFim->GetDate();

    cbbDestRem->setItemIndex(0);
    nbkFornecedor->setPageIndex(0);

    const QString picture = productPicture();
    // The picture is a module variable, so one left from before is released before it is replaced.
    delete filter::dbpProduto;
    filter::dbpProduto = new est::TDBPicture(picture);
    lstProdLista.cds.fieldByName(QStringLiteral("CDARVPROD")).setEditMask(picture);
    lstProduto.cds.fieldByName(QStringLiteral("CDARVPROD")).setEditMask(picture);
    medProdIni->setEditMask(picture);
    medProdFin->setEditMask(picture);
}

void TfrmFiltroLancEnt::Atualiza_Datas() {
    TfrmEntrEstoque &f = entrEstoque();
    // The result goes into a data set because the branch may have no movement yet; an empty answer
    // is handled below as no date.
    cdsMaxData.setData(
        est::CheckResultServ(rdmEntrEstoque::GetMaxData(f.netEntrEstoque, filialConsulta()), true, 0));
    QDateTime ultima = cdsMaxData.isEmpty()
                           ? QDateTime()
                           : cdsMaxData.fieldByName(QStringLiteral("DTENTRSAID")).asDateTime();
    if (!ultima.isValid())
        ultima = est::zeroDate();
    const QDateTime proc = est::DataProc(filialLista());
    // The end date is the later of the processing date and the latest movement. With processing on
    // the 10th and a last movement on the 12th it is the 12th; with a last movement on the 5th it
    // stays the 10th. The start date depends on the processing date alone.
    depEntrFim->SetDate(proc >= ultima ? proc : ultima);
    depEntrIni->SetDate(est::PriDiaMes(proc));
    depEmisIni->clear();
    depEmisFim->clear();
}

void TfrmFiltroLancEnt::FormShow() {
    est::TfrmRotiGeral::FormShow();
    // Asks the next FormActivate to put the last confirmed criteria back. The flag is raised once
    // for each showing, so later activations in the same showing keep what the operator has typed.
    m_restorePending = true;
    auto flag = [this](const char *name) { return stockParam(entrEstoque(), name) == QLatin1String("S"); };
    // Only "S" enables the controls; a parameter that reads as empty leaves them disabled.
    const bool almox = flag("IDUTILALMOX");
    lblAlmoxarifado->setEnabled(almox);
    medCdAlmoxarife->setEnabled(almox);
    btpAlmoxarife->setEnabled(almox);
    const bool local = flag("IDUTILLCESTQ");
    lblLocalizacao->setEnabled(local);
    medCdLocaliza->setEnabled(local);
    btpLocaliza->setEnabled(local);
    // A sending branch that no longer exists is reported, and the screen
    // still opens so that the operator can correct it.
    est::guarded([this] { Vd_Filial(); });
}

void TfrmFiltroLancEnt::FormActivate() {
    update();
    // While a list request runs, the method leaves before lowering m_restorePending, so a restore
    // still due is postponed and not lost.
    if (filter::boGetData || !m_restorePending)
        return;
    m_restorePending = false;
    const TRecordFilter &r = RecordFilter;
    TfrmEntrEstoque &f = entrEstoque();
    nbkFornecedor->setPageIndex(r.inDestRem);
    // A changed warehouse empties the location; each code goes in before its name.
    medCdAlmoxarife->setText(r.stCdAlmoxarife);
    medCdLocaliza->setText(r.stCdLocalEstoq);
    switch (r.inDestRem) {
    case 0:
        // The mask follows the recorded kind of registration and is set before the number, so that
        // the number is taken in under the right picture.
        medInscForn->setEditMask(est::PictPess(r.stIdTpIJur));
        medInscForn->setText(r.stNrInsJur);
        edtNmForn->setText(r.stNmDestRem);
        break;
    case 1:
        medInscClie->setEditMask(est::PictPess(r.stIdTpIJur));
        medInscClie->setText(r.stNrInsJur);
        edtNmCliente->setText(r.stNmDestRem);
        break;
    case 2:
        medFilial->setText(r.stCdFilial);
        edtNmFilial->setText(r.stNmFilial);
        break;
    default:
        break;
    }

    // The list mode is not recorded by itself. It follows from the other two: with boProdTodos and
    // boProdInter both false, the list is the choice.
    const bool prodLista = !r.boProdTodos && !r.boProdInter;
    rbtProdTodos->setChecked(r.boProdTodos);
    rbtListaProd->setChecked(prodLista);
    btpListaProduto->setEnabled(prodLista);
    // An empty recorded list is not copied, so the maintenance screen's own list then stays as it
    // is. The series and document lists below follow the same rule.
    if (!r.stListaProd.isEmpty())
        f.stProdutos = r.stListaProd;
    rbtInterProd->setChecked(r.boProdInter);
    for (QWidget *w : {static_cast<QWidget *>(btpProdIni), static_cast<QWidget *>(medProdIni),
                       static_cast<QWidget *>(btpProdFin), static_cast<QWidget *>(medProdFin)})
        w->setEnabled(r.boProdInter);
    if (!r.stProdIni.isEmpty())
        medProdIni->setText(r.stProdIni);
    if (!r.stProdFin.isEmpty())
        medProdFin->setText(r.stProdFin);

    cbbDestRem->setItemIndex(r.inDestRem);
    depEmisIni->SetDate(r.dtEmisIni);
    depEmisFim->SetDate(r.dtEmisFim);
    depEntrIni->SetDate(r.dtEntrIni);
    depEntrFim->SetDate(r.dtEntrFim);

    rdgTodos->setChecked(r.boSerieTodos);
    rdgLista->setChecked(!r.boSerieTodos);
    btpSerie->setEnabled(!r.boSerieTodos);
    if (!r.stListaSerie.isEmpty())
        f.stSeries = r.stListaSerie;

    rbtDocTodos->setChecked(r.boDocTodos);
    rbtDocLista->setChecked(!r.boDocTodos);
    btpListaDoc->setEnabled(!r.boDocTodos);
    if (!r.stListaDoc.isEmpty())
        f.stDocumentos = r.stListaDoc;
}

void TfrmFiltroLancEnt::FormClose(est::CloseAction &action) {
    // Only hidden: the controls keep the criteria for the refresh and the insert command.
    action = est::CloseAction::Hide;
}

void TfrmFiltroLancEnt::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift) {
    // While the party-kind list is open the key belongs to the list.
    if (cbbDestRem->droppedDown())
        return;
    est::TfrmRotiGeral::FormKeyDown(Key, Shift);
}

// The reset changes the controls and the maintenance screen's lists at once, but not RecordFilter.
// If the operator closes without confirming, the next opening restores the criteria of the last
// confirmation.
void TfrmFiltroLancEnt::sbtDesfazerClick() {
    TfrmEntrEstoque &f = entrEstoque();
    const QString undetermined = est::PictPess(QStringLiteral("I"));
    // The text is emptied before the mask changes, so the new mask never has to take in a number
    // typed under the old one.
    medInscClie->setText(QString());
    medInscClie->setEditMask(undetermined);
    medInscForn->setText(QString());
    medInscForn->setEditMask(undetermined);
    medFilial->setText(QString());
    cbbDestRem->setFocus(Qt::OtherFocusReason);
    cbbDestRem->setItemIndex(0);

    rdgTodos->setChecked(true);
    rdgLista->setChecked(false);
    btpSerie->setEnabled(false);
    f.stSeries.clear();

    rbtDocTodos->setChecked(true);
    rbtDocLista->setChecked(false);
    btpListaDoc->setEnabled(false);
    f.stDocumentos.clear();

    cbbDestRem->setItemIndex(0);
    nbkFornecedor->setPageIndex(0);

    rbtProdTodos->setChecked(true);
    rbtListaProd->setChecked(false);
    btpListaProduto->setEnabled(false);
    f.stProdutos.clear();
    rbtInterProd->setChecked(false);
    const QString picture = productPicture();
    for (est::MaskEdit *e : {medProdIni, medProdFin}) {
        e->setEnabled(false);
        e->setText(QString());
        e->setEditMask(picture);
    }
    btpProdIni->setEnabled(false);
    btpProdFin->setEnabled(false);

    // The dates are asked for again, so a movement entered since the screen was created can move
    // the end date.
    Atualiza_Datas();
}

} // namespace est11000
