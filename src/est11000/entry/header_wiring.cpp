// The header dataset's events and the header controls' handlers.
#include "entry/frm_entr_estoque.h"

#include "suite/search_button.h"
#include "vcl/db_date_edit.h"
#include "vcl/db_edit.h"
#include "vcl/panels.h"
#include "vcl/notebook.h"

namespace est11000 {

// Connects the header dataset's events and the header controls to the form's methods. For a party,
// the search button fills its list before the search and writes the pick afterwards; typing goes
// through partyChanged, and leaving the edit validates it. The handlers capture the form itself,
// so it must outlive their last call.
void TfrmEntrEstoque::wireHeaderHandlers() {
    // The dataset passes itself to its events, but the methods work on the form's own header, so
    // the argument is dropped.
    cdsLanctoEst.beforeInsert = [this](est::ClientDataSet &) { cdsLanctoEstBeforeInsert(); };
    cdsLanctoEst.afterInsert = [this](est::ClientDataSet &) { cdsLanctoEstAfterInsert(); };
    cdsLanctoEst.beforeEdit = [this](est::ClientDataSet &) { cdsLanctoEstBeforeEdit(); };
    cdsLanctoEst.beforeDelete = [this](est::ClientDataSet &) { cdsLanctoEstBeforeDelete(); };
    cdsLanctoEst.beforePost = [this](est::ClientDataSet &) { cdsLanctoEstBeforePost(); };

    // The party searches and edits.
    btpFornecedor->setListSource(&dtsFornecedor);
    btpFornecedor->setEmptyMessage(QStringLiteral("Não há fornecedor cadastrado."));
    btpFornecedor->BeforePesq = [this](est::TBtnPesquisa &b, bool &c) { btpFornecedorBeforePesq(b, c); };
    btpFornecedor->AfterPesq = [this](est::TBtnPesquisa &b) { btpFornecedorAfterPesq(b); };
    btpCliente->setListSource(&dtsCliente);
    btpCliente->setEmptyMessage(QStringLiteral("Não há cliente cadastrado."));
    btpCliente->BeforePesq = [this](est::TBtnPesquisa &b, bool &c) { btpClienteBeforePesq(b, c); };
    btpCliente->AfterPesq = [this](est::TBtnPesquisa &b) { btpClienteAfterPesq(b); };
    btpFiliEmit->setListSource(&dtsFiliEmit);
    btpFiliEmit->setEmptyMessage(QStringLiteral("Não há filial cadastrada."));
    btpFiliEmit->BeforePesq = [this](est::TBtnPesquisa &b, bool &c) { btpFiliEmitBeforePesq(b, c); };
    btpFiliEmit->AfterPesq = [this](est::TBtnPesquisa &b) { btpFiliEmitAfterPesq(b); };

    // A registration under its picture is shown whole.
    for (est::DbEdit *e : {dbeInscForn, dbeInscClie})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("99.999.999/9999-99")) + 16);
    // The field named here is the one cleared when the operator types another party; the flag
    // tells whether the description is enabled too.
    dbeInscForn->OnChange = [this] { partyChanged(dbeInscForn, "NMRAZSOCFORN", false); };
    dbeInscClie->OnChange = [this] { partyChanged(dbeInscClie, "NMRAZSOCCLIE", true); };
    dbeFiliEmit->OnChange = [this] { partyChanged(dbeFiliEmit, "NMFILIEMIT", true); };
    // Entering takes the picture off the registration and leaving puts it back, so the two
    // handlers belong together. The branch edit holds a plain code and needs no such entry step.
    dbeInscForn->OnEnter = [this] { registrationEnter(dbeInscForn); };
    dbeInscClie->OnEnter = [this] { registrationEnter(dbeInscClie); };
    dbeInscForn->OnExit = [this] { dbeInscFornExit(); };
    dbeInscClie->OnExit = [this] { dbeInscClieExit(); };
    dbeFiliEmit->OnExit = [this] { dbeFiliEmitExit(); };
    nbkFornecedor->OnEnter = [this] { nbkFornecedorEnter(); };
    nbkFornecedor->OnExit = [this] { nbkFornecedorExit(); };

    dbdEntrada->OnExit = [this] { dbdEntradaExit(); };
    dbdEmissao->OnExit = [this] { dbdEmissaoExit(); };
    dbeDoc->OnExit = [this] { dbeDocExit(); };
    dbeValorDoc->OnExit = [this] { dbeValorDocExit(); };
    // The panel's exit judges the document value as required, after the value's own exit has
    // judged it more loosely.
    Panel4->OnExit = [this] { Panel4Exit(); };
}

} // namespace est11000
