// The filter's confirmation: every criterion checked, the entry list
// fetched into the maintenance screen, the screen put into browsing, the
// criteria kept in the record, the filter hidden.
#include "filter/filter_arguments.h"
#include "filter/filter_state.h"
#include "filter/frm_filtro_lanc_ent.h"

#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "server/list_pages.h"
#include "shell/flag_scope.h"
#include "shell/module_state.h"
#include "suite/consiste.h"
#include "suite/dialogs.h"
#include "vcl/choice_controls.h"
#include "vcl/date_edit.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/menus.h"
#include "vcl/page_control.h"

#include <QLocale>
#include <QScopeGuard>

namespace est11000 {

namespace {

// Never returns, and the callers count on it by writing no else or return after it. The focus is
// set first because nothing after the throw would run.
[[noreturn]] void refuseAt(QWidget *control, const est::TMessages &msg, const char *key) {
    control->setFocus(Qt::OtherFocusReason);
    est::MensErroAbort(msg.Msg(QString::fromLatin1(key)));
}

// A filled date editor must hold a date; the failure keeps the focus there.
void checkDate(est::DateEditPlus *e) {
    // Catches everything, so the focus comes back whatever the check throws, and the exception
    // still stops the confirmation.
    try {
        e->CheckValidDate();
    } catch (...) {
        e->setFocus(Qt::OtherFocusReason);
        throw;
    }
}

} // namespace

// The callback keeps a pointer to this form and must not outlive it. Counts are always grouped the
// Brazilian way, whatever the system's locale: 12345 shows as 12.345.
std::function<void(qint64, qint64)> TfrmFiltroLancEnt::listProgress() {
    return [this](qint64 loaded, qint64 total) {
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        est::ActiveShowAvi(this, est::aviFetch,
                           msgPadrao.Msg(QStringLiteral("Get_Lista"), {br.toString(loaded), br.toString(total)}));
    };
}

// Only reads the controls and checks nothing, so a confirmation must run its checks first. The
// series, document and product lists come from the maintenance screen, which holds them.
rdmEntrEstoque::RomaEntradaRequest TfrmFiltroLancEnt::MontaFiltro() const {
    const TfrmEntrEstoque &f = entrEstoque();
    FilterSelection s;
    s.cdFilial = f.medCdFilial->text();
    s.destRem = cbbDestRem->itemIndex();
    s.inscForn = medInscForn->text();
    s.inscClie = medInscClie->text();
    s.filial = medFilial->text();
    s.serieLista = rdgLista->isChecked();
    s.series = f.stSeries;
    s.entrIni = depEntrIni->GetDate();
    s.entrFim = depEntrFim->GetDate();
    s.emisIni = depEmisIni->GetDate();
    s.emisFim = depEmisFim->GetDate();
    // Passed as a flag of its own because GetDate gives a zero date, not an empty value, for an
    // editor without a date.
    s.emisIniVazia = depEmisIni->isEmpty();
    s.almoxarife = medCdAlmoxarife->text();
    s.localEstoq = medCdLocaliza->text();
    s.docLista = rbtDocLista->isChecked();
    s.documentos = f.stDocumentos;
    s.prodLista = rbtListaProd->isChecked();
    s.prodInter = rbtInterProd->isChecked();
    s.prodIni = medProdIni->text();
    s.prodFin = medProdFin->text();
    s.produtos = f.stProdutos;
    // Needed to widen a final group code: with a full length of 6, a final code of 12 becomes
    // 12zzzz and takes in the products below it.
    s.tamanhoProduto = productCodeLength();
    return buildRomaEntradaRequest(s);
}

// The entry period is mandatory. The issue period may be left out, but only as a whole. Each date
// is checked for validity before it is compared.
void TfrmFiltroLancEnt::Vd_Datas() {
    if (depEntrIni->isEmpty())
        refuseAt(depEntrIni, msgPadrao, "DtEntrini_inf");
    checkDate(depEntrIni);
    if (depEntrFim->isEmpty())
        refuseAt(depEntrFim, msgPadrao, "DtEntrfim_inf");
    checkDate(depEntrFim);
    // Only a reversed period is refused; equal ends pass.
    if (depEntrFim->GetDate() < depEntrIni->GetDate())
        refuseAt(depEntrIni, msgPadrao, "DtEntr_inv");
    if (!depEmisIni->isEmpty())
        checkDate(depEmisIni);
    if (!depEmisFim->isEmpty())
        checkDate(depEmisFim);
    // Half a period is refused at its empty end: with only the final issue date filled, the focus
    // goes to the initial one.
    if (depEmisIni->isEmpty() && !depEmisFim->isEmpty())
        refuseAt(depEmisIni, msgPadrao, "DtEmisini_inf");
    if (depEmisFim->isEmpty() && !depEmisIni->isEmpty())
        refuseAt(depEmisFim, msgPadrao, "DtEmisfim_inf");
    if (!depEmisIni->isEmpty() && !depEmisFim->isEmpty() && depEmisFim->GetDate() < depEmisIni->GetDate())
        refuseAt(depEmisIni, msgPadrao, "DtEmis_inv");
}

void TfrmFiltroLancEnt::sbtConfirmaClick() {
    // Set before the checks, so a confirmation that is then refused counts as pressed too.
    filter::boConfirma = true;
    TfrmEntrEstoque &f = entrEstoque();

    // Only the party kind chosen is checked; with "all" chosen there is no party to check.
    switch (cbbDestRem->itemIndex()) {
    case 0:
        Vd_Fornecedor();
        break;
    case 1:
        Vd_Cliente();
        break;
    case 2:
        Vd_Filial();
        break;
    default:
        break;
    }
    Vd_Almoxarife();
    Vd_Localizacao();
    const bool usaLocal = stockParam(f, "IDUTILLCESTQ") == QLatin1String("S");
    // A location is demanded only when the branch works with locations and a warehouse was typed.
    // Without loaded parameters the text is empty, not "S", and nothing is demanded.
    if (usaLocal && !est::EmptyString(medCdAlmoxarife->text()) && est::EmptyString(medCdLocaliza->text()))
        refuseAt(medCdLocaliza, msgPadrao, "Local_In");
    // These checks refuse by throwing, so a rejected criterion ends the click before any list is
    // requested.
    Vd_Produto();
    Vd_Datas();
    Vd_Serie();
    Vd_Documento();

    // The maintenance screen waits for the list with its commands off.
    f.update();
    f.pgcPadrao->setEnabled(true);
    f.mnuFolhaDados->setEnabled(true);
    f.HabilitaPan(false);
    // The menu items copy the state of their buttons, so these lines must follow HabilitaPan,
    // which sets the buttons.
    f.mnuIncluir->setEnabled(f.sbtIncluir->isEnabled());
    f.mnuAlterar->setEnabled(f.sbtAlterar->isEnabled());
    f.mnuExcluir->setEnabled(f.sbtExcluir->isEnabled());
    f.mnuVerificar->setEnabled(f.sbtVerificar->isEnabled());
    f.mnuOrdenar->setEnabled(f.sbtOrdenar->isEnabled());
    f.mnuCancelar->setEnabled(f.sbtCancelar->isEnabled());
    f.mnuConfirmar->setEnabled(f.sbtConfirmar->isEnabled());

    const rdmEntrEstoque::RomaEntradaRequest request = MontaFiltro();
    {
        FlagScope requestRunning(filter::boGetData);
        est::ActiveShowAvi(this, est::aviFetch);
        // Takes the animation down when the block ends, also when the fetch throws. Being declared
        // last, it runs before the flag scope ends.
        const auto hide = qScopeGuard(&est::DeactiveShowAvi);
        // Fills the maintenance screen's list; the callback renews the animation's text with the
        // rows loaded so far.
        LoadRomaEntrada(f.netEntrEstoque, request, f.cdsRomaEntrada, listProgress());
    }

    const bool naoVazia = !f.cdsRomaEntrada.isEmpty();
    f.mnuFormulario->setEnabled(naoVazia);
    f.mnuFolhaDados->setEnabled(naoVazia);
    f.tshFormulario->setEnabled(naoVazia);
    f.tshFolhaDados->setEnabled(naoVazia);
    f.mnuFolhaDados->setCheckedMark(true);
    // Parameters not loaded read as empty, as everywhere else on the screen.
    const bool usaVenc = stockParam(f, "IDTRATAVENC") != QLatin1String("N");
    // The instalment page needs rows and a parameter other than "N", so an unloaded, empty
    // parameter leaves it available.
    f.tshVencimento->setEnabled(naoVazia && usaVenc);
    f.mnuVenc->setEnabled(f.tshVencimento->isEnabled());
    if (!naoVazia) {
        // The sheet was just disabled for want of rows. It is enabled only for the switch to it
        // and then disabled again, and the focus goes to the page control because a disabled sheet
        // cannot hold it.
        f.tshFolhaDados->setEnabled(true);
        f.pgcPadrao->setActivePage(f.tshFolhaDados);
        f.tshFolhaDados->setEnabled(false);
        f.pgcPadrao->setFocus(Qt::OtherFocusReason);
        f.pgcPadraoChange();
    } else {
        f.pgcPadrao->setActivePage(f.tshFolhaDados);
        // HabilitaPan switched the commands off for the wait; with rows to work on, searching and
        // refreshing come back, and their menu items after them.
        f.sbtProcurar->setEnabled(true);
        f.sbtVerificar->setEnabled(true);
        f.mnuProcurar->setEnabled(f.sbtProcurar->isEnabled());
        f.mnuVerificar->setEnabled(f.sbtVerificar->isEnabled());
    }

    boDtEstoq = true;
    f.qrySerieEntr.open();
    // Called directly, for an empty list as well, so the screen follows the new list without
    // waiting for the operator to move in it.
    f.cdsRomaEntradaAfterScroll();

    // Stored only after the fetch: if that throws, the record keeps the criteria of the last list
    // that arrived.
    storeRecord();
    // Including an entry needs no rows, so it is allowed again even after an empty result.
    f.sbtIncluir->setEnabled(true);
    f.mnuIncluir->setEnabled(true);
    Close();
}

void TfrmFiltroLancEnt::storeRecord() {
    const TfrmEntrEstoque &f = entrEstoque();
    TRecordFilter &r = RecordFilter;
    r.inDestRem = cbbDestRem->itemIndex();
    r.stCdAlmoxarife = medCdAlmoxarife->text();
    r.stCdLocalEstoq = medCdLocaliza->text();
    // Each case fills only the fields of its own party kind, and the others may still hold values
    // from an earlier confirmation. Read them according to inDestRem; only the default case clears
    // them all.
    switch (r.inDestRem) {
    case 0:
        // The kind comes from the supplier query; when that was never opened there is none, and
        // the text is stored empty.
        r.stIdTpIJur =
            qryFornecedor.isOpen() ? qryFornecedor.asString(QStringLiteral("IDTPIJURFORN")) : QString();
        r.stNrInsJur = medInscForn->text();
        r.stNmDestRem = edtNmForn->text();
        break;
    case 1:
        r.stIdTpIJur = qryCliente.isOpen() ? qryCliente.asString(QStringLiteral("IDTPIJURCLIE")) : QString();
        r.stNrInsJur = medInscClie->text();
        r.stNmDestRem = edtNmCliente->text();
        break;
    case 2:
        // For a branch the registration comes from the query, as the edit holds only the branch
        // code.
        r.stNrInsJur = qryFilial.isOpen() ? qryFilial.asString(QStringLiteral("NRINSJURFILI")) : QString();
        r.stCdFilial = medFilial->text();
        r.stNmFilial = edtNmFilial->text();
        break;
    default:
        r.stIdTpIJur.clear();
        r.stNrInsJur.clear();
        r.stNmDestRem.clear();
        r.stCdFilial.clear();
        r.stNmFilial.clear();
        break;
    }
    r.stListaSerie = f.stSeries;
    r.stListaDoc = f.stDocumentos;
    r.stListaProd = f.stProdutos;
    // The list choice has no flag of its own here: it shows as both flags false.
    r.boProdTodos = rbtProdTodos->isChecked();
    r.boProdInter = rbtInterProd->isChecked();
    r.stProdIni = medProdIni->text();
    r.stProdFin = medProdFin->text();
    r.dtEntrIni = depEntrIni->GetDate();
    r.dtEntrFim = depEntrFim->GetDate();
    // An issue period left out is stored as zero dates.
    r.dtEmisIni = depEmisIni->GetDate();
    r.dtEmisFim = depEmisFim->GetDate();
    r.boSerieTodos = rdgTodos->isChecked();
    r.boDocTodos = rbtDocTodos->isChecked();
}

} // namespace est11000
