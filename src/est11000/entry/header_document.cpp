// The header's fiscal document: its value and its number.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "records/header_rules.h"

#include "data/errors.h"
#include "suite/dialogs.h"
#include "vcl/db_edit.h"
#include "vcl/notebook.h"
#include "vcl/page_control.h"

namespace est11000 {

void TfrmEntrEstoque::Vd_ValidaDoc(bool required) {
    // Only an entry with a sending party records a fiscal document.
    if (Text_Forn().isEmpty())
        return;
    const QString key = documentValueRefusal(dbeValorDoc->text(), required);
    if (key.isEmpty())
        return;
    showFormPage();
    dbeValorDoc->setFocus(Qt::OtherFocusReason);
    est::MensErro(msgPadrao.Msg(key), true);
    throw est::Abort();
}

void TfrmEntrEstoque::showFormPage() {
    if (pgcPadrao->activePage() != tshFormulario) {
        pgcPadrao->setActivePage(tshFormulario);
        pgcPadraoChange();
    }
}

} // namespace est11000
