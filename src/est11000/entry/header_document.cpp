// The header's fiscal document: its value and its number.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "records/header_rules.h"

#include "vcl/db_edit.h"
#include "vcl/notebook.h"
#include "vcl/page_control.h"

namespace est11000 {

void TfrmEntrEstoque::Vd_ValidaDoc(bool required) {
    // Only an entry with a sending party records a fiscal document.
    if (Text_Forn().isEmpty())
        return;
    // The edit has written its text into the field before it is judged.
    const est::Field &value = cdsLanctoEst.fieldByName(QStringLiteral("VRNOTAFISC"));
    const QString key =
        documentValueRefusal(value.isNull() ? std::nullopt : std::optional<double>(value.asFloat()), required);
    if (!key.isEmpty())
        refuseAt(dbeValorDoc, key);
}

void TfrmEntrEstoque::showFormPage() {
    if (pgcPadrao->activePage() != tshFormulario) {
        pgcPadrao->setActivePage(tshFormulario);
        pgcPadraoChange();
    }
}

} // namespace est11000
