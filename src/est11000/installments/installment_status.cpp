// The installment grid's status column: the catalogue's word for the status,
// shown only on the installment page.
#include "entry/frm_entr_estoque.h"
#include "records/entry_calc_fields.h"

#include "vcl/page_control.h"

namespace est11000 {

void TfrmEntrEstoque::cdsContaPagarIDSTATPAGGetText(est::Field &sender, QString &text, bool) {
    text.clear();
    const QString status = sender.asString();
    if (status.isEmpty() || pgcPadrao->activePage() != tshVencimento)
        return;
    // Read in the row being shown: the grid asks row by row without moving.
    const QString key =
        installmentStatusKey(status, cdsContaPagar.fieldByName(QStringLiteral("NRLANBOLPAG")).asString());
    if (!key.isEmpty())
        text = msgPadrao.Msg(key);
}

} // namespace est11000
