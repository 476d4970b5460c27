// The screen's branch (the branch panel) and the party text of the header.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "shell/module_state.h"

#include "data/errors.h"
#include "suite/consiste.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "suite/search_button.h"
#include "vcl/db_edit.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/menus.h"
#include "vcl/notebook.h"
#include "vcl/page_control.h"

#include <QTimer>

namespace est11000 {

namespace {

// The digits of the document number when the branch does not say.
constexpr int kDefaultDocumentDigits = 7;

// An edit holding only the literals of its input mask holds nothing.
QString partyText(const est::DbEdit *edit) {
    const QString text = edit->text();
    if (edit->inputMask().isEmpty())
        return text;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            return text;
    return QString();
}

} // namespace

QString TfrmEntrEstoque::Text_Forn() const {
    switch (nbkFornecedor->pageIndex()) {
    case 0:
        return partyText(dbeInscForn);
    case 1:
        return partyText(dbeInscClie);
    case 2:
        return partyText(dbeFiliEmit);
    default:
        return QString();
    }
}

void TfrmEntrEstoque::Vd_Filial(bool showMessages) {
    // A host-fixed branch without stock control is told once: the branch
    // cannot change, so the same refusal again would tell nothing new.
    const bool knownWithoutStock = boFiFilNCtrlEstq && est::ModuFili();
    boFiFilNCtrlEstq = false;
    try {
        if (medCdFilial->isEmpty() || est::EmptyString(medCdFilial->text())) {
            if (showMessages)
                est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Filial_Inf")));
            return;
        }
        const QString code = est::Ajusta(medCdFilial->text(), 4);
        if (medCdFilial->text() != code)
            medCdFilial->setText(code);

        qryFilial.close();
        qryFilial.setParam(QStringLiteral("P_CDFILIAL"), code);
        qryFilial.open();
        if (qryFilial.isEmpty())
            est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Filial_N")));
        edtNmFilial->setText(qryFilial.asString(QStringLiteral("NMFILIAL")));

        if (!est::ModuFili())
            est::ValidaFilial(code, true);
        GetParamEstoque(code, QStringLiteral("E"), QStringLiteral("10"));

        if (stockParam(*this, "IDCTRLESTQ") != QLatin1String("S")) {
            if (est::ModuFili()) {
                // Nothing can be listed or refreshed for a branch that keeps no stock.
                for (est::FlatButton *b : {sbtVerificar, sbtFiltro, sbtImprimir})
                    b->setEnabled(false);
                for (est::MenuItem *m : {mnuVerificar, mnuFiltro, mnuOrdenar})
                    m->setEnabled(false);
                pgcPadrao->setActivePage(tshFolhaDados);
                const bool rows = cdsRomaEntrada.active() && !cdsRomaEntrada.isEmpty();
                for (est::TabSheet *t : {tshFormulario, tshFolhaDados, tshVencimento})
                    t->setEnabled(rows);
                for (est::MenuItem *m : {mnuFormulario, mnuFolhaDados, mnuVenc})
                    m->setEnabled(rows);
                boFiFilNCtrlEstq = true;
                if (knownWithoutStock)
                    throw est::Abort();
            }
            est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Filial_N_Est")));
        }

        const int digits = int(stockParam(*this, "NRTAMNUMNFUT").toDouble());
        const int length = digits > 0 ? digits : kDefaultDocumentDigits;
        dbeDoc->setMaxLength(length);
        cdsLanctoEst.fieldByName(QStringLiteral("NRNOTAFISC"))
            .setEditMask(QString(length, QLatin1Char('9')) + QStringLiteral(";0; "));
    } catch (...) {
        // Given after the current event: a refusal while the branch edit is
        // being left is undone by the exit itself, and a focus set from inside
        // that change would fight it.
        if (medCdFilial->isEnabled())
            QTimer::singleShot(0, medCdFilial,
                               [edit = medCdFilial] { edit->setFocus(Qt::OtherFocusReason); });
        if (boFiFilNCtrlEstq)
            return;
        throw;
    }
}

void TfrmEntrEstoque::btpFilialBeforePesq(est::TBtnPesquisa &, bool &) {
    qryFilial.close();
    qryFilial.clearParam(QStringLiteral("P_CDFILIAL"));
    qryFilial.open();
    cdsFilial.setData(qryFilial.toPacket());
}

void TfrmEntrEstoque::btpFilialAfterPesq(est::TBtnPesquisa &) {
    const QString code = cdsFilial.fieldByName(QStringLiteral("CDFILIAL")).asString();
    const QString name = cdsFilial.fieldByName(QStringLiteral("NMFILIAL")).asString();
    medCdFilial->setText(code);
    edtNmFilial->setText(name);
}

} // namespace est11000
