// The payable installments of the entry: the schedule the server proposes,
// the rules of an installment row, the guards against changing the
// installments of an entry the server holds blocked, and what the
// installment dataset's state and moves do to the screen.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "records/entry_totals.h"
#include "records/header_rules.h"
#include "records/installment_rules.h"
#include "server/remote_methods.h"
#include "shell/flag_scope.h"
#include "shell/module_state.h"

#include "data/errors.h"
#include "net/check_result.h"
#include "suite/consiste.h"
#include "suite/date_utils.h"
#include "suite/dialogs.h"
#include "vcl/data_grid.h"
#include "vcl/flat_button.h"
#include "vcl/menus.h"
#include "vcl/page_control.h"

#include <QApplication>

namespace est11000 {

namespace {

est::Field &fieldOf(est::ClientDataSet &ds, const char *name) {
    return ds.fieldByName(QLatin1String(name));
}

// Both the server's schedule and a row added by hand take their NRSEQVENPAG from here, so the two
// kinds of row number alike.
QString sequenceText(qint64 n) {
    return est::Ajusta(QString::number(n), 2);
}

// Set while a new schedule replaces the rows: that is no deletion by the
// operator, so nobody is asked about each row.
bool replacingSchedule = false;

} // namespace

// Ties the dataset's events to the methods below. Code that touches cdsContaPagar, such as
// GravaVencimento, therefore runs the same guards as the operator's own typing in the grid.
void TfrmEntrEstoque::wireInstallmentHandlers() {
    cdsContaPagar.beforeInsert = [this](est::ClientDataSet &) { cdsContaPagarBeforeInsert(); };
    cdsContaPagar.onNewRecord = [this](est::ClientDataSet &) { cdsContaPagarNewRecord(); };
    cdsContaPagar.beforeEdit = [this](est::ClientDataSet &) { cdsContaPagarBeforeEdit(); };
    cdsContaPagar.beforePost = [this](est::ClientDataSet &) { cdsContaPagarBeforePost(); };
    cdsContaPagar.beforeDelete = [this](est::ClientDataSet &) { cdsContaPagarBeforeDelete(); };
    cdsContaPagar.afterDelete = [this](est::ClientDataSet &) { cdsContaPagarAfterDelete(); };
    cdsContaPagar.afterScroll = [this](est::ClientDataSet &) { cdsContaPagarAfterScroll(); };
    fieldOf(cdsContaPagar, "DTORIGVENPAG").onSetText = [this](est::Field &f, const QString &text) {
        cdsContaPagarDTORIGVENPAGSetText(f, text);
    };
    dtsContaPagar.onStateChange = [this](est::DataSource &) { dtsContaPagarStateChange(); };
    wireInstallmentGrid();
}

// Replaces the installments with the server's proposal. It asks the server first, checks that the
// answer can be read, and only then deletes and refills, so a failed call or an unreadable answer
// leaves the present rows as they were.
void TfrmEntrEstoque::GravaVencimento() {
    const bool valued = fieldOf(cdsLanctoEst, "VRNOTAFISC").asFloat() > 0;
    // A supplier whose payment form is blank or only spaces counts as having none. Without a
    // document value above zero and a payment form it returns silently and the rows stay.
    const bool paymentForm = qryValidForne.isOpen() && !qryValidForne.isEmpty() &&
                             !qryValidForne.asString(QStringLiteral("IDTPFORPGTFO")).trimmed().isEmpty();
    if (!valued || !paymentForm)
        return;
    // 1. A single attempt: a failure ends the operation before any row goes.
    const est::RemoteResult answer = rdmEntrEstoque::CriaVencimentos(
        netEntrEstoque, fieldOf(cdsLanctoEst, "CDFORNECED").asString(),
        fieldOf(cdsLanctoEst, "VRNOTAFISC").asFloat(), fieldOf(cdsLanctoEst, "DTEMISSAO").asDateTime(),
        fieldOf(cdsLanctoEst, "DTLANCESTQ").asDateTime(), fieldOf(cdsLanctoEst, "IDORIGDESTNF").asString(),
        fieldOf(cdsLanctoEst, "CDCLIENTE").asString());
    const std::optional<QList<ProposedInstallment>> schedule = readSchedule(answer.rawJson());
    if (!schedule)
        throw est::Error(QStringLiteral("O servidor respondeu com vencimentos em formato inválido."));
    // No proposal keeps what the operator has.
    if (schedule->isEmpty())
        return;
    {
        // The flag silences only the question in cdsContaPagarBeforeDelete. The check of the
        // server's copy still runs for each row deleted here, and a blocked entry aborts the
        // replacement.
        FlagScope replacing(replacingSchedule);
        cdsContaPagar.first();
        while (!cdsContaPagar.isEmpty())
            cdsContaPagar.deleteRecord();
    }
    for (qsizetype i = 0; i < schedule->size(); ++i) {
        const ProposedInstallment &p = schedule->at(i);
        // Appended, so the rows read in installment order.
        cdsContaPagar.append();
        // Every field is set here because cdsContaPagarNewRecord fills a row only while the grid
        // has the focus, and this method can run with the focus elsewhere.
        fieldOf(cdsContaPagar, "CDFILIAL").setAsString(fieldOf(cdsLanctoEst, "CDFILIAL").asString());
        fieldOf(cdsContaPagar, "NRLANCTONF").setAsString(fieldOf(cdsLanctoEst, "NRLANCTONF").asString());
        // The index starts at 0 and the installments at 1: the first proposal gets number 1, the
        // third gets 3.
        fieldOf(cdsContaPagar, "NRSEQVENPAG").setAsString(sequenceText(i + 1));
        fieldOf(cdsContaPagar, "NRPARCELAPAG").setAsString(QStringLiteral("00"));
        fieldOf(cdsContaPagar, "IDSTATPAG").setAsString(QStringLiteral("A"));
        fieldOf(cdsContaPagar, "QTDIASVENPAG").setAsFloat(p.days);
        fieldOf(cdsContaPagar, "DTORIGVENPAG").setAsDateTime(p.dueDate);
        fieldOf(cdsContaPagar, "DTATUAVENPAG").setAsDateTime(p.dueDate);
        fieldOf(cdsContaPagar, "VRORIGPAG").setAsFloat(p.value);
        fieldOf(cdsContaPagar, "VRATUAPAG").setAsFloat(p.value);
        cdsContaPagar.post();
    }
}

// Walks the dataset itself, so the current row is lost and the cursor ends after the last one. An
// empty value adds zero.
double TfrmEntrEstoque::TotalVenc() {
    double total = 0;
    for (cdsContaPagar.first(); !cdsContaPagar.eof(); cdsContaPagar.next())
        total += fieldOf(cdsContaPagar, "VRORIGPAG").asFloat();
    return total;
}

// Stops the operation when the installments do not add up to the document value. An entry without
// installments passes. With a document of 1000 and rows of 400 and 500, the total is 900 and the
// message carries the difference, 100; rows that exceed the document give a negative figure.
void TfrmEntrEstoque::VerificaSomaVenc() {
    if (!cdsContaPagar.active() || cdsContaPagar.isEmpty())
        return;
    const double document = fieldOf(cdsLanctoEst, "VRNOTAFISC").asFloat();
    const double total = TotalVenc();
    if (installmentsMatchDocument(document, total))
        return;
    // The page comes to the front before the grid takes the focus, so the operator sees the days
    // column of the rows to correct when the message appears.
    pgcPadrao->setActivePage(tshVencimento);
    dbgContaPagar->setFocus(Qt::OtherFocusReason);
    dbgContaPagar->setSelectedField(QStringLiteral("QTDIASVENPAG"));
    est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Soma")) + QLatin1Char(' ') +
                       est::formatFloat(document - total, QStringLiteral("#,##0.00")));
}

// Fetches the entry from the server again on each call, so a block set there after this screen
// loaded its data is noticed too. When IDBLOQUEADO is "S" it aborts, which stops the insert, edit
// or delete whose before-handler called it.
void TfrmEntrEstoque::installmentServerCopyCheck() {
    cdsVerLanctoEst.setData(est::CheckResultServ(
        rdmEntrEstoque::GetLanctoEst(netEntrEstoque, fieldOf(cdsLanctoEst, "CDFILIAL").asString(),
                                     fieldOf(cdsLanctoEst, "NRLANCESTQ").asString()),
        true, 0));
    // A new entry has no copy on the server yet: nothing blocks it.
    if (cdsVerLanctoEst.isEmpty() || fieldOf(cdsVerLanctoEst, "IDBLOQUEADO").asString() != QLatin1String("S"))
        return;
    const QString key = statusBlockKey(QStringLiteral("S"), fieldOf(cdsVerLanctoEst, "IDSTATUS").asString());
    est::MensErroAbort(msgPadrao.Msg(key, {fieldOf(cdsVerLanctoEst, "NRLANCTONF").asString()}));
}

void TfrmEntrEstoque::cdsContaPagarBeforeInsert() {
    installmentServerCopyCheck();
    // Prepares the number for cdsContaPagarNewRecord. The last row must be read now, while the new
    // one does not exist yet: a last row numbered "03" leaves 3 here and the new row gets 4. An
    // empty dataset, or a number that cannot be read, leaves 0 and the new row gets 1.
    inNrSeqVenc = 0;
    if (!cdsContaPagar.isEmpty()) {
        cdsContaPagar.last();
        inNrSeqVenc = qint32(fieldOf(cdsContaPagar, "NRSEQVENPAG").asString().trimmed().toInt());
    }
}

void TfrmEntrEstoque::cdsContaPagarNewRecord() {
    // Only a row added from the grid or one of its child widgets gets these defaults. Days, due
    // date and value stay empty on purpose: cdsContaPagarBeforePost asks for the days and the
    // value.
    if (QApplication::focusWidget() != dbgContaPagar &&
        !dbgContaPagar->isAncestorOf(QApplication::focusWidget()))
        return;
    fieldOf(cdsContaPagar, "CDFILIAL").setAsString(fieldOf(cdsLanctoEst, "CDFILIAL").asString());
    fieldOf(cdsContaPagar, "NRLANCTONF").setAsString(fieldOf(cdsLanctoEst, "NRLANCTONF").asString());
    fieldOf(cdsContaPagar, "NRSEQVENPAG").setAsString(sequenceText(qint64(inNrSeqVenc) + 1));
    fieldOf(cdsContaPagar, "NRPARCELAPAG").setAsString(QStringLiteral("00"));
    fieldOf(cdsContaPagar, "IDSTATPAG").setAsString(QStringLiteral("A"));
    dbgContaPagar->setSelectedField(QStringLiteral("QTDIASVENPAG"));
}

void TfrmEntrEstoque::cdsContaPagarBeforeEdit() {
    installmentServerCopyCheck();
}

void TfrmEntrEstoque::cdsContaPagarBeforePost() {
    // The operator edits only the original value and date; the current ones are made equal at each
    // post, so an edit to either cannot leave the pair apart.
    fieldOf(cdsContaPagar, "VRATUAPAG").setValue(fieldOf(cdsContaPagar, "VRORIGPAG").value());
    fieldOf(cdsContaPagar, "DTATUAVENPAG").setValue(fieldOf(cdsContaPagar, "DTORIGVENPAG").value());
    // 2., 3.
    const auto required = [this](const char *name, const char *key) {
        // Only an empty field is refused, so a typed zero passes this check. The column is
        // selected before the abort so that the operator lands on what is missing.
        if (!fieldOf(cdsContaPagar, name).isNull())
            return;
        dbgContaPagar->setSelectedField(QLatin1String(name));
        if (dbgContaPagar->isVisible())
            dbgContaPagar->setFocus(Qt::OtherFocusReason);
        est::MensErroAbort(msgPadrao.Msg(QLatin1String(key)));
    };
    // The days are asked for first: a row lacking both gets only the message about the days, and
    // the one about the value at the next post.
    required("QTDIASVENPAG", "NDias_Inf");
    required("VRORIGPAG", "Valor_Inf");
}

// The server check comes before the question, so nobody confirms a deletion that would be refused
// anyway. The question appears only when the focus is in the grid; a deletion made from elsewhere
// goes through unasked. Any answer but Yes aborts.
void TfrmEntrEstoque::cdsContaPagarBeforeDelete() {
    installmentServerCopyCheck();
    const QWidget *focus = QApplication::focusWidget();
    if (!replacingSchedule && (focus == dbgContaPagar || dbgContaPagar->isAncestorOf(focus)) &&
        msgPadrao.ShowMsg(QStringLiteral("cdsContaPagar"), est::MsgDlgType::Confirmation,
                          est::MsgDlgBtn::Yes | est::MsgDlgBtn::No, 1) != est::mrYes)
        throw est::Abort();
}

void TfrmEntrEstoque::cdsContaPagarAfterDelete() {
    // boCtrlDel is raised by the grids' key handlers on Ctrl+Delete. Only such a deletion puts the
    // header into edit here; rows removed by GravaVencimento do not by themselves.
    if (!boCtrlDel)
        return;
    if (cdsLanctoEst.state() == est::DataSetState::Browse)
        cdsLanctoEst.edit();
    boCtrlDel = false;
}

void TfrmEntrEstoque::cdsContaPagarAfterScroll() {
    // An enabled cancel button closes the change and delete commands, whatever entryMayChange
    // answers. On the installment page it also closes the form page.
    const bool may = entryMayChange(*this) && !sbtCancelar->isEnabled();
    sbtAlterar->setEnabled(may);
    sbtExcluir->setEnabled(may);
    mnuAlterar->setEnabled(may);
    mnuExcluir->setEnabled(may);
    if (pgcPadrao->activePage() == tshVencimento)
        tshFormulario->setEnabled(!sbtCancelar->isEnabled());
}

void TfrmEntrEstoque::cdsContaPagarDTORIGVENPAGSetText(est::Field &field, const QString &text) {
    est::DateSetText(field, text);
    // The days follow a typed due date, as the due date follows typed days.
    const std::optional<int> days =
        installmentDays(fieldOf(cdsLanctoEst, "DTEMISSAO").asDateTime(),
                        fieldOf(cdsLanctoEst, "DTLANCESTQ").asDateTime(), field.asDateTime());
    // When no number of days can be worked out from the dates, the days already in the row stay as
    // they are.
    if (!days)
        return;
    if (*days < 0)
        throw est::Error(msgPadrao.Msg(QStringLiteral("NRDIAS_Inv")));
    fieldOf(cdsContaPagar, "QTDIASVENPAG").setAsFloat(*days);
}

// Keeps the pages in step with the row's state. Starting to edit a row on the installment page
// locks the form page, and the end of the edit opens it again. An edit begun while another page is
// active brings the form page to the front instead.
void TfrmEntrEstoque::dtsContaPagarStateChange() {
    const bool onInstallments = pgcPadrao->activePage() == tshVencimento;
    if (!isEditing(cdsContaPagar)) {
        if (onInstallments)
            tshFormulario->setEnabled(true);
        return;
    }
    if (!onInstallments) {
        // Enabled before it is activated, since the other branch may have left the page disabled.
        tshFormulario->setEnabled(true);
        pgcPadrao->setActivePage(tshFormulario);
    } else {
        // The operator stays on the installments until the row is done.
        tshFormulario->setEnabled(false);
    }
    mnuFolhaDados->setEnabled(false);
    mnuFormulario->setEnabled(true);
    // A changed installment is a change of the entry, so the header goes into edit with it. A
    // header already in insert or edit is left alone.
    if (cdsLanctoEst.state() == est::DataSetState::Browse)
        cdsLanctoEst.edit();
    tshFolhaDados->setTabVisible(false);
    tshFolhaDados->setEnabled(false);
}

} // namespace est11000
