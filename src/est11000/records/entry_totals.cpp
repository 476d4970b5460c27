/*
 * Adds up one column of a dataset and compares two amounts. Both sums share one loop that reads by
 * row index. The comparisons take plain numbers, so the caller sums first and passes the result
 * on.
 */
#include "entry_totals.h"

#include "data/client_dataset.h"

#include <cmath>

namespace est11000 {

namespace {

// A closed dataset sums to 0. With a null skipStatus, or no IDSTATUS field, no row is left out.
double sumOf(const est::ClientDataSet &ds, const char *column, const char *skipStatus) {
    if (!ds.active())
        return 0;
    const int value = ds.fieldByName(QLatin1String(column)).index();
    const est::Field *status = skipStatus ? ds.findField(QStringLiteral("IDSTATUS")) : nullptr;
    double sum = 0;
    for (int row = 0; row < ds.recordCount(); ++row) {
        if (status && ds.valueAt(row, status->index()).toString() == QLatin1String(skipStatus))
            continue;
        sum += ds.valueAt(row, value).toDouble();
    }
    return sum;
}

} // namespace

double itemsTotal(const est::ClientDataSet &items) { return sumOf(items, "VRTOTLANCTO", "D"); }

double installmentsTotal(const est::ClientDataSet &installments) {
    return sumOf(installments, "VRORIGPAG", nullptr);
}

bool documentMatchesItems(double documentValue, double itemsTotal) {
    const QString twoDecimals = QStringLiteral("0.00");
    return est::formatFloat(documentValue, twoDecimals) == est::formatFloat(itemsTotal, twoDecimals);
}

// A document of 100.40 against installments of 100.00 passes, as both give 100; 100.60 gives 101
// and fails.
bool installmentsMatchDocument(double documentValue, double installmentsTotal) {
    // nearbyint rounds halves to even in the default rounding mode, which
    // nothing here changes.
    return std::nearbyint(documentValue) == std::nearbyint(installmentsTotal);
}

} // namespace est11000
