// The confirm command and the preparation of the request: the operator's
// choice, the client checks in order, the removal of marked items, the
// packets and the call of Confirmar under the retry discipline.
#include "confirm/confirm_request.h"
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "records/confirm_rules.h"
#include "records/entry_totals.h"
#include "server/remote_call.h"
#include "shell/flag_scope.h"
#include "shell/module_state.h"

#include "data/errors.h"
#include "net/check_result.h"
#include "suite/consiste.h"
#include "suite/dialogs.h"
#include "vcl/data_grid.h"
#include "vcl/data_grid_column.h"
#include "vcl/db_date_edit.h"
#include "vcl/db_edit.h"
#include "vcl/page_control.h"
#include "vcl/panels.h"

#include <QApplication>
#include <QScopeGuard>

namespace est11000 {

namespace {

QString text(const est::ClientDataSet &ds, const char *field) {
    return ds.fieldByName(QLatin1String(field)).asString();
}

} // namespace

// Brings values still being typed into the datasets, then chooses the question by the last answer:
// the three-way choice when it left an acceptable refusal, a plain yes or no otherwise. Confirma
// does the remaining checks and the sending.
void TfrmEntrEstoque::sbtConfirmarClick() {
    const bool itemRow = cdsItensEst.active() && !cdsItensEst.isEmpty();
    // Only the current item row is examined here; Confirma checks the items as a whole through
    // their total.
    if (!itemRow || text(cdsItensEst, "CDARVPROD").trimmed().isEmpty())
        est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Prod_Inf")));
    // 2. The unit value being typed reaches the row through the total's column.
    if (const est::Field *f = dbgItens->selectedField(); f && f->fieldName() == QLatin1String("VRUNILANCTO"))
        dbgItens->setSelectedField(QStringLiteral("VRTOTLANCTO"));
    dbgItens->update();
    dbgContaPagar->update();
    // Reads the rows the previous answer left in cdsErrosLanc, so it must come before Confirma
    // empties them. "0" means there is no refusal to accept.
    const QString aceitos = ResultIrreg();
    if (isEditing(cdsLanctoEst)) {
        // While the box has the focus its text may not have reached the field yet. It is written
        // only when it differs, so an unchanged value does not mark the field as modified.
        if (dbeValorDoc->hasFocus()) {
            // Text that is no number is left to the value's own check.
            std::optional<double> typed;
            try {
                typed = est::parseFloat(dbeValorDoc->text());
            } catch (const est::Error &) {
            }
            est::Field &value = cdsLanctoEst.fieldByName(QStringLiteral("VRNOTAFISC"));
            if (typed && *typed != value.asFloat())
                value.setValue(*typed);
        }
        // A changed value takes the server's schedule again. A new entry had
        // no value when loaded: it takes the schedule when it has none, and
        // keeps the installments the operator has seen or typed (the sum
        // check below holds them to the value).
        const est::Field &value = cdsLanctoEst.fieldByName(QStringLiteral("VRNOTAFISC"));
        const QVariant loaded = value.oldValue();
        // Loaded as 100 and now 150, the schedule is taken again; loaded as 100 and still 100, it
        // is kept. With a null loaded value only an empty cdsContaPagar leads to GravaVencimento.
        if (loaded.isNull() ? cdsContaPagar.isEmpty() : loaded.toDouble() != value.asFloat())
            GravaVencimento();
        if (dbeDoc->hasFocus())
            dbeDocExit();
    }
    // The parameter must be exactly "S" for the choice to appear; with another value an earlier
    // refusal leads to the plain question.
    if (aceitos != QLatin1String("0") && stockParam(*this, "IDPERMESTNEG") == QLatin1String("S")) {
        const QString question = msgPadrao.Msg(QStringLiteral("Opcao")) + QStringLiteral("\n\n") +
                                 msgPadrao.Msg(QStringLiteral("opc1")) + QLatin1Char('\n') +
                                 msgPadrao.Msg(QStringLiteral("opc2")) + QLatin1Char('\n') +
                                 msgPadrao.Msg(QStringLiteral("opc3"));
        const int choice =
            est::MsgAlertEx(question, est::MsgDlgType::Confirmation,
                            {msgPadrao.Msg(QStringLiteral("Btn1")), msgPadrao.Msg(QStringLiteral("Btn2")),
                             msgPadrao.Msg(QStringLiteral("Btn3"))},
                            2, 0, 0, 0);
        // 10 confirms without accepting anything, 11 confirms accepting the earlier refusal, and
        // another result leaves the entry as it is with nothing sent.
        if (choice == 10)
            Confirma(QStringLiteral("0"));
        else if (choice == 11)
            Confirma(aceitos);
        return;
    }
    if (msgPadrao.ShowMsg(QStringLiteral("0"), est::MsgDlgType::Confirmation,
                          est::MsgDlgBtn::Yes | est::MsgDlgBtn::No, 0) != est::mrYes)
        return;
    repaint();
    Confirma(QStringLiteral("0"));
}

// Removes the seventh column, index 6, only while all seven are present, so a repeated call does
// nothing.
void TfrmEntrEstoque::stockColumnOut() {
    if (dbgItens->columns().count() == 7)
        dbgItens->columns().remove(6);
}

// Adds the column kept in Coluna only when six are left. confirmAnswer can therefore call it on
// several paths without adding it twice.
void TfrmEntrEstoque::stockColumnBack() {
    if (Coluna && dbgItens->columns().count() == 6) {
        dbgItens->columns().add(*Coluna);
        dbgItens->update();
    }
}

// Posts and checks the datasets, builds one request, sends it and hands the answer to
// confirmAnswer. A failed check leaves before anything is sent. `aceitos` is not passed to
// confirmRequest; it goes to confirmAnswer, where it decides whether the answer counts as a
// refusal.
void TfrmEntrEstoque::Confirma(const QString &aceitos) {
    dbgItens->update();
    // The row being edited must be posted before VrProdutos adds up the items and before the
    // change log is read.
    if (isEditing(cdsItensEst))
        cdsItensEst.post();
    // 2. A check of the field being left applies before the request.
    if (dbeInscForn->hasFocus())
        dbeInscFornExit();
    else if (dbeInscClie->hasFocus())
        dbeInscClieExit();
    else if (dbdEntrada->hasFocus())
        dbdEntradaExit();
    else if (dbdEmissao->hasFocus())
        dbdEmissaoExit();
    // One total serves the document check, VRPRODUTOS and the request, so the three agree.
    const double total = VrProdutos();
    // Items whose values add up to zero are refused just like an empty list.
    if (cdsItensEst.isEmpty() || total == 0) {
        showFormPage();
        dbgItens->setSelectedField(QStringLiteral("CDARVPROD"));
        est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Items")));
    }
    stockColumnOut();
    repaint();
    // The pointer is null when the parameters are not loaded or lack the field; confirmStockDates
    // then gets an invalid QDateTime, as it does when the dataset has no row.
    const est::Field *processa =
        cdsParamEstoque.active() ? cdsParamEstoque.findField(QStringLiteral("DTPROCESSA")) : nullptr;
    const StockDates dates = confirmStockDates(
        stockParam(*this, "IDESTONLINE"), cdsLanctoEst.fieldByName(QStringLiteral("DTLANCESTQ")).asDateTime(),
        dtEvolEstoq, processa && !cdsParamEstoque.isEmpty() ? processa->asDateTime() : QDateTime());
    Atualiza_Lancto();
    if (isEditing(cdsContaPagar))
        cdsContaPagar.post();
    const double documentValue = cdsLanctoEst.fieldByName(QStringLiteral("VRNOTAFISC")).asFloat();
    // Applies only when Text_Forn gives a text. The operator may accept the mismatch; No returns
    // to the document value, while the header has not yet been posted by the step below.
    if (!Text_Forn().isEmpty() && !documentMatchesItems(documentValue, total)) {
        if (est::MessageDlg(msgPadrao.Msg(QStringLiteral("Confirm_Valor"), {formatAmount(total)}),
                            est::MsgDlgType::Confirmation, est::MsgDlgBtn::Yes | est::MsgDlgBtn::No,
                            0) != est::mrYes) {
            showFormPage();
            giveFocus(dbeValorDoc);
            throw est::Abort();
        }
    }
    // The entry date copies DTLANCESTQ and the product value takes the total. Both must be set
    // before the post, so that confirmRequest finds them in the header's change log.
    if (isEditing(cdsLanctoEst)) {
        cdsLanctoEst.fieldByName(QStringLiteral("DTENTRSAID"))
            .setValue(cdsLanctoEst.fieldByName(QStringLiteral("DTLANCESTQ")).value());
        cdsLanctoEst.fieldByName(QStringLiteral("VRPRODUTOS")).setValue(total);
        cdsLanctoEst.post();
    }
    // Locks the branch panel while the request runs; confirmAnswer decides at its end whether to
    // open it again.
    est::SetChildEnabled(panFiltro, false);
    if (cdsContaPagar.active() && !cdsContaPagar.isEmpty()) {
        const double vrNotaFisc = cdsLanctoEst.fieldByName(QStringLiteral("VRNOTAFISC")).asFloat();
        // An empty result means the installments add up to the document value. Unlike the mismatch
        // with the items, a difference here cannot be accepted: the message shows it and the
        // confirmation ends.
        if (const std::optional<double> diff = installmentDifference(vrNotaFisc, TotalVenc())) {
            pgcPadrao->setActivePage(tshVencimento);
            dbgContaPagar->setSelectedField(QStringLiteral("QTDIASVENPAG"));
            giveFocus(dbgContaPagar);
            est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Soma")) + QLatin1Char(' ') +
                               formatAmount(*diff));
        }
    }
    // 11. The marked items leave the dataset, so their deletion is sent.
    repaint();
    if (cdsItensEst.changeCount() > 0) {
        cdsItensEst.disableControls();
        const auto enable = qScopeGuard([this] { cdsItensEst.enableControls(); });
        FlagScope removing(boManipStatus);
        cdsItensEst.first();
        while (!cdsItensEst.eof()) {
            // Deleting brings the following row under the cursor, so next() is called only when
            // the row stays. With rows D, D, A the first two are deleted in place and only A is
            // stepped over; an extra next() would skip the second D.
            if (text(cdsItensEst, "IDSTATUS") == QLatin1String("D"))
                cdsItensEst.deleteRecord();
            else
                cdsItensEst.next();
        }
    }
    // 12. Built once: every attempt of this confirmation sends the same
    // request, and so the same operation key.
    if (!cdsErrosLanc.isEmpty())
        cdsErrosLanc.emptyDataSet();
    rdmEntrEstoque::ConfirmarRequest request = confirmRequest(*this, total, dates);

    // Declared outside the lambda because confirmAnswer still needs result 1, the items, after the
    // call is over.
    est::RemoteResult answer;
    RemoteCall(netEntrEstoque, this, {this, est::aviProcess, msgPadrao.Msg(QStringLiteral("Conf_msg"))}, [&] {
        answer = rdmEntrEstoque::Confirmar(netEntrEstoque, request);
        // The results are checked inside the lambda, so an error raised by CheckResultServ
        // surfaces within RemoteCall like one from the call itself. A repeated attempt overwrites
        // both datasets.
        cdsErrosLanc.setData(est::CheckResultServ(answer, true, 0));
        cdsErrosGop.setData(est::CheckResultServ(answer, true, 2));
    });
    repaint();
    confirmAnswer(request, answer, aceitos);
}

} // namespace est11000
