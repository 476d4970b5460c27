// Field-level behaviour of the filter: change, enter and exit handlers, the
// look-ups behind the codes, the operator's rights to warehouses and
// locations, the search buttons, and the checks the confirmation runs.
#include "filter/filter_arguments.h"
#include "filter/filter_state.h"
#include "filter/frm_filtro_lanc_ent.h"

#include "entry/frm_entr_estoque.h"
#include "suite/consiste.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "suite/search_button.h"
#include "vcl/choice_controls.h"
#include "vcl/date_edit.h"
#include "vcl/edit.h"
#include "vcl/notebook.h"

namespace est11000 {

namespace {

// Runs a check; when it fails in any way, the control gets the focus back
// before the failure goes on.
template <class F> void focusOnFailure(QWidget *control, F &&check) {
    // Refusals and failing queries alike arrive here as exceptions, so one handler serves both.
    try {
        check();
    } catch (...) {
        // A check can run while its control cannot take the focus. FormShow, for instance, calls
        // Vd_Filial whichever party page is on view.
        if (control->isEnabled() && control->isVisible())
            control->setFocus(Qt::OtherFocusReason);
        throw;
    }
}

// Shows the catalogue text and ends the operation.
[[noreturn]] void refuse(const est::TMessages &msg, const char *key) {
    est::MensErroAbort(msg.Msg(QString::fromLatin1(key)));
}

} // namespace

// ---- Party kind ------------------------------------------------------------

void TfrmFiltroLancEnt::cbbDestRemChange() {
    // All three are emptied, so a value typed for the previous kind does not come back when the
    // operator returns to it.
    medInscForn->setText(QString());
    medInscClie->setText(QString());
    medFilial->setText(QString());
    // The page number is the kind's index, so the notebook's pages must stay in the order of the
    // list.
    nbkFornecedor->setPageIndex(cbbDestRem->itemIndex());
}

// ---- Supplier and customer registrations -----------------------------------

void TfrmFiltroLancEnt::enterInscricao(est::MaskEdit *edit, void (TfrmFiltroLancEnt::*change)()) {
    // The mask change must not empty the name shown.
    edit->OnChange = nullptr;
    edit->setEditMask(est::PictPess(QStringLiteral("I")));
    edit->setMaxLength(20);
    // The handler comes in as a member pointer, which lets the supplier and the customer share
    // this routine while each clears its own name.
    edit->OnChange = [this, change] { (this->*change)(); };
}

// Shared by the supplier and the customer, on leaving the field and again on confirming. A blank
// registration is accepted and leaves the query untouched. On success the query stays open on the
// row found, where storeRecord reads the kind of registration.
void TfrmFiltroLancEnt::validaInscricao(est::MaskEdit *edit, est::Edit *name, est::DialectQuery &query,
                                        const QString &param, const QString &nameColumn,
                                        const QString &missingKey) {
    if (est::EmptyString(edit->text()))
        return;
    focusOnFailure(edit, [&] {
        QString number = edit->text();
        // The kind found for the number selects the mask, and the mask goes in before the number.
        // Writing the number can fire the change handler that clears the name, which is why the
        // name is filled last.
        const QString kind = est::Ajusta_Inscricao(number);
        edit->setEditMask(est::PictPess(kind));
        edit->setText(number);
        query.close();
        // The parameter is read back from the editor, so the look-up uses exactly the text that
        // MontaFiltro will send.
        query.setParam(param, edit->text());
        query.open();
        if (query.isEmpty())
            est::MensErroAbort(msgPadrao.Msg(missingKey));
        name->setText(query.asString(nameColumn));
    });
}

void TfrmFiltroLancEnt::medInscFornEnter() {
    enterInscricao(medInscForn, &TfrmFiltroLancEnt::medInscFornChange);
}
void TfrmFiltroLancEnt::medInscFornChange() {
    edtNmForn->clear();
}
void TfrmFiltroLancEnt::medInscFornExit() {
    Vd_Fornecedor();
}

void TfrmFiltroLancEnt::Vd_Fornecedor() {
    validaInscricao(medInscForn, edtNmForn, qryFornecedor, QStringLiteral("P_NRINSJURFORN"),
                    QStringLiteral("NMRAZSOCFORN"), QStringLiteral("Forn_cad"));
}

void TfrmFiltroLancEnt::medInscClieEnter() {
    enterInscricao(medInscClie, &TfrmFiltroLancEnt::medInscClieChange);
}
void TfrmFiltroLancEnt::medInscClieChange() {
    edtNmCliente->clear();
}
void TfrmFiltroLancEnt::medInscClieExit() {
    Vd_Cliente();
}

void TfrmFiltroLancEnt::Vd_Cliente() {
    validaInscricao(medInscClie, edtNmCliente, qryCliente, QStringLiteral("P_NRINSJURCLIE"),
                    QStringLiteral("NMRAZSOCCLIE"), QStringLiteral("Clie_cad"));
}

// ---- Sending branch --------------------------------------------------------

void TfrmFiltroLancEnt::medFilialChange() {
    edtNmFilial->clear();
}
void TfrmFiltroLancEnt::medFilialExit() {
    Vd_Filial();
}

// Runs on leaving the field, on confirming and at each showing of the filter. A blank code passes,
// since it stands for every branch in the request.
void TfrmFiltroLancEnt::Vd_Filial() {
    if (est::EmptyString(medFilial->text()))
        return;
    focusOnFailure(medFilial, [&] {
        // The adjusted code is written back before the look-up, so that the editor, the query and
        // the later request hold the same text. The name follows, because a changed code clears
        // it.
        medFilial->setText(est::Ajusta(medFilial->text(), 4));
        qryFilial.close();
        qryFilial.setParam(QStringLiteral("P_CDFILIAL"), medFilial->text());
        qryFilial.open();
        if (!qryFilial.isEmpty()) {
            edtNmFilial->setText(qryFilial.asString(QStringLiteral("NMFILIAL")));
            // Leaves only the lambda; everything after this point is the path of a branch not
            // found.
            return;
        }
        // The suite's own check is asked, but its answer (and its refusal
        // text) is not used: the operator reads the filter's catalogue text.
        if (!est::ModuFili())
            est::ValidaFilial(medFilial->text(), false);
        refuse(msgPadrao, "Filial_Cad");
    });
}

// ---- Warehouse and location -------------------------------------------------

void TfrmFiltroLancEnt::medCdAlmoxarifeChange() {
    // A location belongs to its warehouse.
    edtNmAlmoxarife->clear();
    // Code that fills the warehouse passes through here too. The restore and the search button
    // must therefore write the warehouse first and the location or name afterwards, or these lines
    // would wipe them.
    medCdLocaliza->setText(QString());
    edtNmLocaliza->clear();
}

void TfrmFiltroLancEnt::medCdAlmoxarifeExit() {
    Vd_Almoxarife();
}

// Checks first that the warehouse exists in the branch, then the operator's right to it. The query
// stays open on its row, which Vd_Localizacao uses later.
void TfrmFiltroLancEnt::Vd_Almoxarife() {
    if (est::EmptyString(medCdAlmoxarife->text()))
        return;
    focusOnFailure(medCdAlmoxarife, [&] {
        qryAlmoxarifado.close();
        qryAlmoxarifado.setParam(QStringLiteral("P_CDFILIAL"), filialLista());
        qryAlmoxarifado.setParam(QStringLiteral("P_CDALMOXARIFE"), medCdAlmoxarife->text());
        qryAlmoxarifado.open();
        if (qryAlmoxarifado.isEmpty())
            refuse(msgPadrao, "Almox_Cad");
        edtNmAlmoxarife->setText(qryAlmoxarifado.asString(QStringLiteral("DSALMOXARIFE")));
        // A true answer means refusal. The code is taken from the row found and not from the typed
        // text.
        if (rdmEstoque::GetAlmoxOper(entrEstoque().netEstoque, filialConsulta(), est::Operador(),
                                     qryAlmoxarifado.asString(QStringLiteral("CDALMOXARIFE"))))
            refuse(msgPadrao, "Almox_Op");
    });
}

void TfrmFiltroLancEnt::medCdLocalizaChange() {
    edtNmLocaliza->clear();
}
void TfrmFiltroLancEnt::medCdLocalizaExit() {
    Vd_Localizacao();
}

// A location is identified by branch, warehouse and its own code together, so the same location
// code under another warehouse is not found.
void TfrmFiltroLancEnt::Vd_Localizacao() {
    if (est::EmptyString(medCdLocaliza->text()))
        return;
    focusOnFailure(medCdLocaliza, [&] {
        qryLocalizacao.close();
        qryLocalizacao.setParam(QStringLiteral("P_CDFILIAL"), filialLista());
        qryLocalizacao.setParam(QStringLiteral("P_CDALMOXARIFE"), medCdAlmoxarife->text());
        qryLocalizacao.setParam(QStringLiteral("P_CDLOCALESTOQ"), medCdLocaliza->text());
        qryLocalizacao.open();
        if (qryLocalizacao.isEmpty())
            refuse(msgPadrao, "Local_Cad");
        edtNmLocaliza->setText(qryLocalizacao.asString(QStringLiteral("DSLOCALESTOQ")));
        // The warehouse of the last warehouse look-up; the typed code when
        // there was none in this opening (the warehouse came back by restore).
        const QString almox = qryAlmoxarifado.isOpen() && !qryAlmoxarifado.isEmpty()
                                  ? qryAlmoxarifado.asString(QStringLiteral("CDALMOXARIFE"))
                                  : medCdAlmoxarife->text();
        // As with the warehouse, a true answer refuses the operator.
        if (rdmEstoque::GetLocalOper(entrEstoque().netEstoque, filialConsulta(), est::Operador(), almox,
                                     qryLocalizacao.asString(QStringLiteral("CDLOCALESTOQ"))))
            refuse(msgPadrao, "Local_Op");
    });
}

// ---- Dates -------------------------------------------------------------------

void TfrmFiltroLancEnt::depEntrIniExit() {
    // The exit handlers check one date at a time. Missing ends and reversed intervals are left to
    // Vd_Datas, since the operator may still be filling in the other date.
    depEntrIni->CheckValidDate();
}
void TfrmFiltroLancEnt::depEntrFimExit() {
    depEntrFim->CheckValidDate();
}
void TfrmFiltroLancEnt::depEmisIniExit() {
    depEmisIni->CheckValidDate();
}
void TfrmFiltroLancEnt::depEmisFimExit() {
    depEmisFim->CheckValidDate();
}

// ---- Products ----------------------------------------------------------------

bool TfrmFiltroLancEnt::produtoExiste(const QString &code) {
    // Uses a query of its own, so checking a code does not disturb qryProduto, which feeds the
    // search list. It is closed first so that opening it runs again with the new code.
    qryValidProd.close();
    qryValidProd.setParam(QStringLiteral("P_CDPRODUTO"), code);
    qryValidProd.open();
    return !qryValidProd.isEmpty();
}

// Expects a filled editor, as its callers test for blank text first. The focus moves before the
// refusal, because refuse does not return.
void TfrmFiltroLancEnt::validaProdutoCampo(est::MaskEdit *edit) {
    if (!produtoExiste(edit->text())) {
        edit->setFocus(Qt::OtherFocusReason);
        refuse(msgPadrao, "Prod_Cad");
    }
}

void TfrmFiltroLancEnt::medProdIniExit() {
    // Leaving the field blank is allowed here; only the confirmation, with the interval chosen,
    // insists on both ends.
    if (!est::EmptyString(medProdIni->text()))
        validaProdutoCampo(medProdIni);
}

void TfrmFiltroLancEnt::medProdFinExit() {
    if (!est::EmptyString(medProdFin->text()))
        validaProdutoCampo(medProdFin);
}

// Follows the three product modes: a list must hold something, "all" needs no check, and an
// interval needs two existing codes in order. The interval ends are checked from first to last, so
// the focus lands on the first one that fails.
void TfrmFiltroLancEnt::Vd_Produto() {
    if (rbtListaProd->isChecked()) {
        // Without this, the request would carry neither product codes nor the "all" flag.
        if (entrEstoque().stProdutos.isEmpty())
            refuse(msgPadrao, "Prod_Inf");
        return;
    }
    if (!rbtInterProd->isChecked())
        return;
    if (est::EmptyString(medProdIni->text())) {
        medProdIni->setFocus(Qt::OtherFocusReason);
        refuse(msgPadrao, "Prod_Ini_Inf");
    }
    validaProdutoCampo(medProdIni);
    if (est::EmptyString(medProdFin->text())) {
        medProdFin->setFocus(Qt::OtherFocusReason);
        refuse(msgPadrao, "Prod_Fin_Inf");
    }
    validaProdutoCampo(medProdFin);
    // Compared by character code, as the server compares the codes.
    if (QString::compare(medProdIni->text(), upperProductBound(medProdFin->text(), productCodeLength()),
                         Qt::CaseSensitive) > 0) {
        // The start is compared with the filled-up end. With a full length of 6, an end of "01"
        // becomes "01zzzz": a start of "0105" passes, although it is greater than plain "01",
        // while a start of "02" is refused.
        medProdIni->setFocus(Qt::OtherFocusReason);
        refuse(msgPadrao, "Prod_Ini_Fin");
    }
}

void TfrmFiltroLancEnt::Vd_Serie() {
    // The list is held by the maintenance screen. Left empty in list mode, it would send neither
    // series nor the "all" flag.
    if (rdgLista->isChecked() && entrEstoque().stSeries.isEmpty()) {
        rdgLista->setFocus(Qt::OtherFocusReason);
        refuse(msgPadrao, "Serie_inf");
    }
}

void TfrmFiltroLancEnt::Vd_Documento() {
    // The same rule as for the series: list mode needs at least one document.
    if (rbtDocLista->isChecked() && entrEstoque().stDocumentos.isEmpty())
        refuse(msgPadrao, "Doc_Inf");
}

// ---- Search buttons ----------------------------------------------------------

void TfrmFiltroLancEnt::wireSearchHandlers() {
    // Each search lists every row (null parameter) and copies the pick back.
    btpFornecedor->BeforePesq = [this](est::TBtnPesquisa &, bool &) {
        qryFornecedor.close();
        qryFornecedor.setParam(QStringLiteral("P_NRINSJURFORN"), QVariant());
        qryFornecedor.open();
        lstFornecedor.load(qryFornecedor);
    };
    btpFornecedor->AfterPesq = [this](est::TBtnPesquisa &) {
        const est::ClientDataSet &c = lstFornecedor.cds;
        // After the search the query holds every supplier, so it is moved to the picked row.
        // storeRecord reads the kind of registration from the current row and would otherwise keep
        // another supplier's kind.
        qryFornecedor.locate(QStringLiteral("NRINSJURFORN"),
                             c.fieldByName(QStringLiteral("NRINSJURFORN")).value());
        // Mask, number, name: the number needs the mask of its own kind, and changing it clears
        // the name.
        medInscForn->setEditMask(est::PictPess(c.fieldByName(QStringLiteral("IDTPIJURFORN")).asString()));
        medInscForn->setText(c.fieldByName(QStringLiteral("NRINSJURFORN")).asString());
        edtNmForn->setText(c.fieldByName(QStringLiteral("NMRAZSOCFORN")).asString());
    };
    btpCliente->BeforePesq = [this](est::TBtnPesquisa &, bool &) {
        qryCliente.close();
        qryCliente.setParam(QStringLiteral("P_NRINSJURCLIE"), QVariant());
        qryCliente.open();
        lstCliente.load(qryCliente);
    };
    btpCliente->AfterPesq = [this](est::TBtnPesquisa &) {
        const est::ClientDataSet &c = lstCliente.cds;
        // Moved to the pick for the same reason as the supplier query: storeRecord reads the kind
        // from it.
        qryCliente.locate(QStringLiteral("NRINSJURCLIE"),
                          c.fieldByName(QStringLiteral("NRINSJURCLIE")).value());
        medInscClie->setEditMask(est::PictPess(c.fieldByName(QStringLiteral("IDTPIJURCLIE")).asString()));
        medInscClie->setText(c.fieldByName(QStringLiteral("NRINSJURCLIE")).asString());
        edtNmCliente->setText(c.fieldByName(QStringLiteral("NMRAZSOCCLIE")).asString());
    };
    // The registration numbers show with the picture of their own row's kind.
    auto registration = [](const char *kindColumn) {
        // The column name is captured as a copy, because the handler stays attached to the field
        // after this method has returned.
        return [kind = QString::fromLatin1(kindColumn)](est::Field &f, QString &text, bool) {
            const QString number = f.asString();
            // A blank number shows as blank, and not as the punctuation of an empty mask.
            text =
                number.isEmpty()
                    ? QString()
                    : est::FormatMaskText(est::PictPess(f.dataSet()->fieldByName(kind).asString()), number);
        };
    };
    lstFornecedor.cds.fieldByName(QStringLiteral("NRINSJURFORN")).onGetText = registration("IDTPIJURFORN");
    lstCliente.cds.fieldByName(QStringLiteral("NRINSJURCLIE")).onGetText = registration("IDTPIJURCLIE");

    btpFilial->BeforePesq = [this](est::TBtnPesquisa &, bool &) {
        qryFilial.close();
        qryFilial.setParam(QStringLiteral("P_CDFILIAL"), QVariant());
        qryFilial.open();
        lstFilial.load(qryFilial);
    };
    btpFilial->AfterPesq = [this](est::TBtnPesquisa &) {
        const est::ClientDataSet &c = lstFilial.cds;
        // storeRecord takes the branch's registration from this query, so its current row has to
        // be the picked one.
        qryFilial.locate(QStringLiteral("CDFILIAL"), c.fieldByName(QStringLiteral("CDFILIAL")).value());
        medFilial->setText(c.fieldByName(QStringLiteral("CDFILIAL")).asString());
        edtNmFilial->setText(c.fieldByName(QStringLiteral("NMFILIAL")).asString());
    };

    btpAlmoxarife->BeforePesq = [this](est::TBtnPesquisa &, bool &) {
        qryAlmoxarifado.close();
        // The null code lists every warehouse, but still only those of the maintenance screen's
        // branch.
        qryAlmoxarifado.setParam(QStringLiteral("P_CDFILIAL"), filialLista());
        qryAlmoxarifado.setParam(QStringLiteral("P_CDALMOXARIFE"), QVariant());
        qryAlmoxarifado.open();
        lstAlmoxarifado.load(qryAlmoxarifado);
    };
    btpAlmoxarife->AfterPesq = [this](est::TBtnPesquisa &) {
        const est::ClientDataSet &c = lstAlmoxarifado.cds;
        // Vd_Localizacao takes the warehouse from this query's current row when it checks the
        // operator's right. Left on another row, it would ask about the wrong warehouse.
        qryAlmoxarifado.locate(QStringLiteral("CDALMOXARIFE"),
                               c.fieldByName(QStringLiteral("CDALMOXARIFE")).value());
        // Writing the code empties the location and both names through medCdAlmoxarifeChange, so
        // the name is filled afterwards.
        medCdAlmoxarife->setText(c.fieldByName(QStringLiteral("CDALMOXARIFE")).asString());
        edtNmAlmoxarife->setText(c.fieldByName(QStringLiteral("DSALMOXARIFE")).asString());
    };

    btpLocaliza->BeforePesq = [this](est::TBtnPesquisa &, bool &) {
        qryLocalizacao.close();
        qryLocalizacao.setParam(QStringLiteral("P_CDFILIAL"), filialLista());
        // Offers only the locations of the warehouse now in the editor, matching the key that
        // Vd_Localizacao checks.
        qryLocalizacao.setParam(QStringLiteral("P_CDALMOXARIFE"), medCdAlmoxarife->text());
        qryLocalizacao.setParam(QStringLiteral("P_CDLOCALESTOQ"), QVariant());
        qryLocalizacao.open();
        lstLocalizacao.load(qryLocalizacao);
    };
    btpLocaliza->AfterPesq = [this](est::TBtnPesquisa &) {
        const est::ClientDataSet &c = lstLocalizacao.cds;
        qryLocalizacao.locate(QStringLiteral("CDLOCALESTOQ"),
                              c.fieldByName(QStringLiteral("CDLOCALESTOQ")).value());
        medCdLocaliza->setText(c.fieldByName(QStringLiteral("CDLOCALESTOQ")).asString());
        edtNmLocaliza->setText(c.fieldByName(QStringLiteral("DSLOCALESTOQ")).asString());
    };

    // Both ends of the interval share this handler and the list it loads, so each AfterPesq below
    // must copy the pick before the other button searches again.
    auto produtoBefore = [this](est::TBtnPesquisa &, bool &) {
        qryProduto.close();
        qryProduto.open();
        lstProduto.load(qryProduto);
        lstProduto.cds.fieldByName(QStringLiteral("CDARVPROD")).setEditMask(productPicture());
    };
    btpProdIni->BeforePesq = produtoBefore;
    btpProdFin->BeforePesq = produtoBefore;
    btpProdIni->AfterPesq = [this](est::TBtnPesquisa &) {
        // Only the code is copied, as the interval shows no product name. Whether the ends are in
        // order is checked on confirming.
        medProdIni->setText(lstProduto.cds.fieldByName(QStringLiteral("CDARVPROD")).asString());
    };
    btpProdFin->AfterPesq = [this](est::TBtnPesquisa &) {
        medProdFin->setText(lstProduto.cds.fieldByName(QStringLiteral("CDARVPROD")).asString());
    };
}

} // namespace est11000
