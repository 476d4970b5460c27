// The lock of the fiscal-document fields of an entry that may not be
// changed, and the colour of the document value.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"

#include "suite/search_button.h"
#include "vcl/colors.h"
#include "vcl/data_grid.h"
#include "vcl/date_edit.h"
#include "vcl/db_date_edit.h"
#include "vcl/db_edit.h"
#include "vcl/db_lookup_combo.h"

namespace est11000 {

void TfrmEntrEstoque::BloqueiaNF(bool block) {
    // 1. Every grid, data edit and date editor of the screen.
    const bool installmentsFixed = stockParam(*this, "IDTRATAVENC") == QLatin1String("M");
    const auto widgets = findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (auto *grid = qobject_cast<est::DataGrid *>(w))
            grid->setReadOnly(block || (grid == dbgContaPagar && installmentsFixed));
        else if (auto *edit = dynamic_cast<est::DbEdit *>(w))
            edit->setReadOnly(block);
        else if (auto *date = dynamic_cast<est::DateEditPlus *>(w))
            date->setEnabled(!block);
    }
    // 2.
    dbdEmissao->setEnabled(dbeDoc->isEnabled());
    // 3.
    for (est::DbEdit *e : {dbeInscForn, dbeInscClie, dbeFiliEmit})
        e->setReadOnly(block);
    dlcSerie->setReadOnly(block);
    // 4. Only an entry with a fiscal document has a party to search for.
    const bool document = cdsLanctoEst.active() && !cdsLanctoEst.isEmpty() &&
                          !cdsLanctoEst.fieldByName(QStringLiteral("NRLANCTONF")).isNull();
    const bool searches = !block && document;
    btpCliente->setEnabled(searches);
    btpFiliEmit->setEnabled(searches);
    btpFornecedor->setEnabled(searches && stockParam(*this, "IDCONSFORNFJ") != QLatin1String("N"));
    dbeFiliEmit->setEnabled(btpFiliEmit->isEnabled());
    dbeInscClie->setEnabled(btpCliente->isEnabled());
    dbeInscForn->setEnabled(searches);
}

void TfrmEntrEstoque::VrDoc_Color() {
    dbeValorDoc->setColor(Text_Forn().isEmpty() ? est::color::window() : est::color::requiredField());
}

} // namespace est11000
