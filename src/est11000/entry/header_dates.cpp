// The header's dates, document number and value: the checks that run when
// the operator leaves them.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "records/header_rules.h"
#include "server/remote_methods.h"
#include "shell/module_state.h"

#include "data/errors.h"
#include "net/check_result.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "vcl/db_date_edit.h"
#include "vcl/db_edit.h"
#include "vcl/edit.h"
#include "vcl/focus_manager.h"

#include <QTimer>

namespace est11000 {

namespace {

// Checks the header's dates, document number and value as the operator leaves their controls, and
// stops a bad one by throwing. The entry date goes furthest: it passes the server's release check,
// the date control's own check, the stock parameters and the issue date, then goes to GravDtItem
// in an edit or into the issue date in an insert. The two dates are compared through wholeDay,
// which drops the time and keeps an invalid date invalid. Refusals go through refuseAt, which does
// not return, so the steps after one may rely on its rule.
QDateTime wholeDay(const QDateTime &d) {
    return d.isValid() ? QDateTime(d.date(), QTime(0, 0)) : QDateTime();
}

} // namespace

// Refuses with the key's text after putting the focus on the control.
void TfrmEntrEstoque::refuseAt(QWidget *control, const QString &key) {
    // The page is switched first, so that the control is on show when the queued focus reaches it.
    showFormPage();
    giveFocus(control);
    est::MensErroAbort(msgPadrao.Msg(key));
}

void TfrmEntrEstoque::giveFocus(QWidget *control) {
    // The control being left gets the focus back from the focus manager when
    // its exit refuses; moving it from inside that change would fight it.
    if (est::FocusManager::instance()->activeControl(control) == control)
        return;
    // The control is also the timer's context object, so the call is dropped if the control is
    // destroyed before it runs.
    QTimer::singleShot(0, control, [control] { control->setFocus(Qt::OtherFocusReason); });
}

void TfrmEntrEstoque::dbdEntradaExit() {
    const est::Field &entryDate = cdsLanctoEst.fieldByName(QStringLiteral("DTLANCESTQ"));
    // 1. A changed date is a day the server may have closed.
    if (isEditing(cdsLanctoEst) &&
        (cdsLanctoEst.state() == est::DataSetState::Insert ||
         entryDate.asDateTime() != entryDate.oldValue().toDateTime())) {
        if (!cdsErrosLanc.isEmpty())
            cdsErrosLanc.emptyDataSet();
        cdsErrosLanc.setData(est::CheckResultServ(
            rdmEntrEstoque::Verif_Liberacao(netEntrEstoque,
                                            cdsLanctoEst.fieldByName(QStringLiteral("CDFILIMOVI")).asString(),
                                            entryDate.asDateTime()),
            true, 0));
        // This code turns the result into a question: Yes lets the date stand, another answer ends
        // in Abort. boAlteracao is cleared before the question, so it is false after either
        // answer.
        if (hasErrorCode(cdsErrosLanc, QStringLiteral("Lib00200_2"))) {
            boAlteracao = false;
            if (msgPadrao.ShowMsg(QStringLiteral("Lanc_Bloq_Impl"), est::MsgDlgType::Confirmation,
                                  est::MsgDlgBtn::Yes | est::MsgDlgBtn::No, 0) != est::mrYes) {
                giveFocus(dbdEntrada);
                throw est::Abort();
            }
        }
        // The day has just been checked, so cdsLanctoEstBeforeEdit need not ask the server again.
        // A declined question throws before this line and leaves the flag as it was.
        boVerifLiber = false;
    }
    if (cdsLanctoEst.state() == est::DataSetState::Browse)
        return;
    if (dbdEntrada->isEmpty())
        refuseAt(dbdEntrada, QStringLiteral("DataEntr_Inf"));
    // Caught to queue the focus; the rethrow keeps the exit refused.
    try {
        dbdEntrada->CheckValidDate();
    } catch (...) {
        giveFocus(dbdEntrada);
        throw;
    }
    const QDateTime e = wholeDay(dbdEntrada->GetDate());
    // Without a loaded parameter row this rule is skipped. An empty key means that the day is
    // accepted.
    if (cdsParamEstoque.active() && !cdsParamEstoque.isEmpty()) {
        const QString key = entryDateRefusal(StockDateSettings::fromParamEstoque(cdsParamEstoque),
                                             wholeDay(est::DataProc(medCdFilial->text())), e);
        if (!key.isEmpty())
            refuseAt(dbdEntrada, key);
    }
    // 5., 6.
    const bool party = !Text_Forn().isEmpty();
    // In an edit with a party, an issue date of 12 March refuses an entry date of 10 March, while
    // the same day passes. An insert takes the entry date as its issue date, replacing what was
    // there.
    if (cdsLanctoEst.state() == est::DataSetState::Edit) {
        if (party && !dbdEmissao->isEmpty() && wholeDay(dbdEmissao->GetDate()) > e)
            refuseAt(dbdEntrada, QStringLiteral("DtEnt_Inv"));
        GravDtItem(e);
    } else if (cdsLanctoEst.state() == est::DataSetState::Insert) {
        dbdEmissao->SetDate(e);
    }
}

void TfrmEntrEstoque::dbdEmissaoExit() {
    if (!isEditing(cdsLanctoEst) || Text_Forn().isEmpty())
        return;
    if (!dbdEmissao->isEmpty()) {
        try {
            dbdEmissao->CheckValidDate();
        } catch (...) {
            giveFocus(dbdEmissao);
            throw;
        }
    }
    // The mirror of the rule in dbdEntradaExit, refused at the issue date this time. Issued on 10
    // March at 15:30 and entered on 10 March at 00:00 counts as the same day and passes.
    if (!dbdEmissao->isEmpty() && !dbdEntrada->isEmpty() &&
        wholeDay(dbdEntrada->GetDate()) < wholeDay(dbdEmissao->GetDate()))
        refuseAt(dbdEmissao, QStringLiteral("DtEmiss"));
}

void TfrmEntrEstoque::dbeDocExit() {
    if (!isEditing(cdsLanctoEst))
        return;
    est::Field &number = cdsLanctoEst.fieldByName(QStringLiteral("NRNOTAFISC"));
    // Kept before the first rewrite, so that the second one below starts from what was typed and
    // not from a number already formatted.
    const QString typed = number.asString();
    if (!Text_Forn().isEmpty())
        number.setAsString(documentNumber(typed, dbeDoc->maxLength()));
    // Without the branch's own length the number keeps the suite's seven digits.
    if (stockParam(*this, "NRTAMNUMNFUT").toDouble() <= 0)
        number.setAsString(documentNumber(typed, documentDigits(0)));
}

void TfrmEntrEstoque::dbeValorDocExit() {
    if (isEditing(cdsLanctoEst))
        Vd_ValidaDoc(false);
}

// Leaving the panel judges the value as required, whereas leaving the value's own edit does not.
void TfrmEntrEstoque::Panel4Exit() {
    if (isEditing(cdsLanctoEst))
        Vd_ValidaDoc(true);
}

void TfrmEntrEstoque::GravDtItem(const QDateTime &date) {
    if (!cdsItensEst.active() || cdsItensEst.isEmpty())
        return;
    cdsItensEst.disableControls();
    // Gives the controls back even when an edit or a post throws.
    const auto enable = qScopeGuard([this] { cdsItensEst.enableControls(); });
    for (; !cdsItensEst.eof(); cdsItensEst.next()) {
        cdsItensEst.edit();
        cdsItensEst.fieldByName(QStringLiteral("DTLANCMOVI")).setValue(date);
        cdsItensEst.post();
    }
}

} // namespace est11000
