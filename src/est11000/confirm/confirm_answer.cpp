// The answer of Confirmar: budget results, the financial index, the assigned
// numbers, refusals that keep the entry open, irregular stock with the
// operator's choice, and the settling of a saved entry on the screen.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "nfe/import_messages.h"
#include "records/confirm_rules.h"
#include "shell/flag_scope.h"
#include "shell/module_state.h"

#include "data/errors.h"
#include "net/check_result.h"
#include "suite/consiste.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "suite/search_button.h"
#include "vcl/data_grid.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/label.h"
#include "vcl/menus.h"
#include "vcl/page_control.h"
#include "vcl/panels.h"

#include <QScopeGuard>

namespace est11000 {

namespace {

// Text a number field holds until the server assigns a number. Both write-backs below replace a
// field only when it equals this text, so a number already assigned is never overwritten.
const QString kNovo = QStringLiteral("NOVOCODIGO");

// An empty member means the answer brought no such number; the write-back then leaves the field
// alone.
struct Numbers {
    QString entry; // NRLANCESTQ
    QString note;  // NRLANCTONF
};

// Assigned numbers travel among the error rows: a row whose code is "NRLANCESTQ" or "NRLANCTONF"
// carries the number in CDOBJETO. A missing row leaves the member as it was, so a second call with
// a later answer replaces only what that answer brings.
void takeNumbers(const est::ClientDataSet &errors, Numbers &n) {
    if (const auto row = errorRow(errors, QStringLiteral("NRLANCESTQ")))
        n.entry = errorValue(errors, *row, "CDOBJETO").toString();
    if (const auto row = errorRow(errors, QStringLiteral("NRLANCTONF")))
        n.note = errorValue(errors, *row, "CDOBJETO").toString();
}

// Every row whose field still holds the placeholder gets the number.
void writeNumber(est::ClientDataSet &ds, const char *field, const QString &number) {
    // With an empty number the placeholder has to stay, otherwise it would be erased and later
    // calls could no longer find the row.
    if (!ds.active() || number.isEmpty())
        return;
    ds.disableControls();
    // The guard turns the controls on again even when edit or post throws halfway through the
    // rows.
    const auto enable = qScopeGuard([&] { ds.enableControls(); });
    for (ds.first(); !ds.eof(); ds.next())
        if (ds.fieldByName(QLatin1String(field)).asString() == kNovo) {
            ds.edit();
            ds.fieldByName(QLatin1String(field)).setAsString(number);
            ds.post();
        }
}

// A double is written with a decimal point and no trailing zeros, 12.50 as "12.5"; other types use
// their own text form.
QString asText(const QVariant &v) {
    return v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString();
}

} // namespace

// Runs after Confirma has loaded cdsErrosLanc and cdsErrosGop from `answer`. `answer` is a copy
// because a forced second call replaces it, and `request` is changed for that call. `aceitos` is
// the refusal the operator already accepted, against which RetornouErro judges the rows. Both the
// refused and the saved path pass through the number write-back before they part again.
void TfrmEntrEstoque::confirmAnswer(rdmEntrEstoque::ConfirmarRequest &request, est::RemoteResult answer,
                                    const QString &aceitos) {
    // 1. Budget refusals.
    for (const char *code : {"ORC1", "ORC2"})
        if (const auto row = errorRow(cdsErrosGop, QLatin1String(code))) {
            // CDOBJETO3 holds the month; monthKey turns it into a message key, so the month's name
            // comes from msgPadrao.
            const QString month = msgPadrao.Msg(monthKey(errorValue(cdsErrosGop, *row, "CDOBJETO3")));
            // The fourth character of the code picks the text: "ORC1" has '1' there and gives
            // LancC_Bloq, "ORC2" gives LancD_Bloq. The warnings below choose in the same way with
            // '3'.
            est::MensErroAbort(
                msgPadrao.Msg(QLatin1String(code[3] == '1' ? "LancC_Bloq" : "LancD_Bloq"), {month}));
        }
    // 2. Budget warnings: the confirmation goes on.
    for (const char *code : {"ORC3", "ORC4"})
        if (const auto row = errorRow(cdsErrosGop, QLatin1String(code)))
            est::MessageDlg(
                msgPadrao.Msg(QLatin1String(code[3] == '3' ? "Alert_Cons" : "Alert_Desp"),
                              {asText(errorValue(cdsErrosGop, *row, "CDOBJETO")),
                               asText(errorValue(cdsErrosGop, *row, "CDOBJETO5")), QStringLiteral("%")}),
                est::MsgDlgType::Warning, est::MsgDlgBtn::OK, 0);
    // Checked before any number is taken, so the datasets keep their placeholders when the
    // confirmation ends here.
    if (errorRow(cdsErrosLanc, QStringLiteral("INDICEFIN")))
        est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Indice_Fin")));
    Numbers numbers;
    takeNumbers(cdsErrosLanc, numbers);
    // Holds the verdict on the first answer only. A forced call may reload cdsErrosLanc, which is
    // why RetornouErro is asked again after the numbers are written.
    const bool refused = RetornouErro(aceitos);
    if (refused) {
        viewerButton(true);
        // This message does not end the method: the irregular stock check and the return of the
        // removed items still follow.
        if (errorRow(cdsErrosLanc, QStringLiteral("LIB00200_4"))) {
            est::MensErro(msgPadrao.Msg(QStringLiteral("Invent_Pendente")), false);
            repaint();
        }
        const bool irregular = errorRow(cdsErrosLanc, QStringLiteral("LIB00200_3")).has_value();
        // With "N" irregular stock is refused outright, and the grid column goes back first
        // because nothing after the abort would do it. With other values the operator decides.
        if (stockParam(*this, "IDPERMESTNEG") == QLatin1String("N")) {
            if (irregular) {
                stockColumnBack();
                est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Oper_Bloq")));
            }
        } else if (irregular) {
            // Yes sends the request a second time; No sends nothing, puts the header and the grid
            // back for editing and leaves through Abort.
            const bool save = msgPadrao.ShowMsg(QStringLiteral("Irr_Est"), est::MsgDlgType::Confirmation,
                                                est::MsgDlgBtn::Yes | est::MsgDlgBtn::No, 0) == est::mrYes;
            if (save) {
                cdsItensEst.first();
                // Once, outside the retry discipline; a new operation, so a new key.
                request.aceitos = QStringLiteral("-1");
                {
                    // The inner block ends the animation before the results are loaded into the
                    // datasets.
                    est::ActiveShowAvi(this, est::aviProcess, msgPadrao.Msg(QStringLiteral("Conf_msg")));
                    const auto hide = qScopeGuard(&est::DeactiveShowAvi);
                    answer = rdmEntrEstoque::Confirmar(netEntrEstoque, request);
                }
                // Result 0 holds the error rows and result 1 the items. From here on cdsErrosLanc
                // describes the second call, and the first refusal is gone.
                cdsErrosLanc.setData(est::CheckResultServ(answer, true, 0));
                cdsItensEst.setData(est::CheckResultServ(answer, true, 1));
                takeNumbers(cdsErrosLanc, numbers);
            }
            // Confirma posted the header before sending, so it is reopened for the operator. After
            // Yes, the write-back below posts it again.
            if (!isEditing(cdsLanctoEst))
                cdsLanctoEst.edit();
            stockColumnBack();
            viewerButton(true);
            if (!save)
                throw est::Abort();
        }
        // 6. The items marked "D" that the preparation removed come back.
        cdsItensEst.setStatusFilter(est::StatusFilter::DeletedOnly);
        // The filter shows only deleted rows, and a reverted row leaves that view, so the loop
        // goes back to the first row each time until none is left.
        while (!cdsItensEst.isEmpty()) {
            cdsItensEst.first();
            cdsItensEst.revertRecord();
        }
        // The normal view must return before writeNumber scans the items, otherwise it would walk
        // an empty dataset.
        cdsItensEst.setStatusFilter(est::StatusFilter::Normal);
    }
    // 7. The placeholders give way to the assigned numbers everywhere.
    {
        FlagScope writing(boAlterar);
        // A pending edit is posted first, so each header call below opens and closes an edit of
        // its own.
        if (isEditing(cdsLanctoEst))
            cdsLanctoEst.post();
        cdsLanctoEst.disableControls();
        const auto enable = qScopeGuard([this] { cdsLanctoEst.enableControls(); });
        // The same rule as writeNumber, applied to the header's current row alone: no number or no
        // placeholder means no change.
        const auto header = [this](const char *field, const QString &number) {
            est::Field &f = cdsLanctoEst.fieldByName(QLatin1String(field));
            if (!number.isEmpty() && f.asString() == kNovo) {
                cdsLanctoEst.edit();
                f.setAsString(number);
                cdsLanctoEst.post();
            }
        };
        header("NRLANCESTQ", numbers.entry);
        header("NRLANCTONF", numbers.note);
        // Items carry the entry's number and installments the note's, so each dataset gets a
        // different member of Numbers.
        writeNumber(cdsItensEst, "NRLANCESTQ", numbers.entry);
        if (cdsContaPagar.active() && !cdsContaPagar.isEmpty())
            writeNumber(cdsContaPagar, "NRLANCTONF", numbers.note);
    }
    // Judges the latest answer: an entry refused at first and then forced can arrive here as
    // saved.
    if (RetornouErro(aceitos)) {
        if (!isEditing(cdsLanctoEst))
            cdsLanctoEst.edit();
        stockColumnBack();
        viewerButton(true);
        // An NF-e is received once; the entry stays open for the operator.
        if (const auto row = errorRow(cdsErrosLanc, QStringLiteral("NFE_CHAVE")))
            est::MensErro(msgNfeImport().Msg(QStringLiteral("Chave"),
                                             {errorValue(cdsErrosLanc, *row, "CDOBJETO").toString(),
                                              errorValue(cdsErrosLanc, *row, "CDOBJETO2").toString()}),
                          false);
    } else {
        // 9.1 After a refusal in this edit the items stay as sent.
        if (!sbtVisualizaErros->isEnabled()) {
            // The items are replaced by the server's rows, then the change logs are merged, so the
            // next confirmation sends only what is changed after this point.
            cdsItensEst.setData(est::CheckResultServ(answer, true, 1));
            for (est::ClientDataSet *ds : {&cdsLanctoEst, &cdsItensEst, &cdsContaPagar})
                if (ds->active())
                    ds->mergeChangeLog();
        }
        // 9.2
        if (!est::ModuFili())
            est::SetChildEnabled(panFiltro, true);
        // 9.3 The list shows the saved entry.
        const QString branch = cdsLanctoEst.fieldByName(QStringLiteral("CDFILIAL")).asString();
        // Read after the write-back, so the list is compared and filled with the assigned number,
        // not the placeholder.
        const QString number = cdsLanctoEst.fieldByName(QStringLiteral("NRLANCESTQ")).asString();
        // The list may never have been loaded; it needs a structure before a row can be appended.
        if (!cdsRomaEntrada.active())
            cdsRomaEntrada.createDataSet();
        // Only the list's current row is compared. Saving entry 57 of branch 1 while that row is
        // current updates it; another number or branch appends a row.
        const bool same = !cdsRomaEntrada.isEmpty() &&
                          cdsRomaEntrada.fieldByName(QStringLiteral("CDFILIAL")).asString() == branch &&
                          cdsRomaEntrada.fieldByName(QStringLiteral("NRLANCESTQ")).asString() == number;
        same ? cdsRomaEntrada.edit() : cdsRomaEntrada.append();
        for (const char *name :
             {"CDFILIAL", "NRLANCESTQ", "CDFILIMOVI", "DTLANCESTQ", "DSLANCESTQ", "NRLANCTONF", "DTEMISSAO",
              "DTENTRSAID", "NRNOTAFISC", "NRINSJURNF", "VRNOTAFISC", "NRPROCPROD", "CDSERIEENTR",
              "CDTIPOOPER", "IDTPIJURNF", "IDORIGDESTNF"}) {
            const est::Field &from = cdsLanctoEst.fieldByName(QLatin1String(name));
            // When one of these two is empty it is not copied, so a list row being edited keeps
            // the value it had.
            const bool optional = !qstrcmp(name, "NRPROCPROD") || !qstrcmp(name, "CDTIPOOPER");
            if (optional && from.asString().isEmpty())
                continue;
            // findField lets the list lack a column, which is then passed over.
            if (est::Field *to = cdsRomaEntrada.findField(QLatin1String(name)))
                to->setValue(from.value());
        }
        cdsRomaEntrada.post();
        // 9.4
        boDtEstoq = true;
        if (!est::ModuFili())
            for (QWidget *w : std::initializer_list<QWidget *>{btpFilial, lblFilial, medCdFilial})
                w->setEnabled(true);
        tshFolhaDados->setTabVisible(true);
        tshFolhaDados->setEnabled(true);
        Habilita();
        for (est::MenuItem *m : {mnuFolhaDados, mnuFormulario, mnuVenc})
            m->setEnabled(true);
        boOpen = false;
        viewerButton(false);
        // ResultIrreg reads these rows at the next click on confirm; left in place, they would
        // offer to accept a refusal that is already settled.
        cdsErrosLanc.emptyDataSet();
    }
    for (est::ClientDataSet *ds : {&cdsItensEst, &cdsContaPagar})
        if (ds->active() && !ds->isEmpty())
            ds->first();
    repaint();
    boVerifLiber = true;
    // The viewer button doubles as the mark of an open refusal: while it is enabled the branch
    // panel stays locked, as Confirma left it, so the operator cannot move to another branch.
    est::SetChildEnabled(panFiltro, !sbtVisualizaErros->isEnabled());
    if (cdsRomaEntrada.active() && !cdsRomaEntrada.isEmpty())
        cdsRomaEntradaAfterScroll();
}

} // namespace est11000
