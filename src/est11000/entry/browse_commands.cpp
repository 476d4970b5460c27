// The search and refresh commands of the browsing screen.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "filter/filter_state.h"
#include "filter/frm_filtro_lanc_ent.h"
#include "server/remote_call.h"
#include "server/list_pages.h"
#include "server/remote_methods.h"
#include "shell/flag_scope.h"
#include "shell/module_state.h"

#include "net/check_result.h"
#include "suite/dialogs.h"
#include "suite/search.h"
#include "vcl/page_control.h"

#include <QScopeGuard>

namespace est11000 {

void TfrmEntrEstoque::sbtProcurarClick() {
    est::Procura(boFocusI ? cdsItensEst : boFocusV ? cdsContaPagar : cdsRomaEntrada);
}

void TfrmEntrEstoque::sbtVerificarClick() {
    FlagScope loading(boOpen);
    if (pgcPadrao->activePage() == tshFolhaDados) {
        // The list is asked for again with the criteria the filter shows.
        // Before the filter was first opened there are none: nothing to refresh.
        TfrmFiltroLancEnt *filtro = filter::frmFiltroLancEnt;
        if (!filtro)
            return;
        filtro->update();
        const rdmEntrEstoque::RomaEntradaRequest request = filtro->MontaFiltro();
        FlagScope requestRunning(filter::boGetData);
        est::ActiveShowAvi(filtro, est::aviFetch);
        const auto hide = qScopeGuard(&est::DeactiveShowAvi);
        LoadRomaEntrada(netEntrEstoque, request, cdsRomaEntrada, filtro->listProgress());
        return;
    }
    RemoteCall(netEntrEstoque, this, {this, est::aviFetch, msgPadrao.Msg(QStringLiteral("Get_Data"))},
               [this] { loadCurrentEntry(*this); });
    update();
}

} // namespace est11000
