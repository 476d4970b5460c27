// The "Todos" / "Lista" / "Intervalo" choices of series, documents and
// products, and the multi-selections behind the list buttons. The chosen
// lists live on the maintenance screen (stSeries, stDocumentos,
// stProdutos); going back to "Todos" keeps them for a later "Lista".
#include "filter/filter_state.h"
#include "filter/frm_filtro_lanc_ent.h"

#include "entry/frm_entr_estoque.h"
#include "net/check_result.h"
#include "suite/picture.h"
#include "suite/search.h"
#include "suite/search_button.h"
#include "vcl/choice_controls.h"
#include "vcl/colors.h"
#include "vcl/edit.h"

namespace est11000 {

void TfrmFiltroLancEnt::rdgTodosClick() {
    btpSerie->setEnabled(!rdgTodos->isChecked());
}
void TfrmFiltroLancEnt::rdgListaClick() {
    btpSerie->setEnabled(rdgLista->isChecked());
}

void TfrmFiltroLancEnt::btpSerieClick() {
    qrySerieEntr.close();
    qrySerieEntr.setParam(QStringLiteral("P_SERIE"), QString()); // every series
    qrySerieEntr.open();
    lstSerieEntr.load(qrySerieEntr);
    est::PesquisaLista(&dtsSerieEntr, QStringLiteral("CDSERIEENTR"), msgPadrao.Msg(QStringLiteral("Serie")),
                       false, entrEstoque().stSeries);
}

void TfrmFiltroLancEnt::rbtDocTodosClick() {
    btpListaDoc->setEnabled(rbtDocLista->isChecked());
}
void TfrmFiltroLancEnt::rbtDocListaClick() {
    btpListaDoc->setEnabled(rbtDocLista->isChecked());
}

void TfrmFiltroLancEnt::btpListaDocClick() {
    TfrmEntrEstoque &f = entrEstoque();
    cdsNumDoc.setData(
        est::CheckResultServ(rdmEntrEstoque::GetNumeroDocumento(f.netEntrEstoque, filialLista()), true, 0));
    est::PesquisaLista(&dtsNumDoc, QStringLiteral("NRLANCTONF"), msgPadrao.Msg(QStringLiteral("NDoc")), false,
                       f.stDocumentos);
}

void TfrmFiltroLancEnt::atualizaProduto() {
    // From the current checks, whichever button was clicked.
    btpListaProduto->setEnabled(rbtListaProd->isChecked());
    const bool inter = rbtInterProd->isChecked();
    medProdIni->setEnabled(inter);
    medProdFin->setEnabled(inter);
    btpProdIni->setEnabled(inter);
    btpProdFin->setEnabled(inter);
    const QColor c = inter ? est::color::requiredField() : est::color::buttonFace();
    medProdIni->setColor(c);
    medProdFin->setColor(c);
}

void TfrmFiltroLancEnt::rbtProdTodosClick() {
    atualizaProduto();
}
void TfrmFiltroLancEnt::rbtListaProdClick() {
    atualizaProduto();
}
void TfrmFiltroLancEnt::rbtInterProdClick() {
    atualizaProduto();
}

void TfrmFiltroLancEnt::qryProdListaBeforeOpen() {
    // Only the products of the last level of the tree.
    if (qryProdLista.ExistParam(QStringLiteral("P_CDNVPRODUTO")) && filter::dbpProduto)
        qryProdLista.setParam(QStringLiteral("P_CDNVPRODUTO"), filter::dbpProduto->GetTtNiveis());
}

void TfrmFiltroLancEnt::btpListaProdutoClick() {
    qryProdLista.close();
    qryProdListaBeforeOpen();
    qryProdLista.open();
    lstProdLista.load(qryProdLista);
    est::PesquisaLista(&dtsProdLista, QStringLiteral("CDARVPROD"), msgPadrao.Msg(QStringLiteral("Produto")),
                       false, entrEstoque().stProdutos);
}

} // namespace est11000
