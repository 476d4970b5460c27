// The entry server's checks of an item's product: inactive in the branch,
// a unit value far from the last purchase, and purchase-analysis requests
// that lock an item (or the whole entry) against deletion.
#include "entry/frm_entr_estoque.h"
#include "records/item_rules.h"
#include "server/remote_methods.h"

#include "data/errors.h"
#include "data/field.h"
#include "net/check_result.h"
#include "suite/consiste.h"
#include "suite/dialogs.h"
#include "vcl/data_grid.h"
#include "vcl/edit.h"

namespace est11000 {

namespace {
QString str(const est::ClientDataSet &ds, const char *name) {
    return ds.fieldByName(QLatin1String(name)).asString();
}
} // namespace

void TfrmEntrEstoque::productBranchCheck() {
    cdsVdProdFili.setData(est::CheckResultServ(
        rdmEntrEstoque::getVdProdFili(netEntrEstoque, medCdFilial->text(), str(cdsItensEst, "CDARVPROD")), true, 0));
    // Only an "I" refuses the product; when the server returns no row for this branch, it is
    // accepted.
    if (!cdsVdProdFili.isEmpty() && str(cdsVdProdFili, "IDPRODATIV") == QLatin1String("I"))
        est::MensErroAbort(msgPadrao.Msg(QStringLiteral("VD_ProdFili")));
}

// Needs CDPRODMOVI and VRFATOCONV, which resolveProduct fills, so it must run after the product
// step of cdsItensEstBeforePost.
void TfrmEntrEstoque::priceToleranceCheck() {
    const auto num = [this](const char *name) { return cdsItensEst.fieldByName(QLatin1String(name)).asFloat(); };
    cdsProdFili.setData(est::CheckResultServ(
        rdmEntrEstoque::GetProdFili(netEntrEstoque, medCdFilial->text(), str(cdsItensEst, "CDPRODMOVI")), true, 0));
    // Without a row for the product, priceTolerance is given 0 as the last purchase value.
    const double last =
        cdsProdFili.isEmpty() ? 0 : cdsProdFili.fieldByName(QStringLiteral("VRLIQCMPPROD")).asFloat();
    const PriceTolerance t =
        priceTolerance(num("VRTOTLANCTO"), num("QTTOTLANCTO"), num("VRFATOCONV"),
                       cdsParamEstoque.fieldByName(QStringLiteral("VRPETOLEENTR")).asFloat(), last);
    if (!t.outside)
        return;
    const QString crlf = QStringLiteral("\r\n");
    const QString text = msgPadrao.Msg(QStringLiteral("Situ")) + crlf + crlf + msgPadrao.Msg(QStringLiteral("UltCom")) +
                         est::PadL(est::formatFloat(last, QStringLiteral("#,##0.00")), 34) + crlf +
                         msgPadrao.Msg(QStringLiteral("VrProd")) +
                         est::PadL(est::formatFloat(t.unitPerStock, QStringLiteral("#,##0.00")), 30);
    const int answer = est::MsgAlertEx(
        text, est::MsgDlgType::Confirmation,
        {msgPadrao.Msg(QStringLiteral("Confirmar")), msgPadrao.Msg(QStringLiteral("Abandonar"))}, 1, 1, 0, 0);
    // Answers count from alertFirstAnswer, so plus one is the second button, "Abandonar". It
    // aborts the post and gives the grid its focus back here, since the caller does not wrap this
    // check in atField. Any other answer lets the row go on.
    if (answer == est::alertFirstAnswer + 1) {
        repaint();
        giveFocus(dbgItens);
        throw est::Abort();
    }
}

// Mode "1" checks all items of the entry; any other mode checks only the current row. The "2" and
// "3" sent by cdsItensEstBeforeDelete therefore behave alike here.
void TfrmEntrEstoque::ValidaPedidoAnalise(const QString &mode) {
    const QString branch = medCdFilial->text();
    // Reads the item codes from the current row of cdsItensEst at each call, which is why the loop
    // below only has to move the cursor.
    const auto audit = [&] {
        cdsAuditoria.setData(est::CheckResultServ(
            rdmEntrEstoque::GetAuditoria(netEntrEstoque, branch, str(cdsItensEst, "CDPRODUTO"),
                                         str(cdsItensEst, "NRLOTEESTQ"), str(cdsItensEst, "NRSUBLOTE"),
                                         str(cdsRomaEntrada, "CDFILIAL"), str(cdsRomaEntrada, "NRLANCTONF")),
            true, 0));
        return !cdsAuditoria.isEmpty();
    };
    if (mode != QLatin1String("1")) {
        if (audit())
            est::MensErroAbort(msgPadrao.Msg(QStringLiteral("OpBloqAudit_Item")));
        return;
    }
    // This replaces the rows held in cdsItensEst with the server's, so the check covers the items
    // as the server returns them.
    cdsItensEst.setData(est::CheckResultServ(
        rdmEntrEstoque::GetItensEst(netEntrEstoque, str(cdsRomaEntrada, "CDFILIAL"), str(cdsRomaEntrada, "NRLANCESTQ")),
        true, 0));
    // Asks the server once per item and stops at the first one found, leaving the cursor on it.
    for (cdsItensEst.first(); !cdsItensEst.eof(); cdsItensEst.next())
        if (audit())
            est::MensErroAbort(msgPadrao.Msg(QStringLiteral("OpBloqAudit")));
}

} // namespace est11000
