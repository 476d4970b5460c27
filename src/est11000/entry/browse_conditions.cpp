/*
 * Judges the list's current row and turns the result into enabled commands. The small list helpers
 * treat a closed or empty list as a null or empty field, and both entry conditions build on them.
 * Those conditions also read the item grid's read-only flag, so a caller must first load the entry
 * and set that flag from insideDateWindow, as the page change does, before asking them.
 */
#include "entry/browse_conditions.h"

#include "entry/frm_entr_estoque.h"
#include "records/date_window.h"
#include "server/remote_methods.h"

#include "net/check_result.h"
#include "vcl/data_grid.h"
#include "vcl/flat_button.h"
#include "vcl/menus.h"

namespace est11000 {

namespace {

// A field of the list's current row; null while the list is closed or empty.
const est::Field *listField(const TfrmEntrEstoque &f, const char *name) {
    const est::ClientDataSet &list = f.cdsRomaEntrada;
    if (!list.active() || list.isEmpty())
        return nullptr;
    return &list.fieldByName(QLatin1String(name));
}

bool listNull(const TfrmEntrEstoque &f, const char *name) {
    const est::Field *field = listField(f, name);
    return !field || field->isNull();
}

QString listText(const TfrmEntrEstoque &f, const char *name) {
    const est::Field *field = listField(f, name);
    return field ? field->asString() : QString();
}

// Null and "10" give false, "20" gives true. The comparison is on text, so "010" would count as
// another operation too.
bool otherOperation(const TfrmEntrEstoque &f) {
    return !listNull(f, "CDTIPOOPER") && listText(f, "CDTIPOOPER") != QLatin1String("10");
}

} // namespace

bool isEditing(const est::ClientDataSet &ds) {
    return ds.isEditing();
}

// An unloaded dataset and an unknown field name both give an empty text, so callers cannot tell
// them from an empty parameter.
QString stockParam(const TfrmEntrEstoque &f, const char *name) {
    const est::ClientDataSet &p = f.cdsParamEstoque;
    if (!p.active() || p.isEmpty())
        return QString();
    const est::Field *field = p.findField(QLatin1String(name));
    return field ? field->asString() : QString();
}

bool entryMayChange(const TfrmEntrEstoque &f) {
    // Needed first: without a row the list helpers report null and empty, which the tests below
    // would take as permission.
    if (!f.cdsRomaEntrada.active() || f.cdsRomaEntrada.isEmpty())
        return false;
    const bool headerOpen = f.cdsLanctoEst.active() && !f.cdsLanctoEst.isEmpty();
    // IDBLOQUEADO must be exactly "N", so an empty value refuses as well. headerOpen stands before
    // it so that the field is read only when a header row exists.
    return !otherOperation(f) && !f.dbgItens->readOnly() && listNull(f, "NRPROCPROD") &&
           listText(f, "NRLANESTENTR").isEmpty() && headerOpen &&
           f.cdsLanctoEst.fieldByName(QStringLiteral("IDBLOQUEADO")).asString() == QLatin1String("N") &&
           listText(f, "NRORDPROD").isEmpty();
}

// Not the opposite of entryMayChange: a blocked header or a production order is left out here. An
// entry whose only obstacle is NRORDPROD "55" may not be changed, yet is not blocked.
bool entryBlocked(const TfrmEntrEstoque &f) {
    return otherOperation(f) || f.dbgItens->readOnly() || !listNull(f, "NRPROCPROD") ||
           !listText(f, "NRLANESTENTR").isEmpty();
}

bool insideDateWindow(const TfrmEntrEstoque &f, const QDateTime &processDate, const QDateTime &entryDate) {
    return stockDateWindow(StockDateSettings::fromParamEstoque(f.cdsParamEstoque), processDate)
        .contains(entryDate);
}

void loadCurrentEntry(TfrmEntrEstoque &f) {
    // The three keys come from one list row before the first call. Header and items are found by
    // NRLANCESTQ, the installments by NRLANCTONF.
    const QString branch = listText(f, "CDFILIAL");
    const QString entry = listText(f, "NRLANCESTQ");
    const QString document = listText(f, "NRLANCTONF");
    f.cdsLanctoEst.setData(
        est::CheckResultServ(rdmEntrEstoque::GetLanctoEst(f.netEntrEstoque, branch, entry), true, 0));
    f.cdsItensEst.setData(
        est::CheckResultServ(rdmEntrEstoque::GetItensEst(f.netEntrEstoque, branch, entry), true, 0));
    f.cdsContaPagar.setData(
        est::CheckResultServ(rdmEntrEstoque::GetContaPagar(f.netEntrEstoque, branch, document), true, 0));
}

void menusFollowButtons(TfrmEntrEstoque &f) {
    // The filter and error viewer items are not in this table, so code that switches those buttons
    // must set their items itself.
    const std::pair<est::MenuItem *, est::FlatButton *> pairs[] = {
        {f.mnuIncluir, f.sbtIncluir},   {f.mnuAlterar, f.sbtAlterar},     {f.mnuExcluir, f.sbtExcluir},
        {f.mnuProcurar, f.sbtProcurar}, {f.mnuVerificar, f.sbtVerificar}, {f.mnuOrdenar, f.sbtOrdenar},
        {f.mnuCancelar, f.sbtCancelar}, {f.mnuConfirmar, f.sbtConfirmar}};
    for (const auto &[item, button] : pairs)
        item->setEnabled(button->isEnabled());
}

void enableAlterDelete(TfrmEntrEstoque &f) {
    // Evaluated once, so both buttons and both menu items get the same answer.
    const bool may = entryMayChange(f);
    f.sbtAlterar->setEnabled(may);
    f.sbtExcluir->setEnabled(may);
    f.mnuAlterar->setEnabled(may);
    f.mnuExcluir->setEnabled(may);
}

} // namespace est11000
