// The deletion request of a whole entry, once the delete command's checks
// passed and the operator confirmed, and the reading of its answer.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "records/confirm_rules.h"
#include "shell/module_entry.h"
#include "shell/module_state.h"

#include "data/errors.h"
#include "net/check_result.h"
#include "suite/dialogs.h"
#include "vcl/data_grid.h"
#include "vcl/db_navigator.h"
#include "vcl/flat_button.h"
#include "vcl/menus.h"
#include "vcl/page_control.h"

#include <QScopeGuard>

namespace est11000 {

// Sends the deletion and acts on the rows the answer puts in cdsErrosLanc. An ORA-20501 row opens
// the viewer and aborts. An answer that refuses under aceitos either blocks the operation or asks
// the operator, whose consent makes the method call itself with the text from ResultIrreg.
// Otherwise the row leaves the list. With the list closed or empty nothing is sent and only the
// closing steps run.
void TfrmEntrEstoque::Exclusao(const QString &aceitos) {
    const auto row = [this](const char *field) {
        return cdsRomaEntrada.fieldByName(QLatin1String(field)).asString();
    };
    if (cdsRomaEntrada.active() && !cdsRomaEntrada.isEmpty()) {
        repaint();
        boOpen = true;
        // A failure passes on at once, with the flag back.
        auto reset = qScopeGuard([] { boOpen = false; });
        // Stays null when the parameters are not loaded or have no DTPROCESSA; deleteStockDates
        // then gets a null QDateTime as the process date.
        const est::Field *processa = cdsParamEstoque.active() && !cdsParamEstoque.isEmpty()
                                         ? cdsParamEstoque.findField(QStringLiteral("DTPROCESSA"))
                                         : nullptr;
        const StockDates dates =
            deleteStockDates(stockParam(*this, "IDESTONLINE"),
                             cdsLanctoEst.fieldByName(QStringLiteral("DTLANCESTQ")).asDateTime(),
                             processa ? processa->asDateTime() : QDateTime());
        // Emptied before the call, so that a call that throws leaves no rows of an earlier answer
        // behind.
        if (!cdsErrosLanc.isEmpty())
            cdsErrosLanc.emptyDataSet();
        // 4., 5. Once: a lost answer is the platform's error report.
        rdmEntrEstoque::DelLanctoEstRequest request;
        request.cdFilial = row("CDFILIAL");
        request.cdFiliMovi = row("CDFILIMOVI");
        request.nrLancEstq = row("NRLANCESTQ");
        request.nrLanctoNf = row("NRLANCTONF");
        request.idEstOnline = stockParam(*this, "IDESTONLINE");
        request.dtEstoqueIni = dates.lower.isValid() ? dates.lower : est::zeroDate();
        request.dtEstoqueFim = dates.upper.isValid() ? dates.upper : est::zeroDate();
        request.aceitos = aceitos;
        {
            // The inner block ends the animation as soon as the answer is stored, before the
            // viewer or a question can open over it.
            est::ActiveShowAvi(this, est::aviProcess, msgPadrao.Msg(QStringLiteral("Exc_msg")));
            const auto hide = qScopeGuard(&est::DeactiveShowAvi);
            cdsErrosLanc.setData(
                est::CheckResultServ(rdmEntrEstoque::DelLanctoEst(netEntrEstoque, request), true, 0));
        }
        repaint();
        // 6. The database's own refusal is shown in the viewer.
        if (errorRow(cdsErrosLanc, QStringLiteral("ORA-20501"))) {
            CriaVisualizaErros(QStringLiteral("L"), QString(), QString());
            // Abort leaves while the guard is still armed, so boOpen goes back to false, the list
            // keeps its row and the closing steps below are skipped.
            throw est::Abort();
        }
        reset.dismiss();
        if (RetornouErro(aceitos)) {
            // Anything but "S" blocks, and that includes the empty text stockParam gives when no
            // parameters are loaded.
            if (stockParam(*this, "IDPERMESTNEG") != QLatin1String("S")) {
                est::MensErro(msgPadrao.Msg(QStringLiteral("Oper_Bloq")), false);
                if (pgcPadrao->activePage() != tshFormulario) {
                    pgcPadrao->setActivePage(tshFormulario);
                    pgcPadraoChange();
                }
                stockColumnBack();
                // Comes after pgcPadraoChange on purpose: that handler can remove a seventh item
                // column while this button is enabled.
                viewerButton(true);
            } else {
                // Taken into a local before the nested call, because that call empties
                // cdsErrosLanc before it sends its request.
                const QString accepted = ResultIrreg();
                const QString question = msgPadrao.Msg(QStringLiteral("OpcExc")) + QStringLiteral("\n\n") +
                                         msgPadrao.Msg(QStringLiteral("opc_exc1")) + QLatin1Char('\n') +
                                         msgPadrao.Msg(QStringLiteral("opc_exc2"));
                const int choice = est::MsgAlertEx(
                    question, est::MsgDlgType::Confirmation,
                    {msgPadrao.Msg(QStringLiteral("BtnExc1")), msgPadrao.Msg(QStringLiteral("BtnExc2"))}, 1,
                    0, 0, 0);
                repaint();
                // Only the result 10 repeats the deletion; any other answer keeps the entry and
                // goes on to the closing steps.
                if (choice == 10)
                    Exclusao(accepted);
            }
        } else {
            // 8. The list is the screen's own copy.
            cdsRomaEntrada.deleteRecord();
            pgcPadrao->setActivePage(tshFolhaDados);
            // Counted after the removal: if the deleted row was the last one, both pages and their
            // menu items are switched off.
            const bool rows = !cdsRomaEntrada.isEmpty();
            tshFormulario->setEnabled(rows);
            mnuFormulario->setEnabled(rows);
            tshFolhaDados->setEnabled(rows);
            mnuFolhaDados->setEnabled(rows);
            if (!cdsErrosLanc.isEmpty())
                cdsErrosLanc.emptyDataSet();
        }
    }
    // After a nested call these steps run twice, first in the inner call and then in the outer
    // one.
    boOpen = false;
    dbnPadrao->setEnabled(!sbtCancelar->isEnabled());
    if (!cdsRomaEntrada.active() || cdsRomaEntrada.isEmpty())
        DisableForInsert();
    else
        cdsRomaEntradaAfterScroll();
}

} // namespace est11000
