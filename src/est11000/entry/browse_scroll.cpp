// Moving through the entry list: each new current entry is loaded, judged
// against the date window and its change and blocking conditions, and shown
// with the party page of its kind.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "shell/module_state.h"

#include "suite/consiste.h"
#include "suite/host_state.h"
#include "vcl/data_grid.h"
#include "vcl/db_edit.h"
#include "vcl/label.h"
#include "vcl/menus.h"
#include "vcl/notebook.h"
#include "vcl/page_control.h"

namespace est11000 {

namespace {

// The party page of a kind: -1 leaves the page as it is.
int partyPage(const QString &kind) {
    if (kind.isEmpty() || kind == QLatin1String("F"))
        return 0;
    if (kind == QLatin1String("C"))
        return 1;
    if (kind == QLatin1String("L"))
        return 2;
    return -1;
}

const est::Field *currentField(const est::ClientDataSet &ds, const char *name) {
    if (!ds.active() || ds.isEmpty())
        return nullptr;
    return &ds.fieldByName(QLatin1String(name));
}

QString currentText(const est::ClientDataSet &ds, const char *name) {
    const est::Field *f = currentField(ds, name);
    return f ? f->asString() : QString();
}

} // namespace

void TfrmEntrEstoque::cdsRomaEntradaAfterScroll() {
    const QString branch = medCdFilial->text();
    // 1.
    GetParamEstoque(branch, QStringLiteral("E"), QStringLiteral("10"));
    // 2. Loads the entry unless something is being edited.
    pgcPadraoChange();
    // 3. The header's date against the host's processing date.
    const est::Field *entryDate = currentField(cdsLanctoEst, "DTLANCESTQ");
    dbgItens->setReadOnly(
        !insideDateWindow(*this, est::DataProc(branch), entryDate ? entryDate->asDateTime() : QDateTime()));
    // 4., 5.
    BloqueiaNF(entryBlocked(*this));
    enableAlterDelete(*this);
    // 6. The party page: the entry's kind, else the branch's default kind.
    QString kind = currentText(cdsRomaEntrada, "IDORIGDESTNF");
    if (kind.isEmpty())
        kind = stockParam(*this, "IDORIGDESTOP");
    if (const int page = partyPage(kind); page >= 0)
        nbkFornecedor->setPageIndex(page);
    // 7. Installments and the party edits, for an entry with a fiscal document.
    if (!isEditing(cdsRomaEntrada)) {
        tshVencimento->setEnabled(tshFormulario->isEnabled() &&
                                  stockParam(*this, "IDTRATAVENC") != QLatin1String("N"));
        mnuVenc->setEnabled(tshVencimento->isEnabled());
        const est::Field *document = currentField(cdsRomaEntrada, "NRLANCTONF");
        const bool withDocument = document && !document->isNull();
        for (QWidget *w : std::initializer_list<QWidget *>{lblForn, lblClie, lblFili, dbeInscForn,
                                                           dbeInscClie, dbeFiliEmit})
            w->setEnabled(withDocument);
    }
    // 8. The registration number's picture follows the person kind.
    cdsRomaEntrada.fieldByName(QStringLiteral("NRINSJURNF"))
        .setEditMask(est::PictPess(currentText(cdsRomaEntrada, "IDTPIJURNF")));
    if (cdsLanctoEst.active())
        cdsLanctoEst.fieldByName(QStringLiteral("NRINSJURNF"))
            .setEditMask(est::PictPess(currentText(cdsLanctoEst, "IDTPIJURNF")));
    // The series the header's list offers: those of the query the filter's
    // confirmation opened, taken once.
    if (qrySerieEntr.isOpen() && !cdsSerieEntr.active())
        cdsSerieEntr.setData(qrySerieEntr.toPacket());
    // 9.
    boAltLiberada = false;
    // 10.
    if (pgcPadrao->activePage() != tshFolhaDados && !isEditing(cdsRomaEntrada))
        pgcPadraoChange();
}

void TfrmEntrEstoque::cdsLanctoEstAfterScroll() {
    if (pgcPadrao->activePage() != tshVencimento)
        enableAlterDelete(*this);
}

} // namespace est11000
