// The screen's reading of the last answer's error rows and the error button.
#include "entry/frm_entr_estoque.h"
#include "records/confirm_rules.h"
#include "records/error_rows.h"

#include "vcl/flat_button.h"
#include "vcl/menus.h"

namespace est11000 {

bool TfrmEntrEstoque::RetornouErro(const QString &aceitos) const {
    return answerRefuses(cdsErrosLanc, aceitos);
}

QString TfrmEntrEstoque::ResultIrreg() const {
    return acceptableRefusal(cdsErrosLanc);
}

bool TfrmEntrEstoque::ResultErroLanc() const {
    return entryHasErrors(cdsErrosLanc);
}

bool TfrmEntrEstoque::ResultErroItem(const QString &cdArvProd) const {
    return data.itemHasError(cdArvProd);
}

void TfrmEntrEstoque::viewerButton(bool enabled) {
    sbtVisualizaErros->setEnabled(enabled);
    mnuVisualizaErros->setEnabled(enabled);
}

} // namespace est11000
