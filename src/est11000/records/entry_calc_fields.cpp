/*
 * Computes the values the entry datasets show but do not store. The two calc functions run for the
 * record being calculated: they read its fields by name, pass plain values to entryListCaption or
 * itemHasError, and write the result back to the same record. Error rows are searched by index, so
 * calculating one dataset leaves the cursor of the error dataset alone.
 */
#include "entry_calc_fields.h"
#include "error_rows.h"

#include <QTime>

using est::ClientDataSet;

namespace est11000 {

QString entryListCaption(const QDateTime &dtLancEstq, const QString &dsLancEstq)
{
    QString date;
    if (dtLancEstq.isValid()) {
        // Midnight is taken as a date without a time: 5 March 2024 00:00 shows as "05/03/2024",
        // and 08:30 that day as "05/03/2024 08:30:00".
        date = dtLancEstq.time() == QTime(0, 0)
                   ? dtLancEstq.toString(QStringLiteral("dd/MM/yyyy"))
                   : dtLancEstq.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    return date + QStringLiteral(" - ") + dsLancEstq;
}

void calcRomaEntrada(ClientDataSet &cdsRomaEntrada)
{
    // The record must have all three fields, since they are taken by name without a check for
    // absence.
    const QDateTime date = cdsRomaEntrada.fieldByName(QStringLiteral("DTLANCESTQ")).asDateTime();
    const QString text = cdsRomaEntrada.fieldByName(QStringLiteral("DSLANCESTQ")).asString();
    cdsRomaEntrada.fieldByName(QStringLiteral("DTDESC")).setAsString(entryListCaption(date, text));
}

namespace {

// First row whose column equals text, ignoring case; -1 when none (or no such column).
int findRow(const ClientDataSet &ds, const QString &column, const QString &text)
{
    const est::Field *field = ds.findField(column);
    if (!field)
        return -1;
    const int rows = ds.recordCount();
    for (int row = 0; row < rows; ++row) {
        // A null value matches nothing, not even an empty text.
        const QVariant v = ds.valueAt(row, field->index());
        if (!v.isNull() && v.toString().compare(text, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

} // namespace

bool itemHasError(const ClientDataSet &cdsErrosLanc, const QString &cdArvProd,
                  const StockDescriptionLookup &stockDescription)
{
    if (!cdsErrosLanc.active() || cdsErrosLanc.isEmpty())
        return false;
    const QString obj = QStringLiteral("CDOBJETO");
    const QString obj2 = QStringLiteral("CDOBJETO2");
    // The order matters, because the first hit supplies the CDERRO judged below: CDOBJETO2 is
    // searched through all rows before CDOBJETO is looked at.
    int row = findRow(cdsErrosLanc, obj2, cdArvProd);
    if (row < 0)
        row = findRow(cdsErrosLanc, obj, cdArvProd);
    // An unset lookup is an empty std::function, and calling one would throw, so it is tested
    // first.
    if (row < 0 && stockDescription) {
        const QString desc = stockDescription(cdArvProd);
        if (!desc.isEmpty()) {
            // The description is cut before an equality test, so a 45-character one is found in
            // CDOBJETO2 by its first 30 characters, and a shorter one must equal the whole column.
            row = findRow(cdsErrosLanc, obj2, desc.left(30));
            if (row < 0)
                row = findRow(cdsErrosLanc, obj, desc.left(100));
        }
    }
    if (row < 0)
        return false;
    // Without a CDERRO column the code is empty, matches none of the exceptions, and the item
    // counts as having an error.
    const est::Field *code = cdsErrosLanc.findField(QStringLiteral("CDERRO"));
    const QString cdErro = code ? cdsErrosLanc.valueAt(row, code->index()).toString() : QString();
    // Number rows carry the assigned numbers, and a registered document is an
    // error of the entry as a whole: neither marks an item.
    return !sameErrorCode(cdErro, QLatin1String("NRLANCESTQ")) && !sameErrorCode(cdErro, QLatin1String("NRLANCTONF"))
           && !sameErrorCode(cdErro, QLatin1String("EST11000_1"));
}

void calcItensEst(ClientDataSet &cdsItensEst, const ClientDataSet &cdsErrosLanc,
                  const StockDescriptionLookup &stockDescription)
{
    const QString code = cdsItensEst.fieldByName(QStringLiteral("CDARVPROD")).asString();
    // True means that an error row names the item, whatever the field's name suggests.
    cdsItensEst.fieldByName(QStringLiteral("EstoqueOk"))
        .setAsBoolean(itemHasError(cdsErrosLanc, code, stockDescription));
}

QString installmentStatusKey(const QString &idStatPag, const QString &nrLanBolPag)
{
    // left(1) of an empty status is empty, so it falls through to the empty key; the letters are
    // compared in upper case only.
    const QStringView first = QStringView(idStatPag).left(1);
    if (first == u"A")
        return nrLanBolPag.isEmpty() ? QStringLiteral("EmAberto") : QStringLiteral("Liberado");
    if (first == u"B")
        return QStringLiteral("Baixado");
    return {};
}

} // namespace est11000
