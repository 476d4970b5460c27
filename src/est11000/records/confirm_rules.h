#pragma once
// Rules of confirming and deleting an entry as functions over plain values
// and the error rows of the last answer, so they can be judged without the
// screen: refusal tests, the acceptable refusal, the stock-evolution dates,
// the installment difference, month names and the error viewer's list (the
// totals and the entry's errors are in entry_totals.h and error_rows.h).
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace est {
class ClientDataSet;
}

namespace est11000 {

// The token that accepts the irregular-stock refusal.
inline constexpr const char *kAcceptIrregular = "#LIB00200_3#";

// The first row whose CDERRO is the code (any letter case); none when absent.
std::optional<int> errorRow(const est::ClientDataSet &errors, const QString &code);
// Column of that row as the packet holds it (null when the column is absent).
QVariant errorValue(const est::ClientDataSet &errors, int row, const char *column);

// Whether the answer refuses the entry, given the accepted codes (RetornouErro).
bool answerRefuses(const est::ClientDataSet &errors, const QString &aceitos);
// "#LIB00200_3#" when the irregular-stock refusal is present, else "0" (ResultIrreg).
QString acceptableRefusal(const est::ClientDataSet &errors);

struct StockDates {
    QDateTime lower; // invalid: sent as no date
    QDateTime upper;
};
// The confirmation's window: with online stock the earlier of the entry date
// and the reference date, and the latest of those and the processing day.
StockDates confirmStockDates(const QString &idEstOnline, const QDateTime &entryDate,
                             const QDateTime &dtEvolEstoq, const QDateTime &dtProcessa);
// The deletion's window: the entry date and the later of it and the
// processing date with its time.
StockDates deleteStockDates(const QString &idEstOnline, const QDateTime &entryDate,
                            const QDateTime &dtProcessa);

// The installment check (installmentsMatchDocument): the difference, document
// value less the installments, when they do not agree.
std::optional<double> installmentDifference(double documentValue, double installmentTotal);
// An amount as "#,##0.00" in the host's (Brazilian) form.
QString formatAmount(double value);

// The catalogue key of a month number as the budget rows carry it ("3", 3.0).
QString monthKey(const QVariant &month);

// The catalogue keys the error viewer lists, in order. Kind "L": the entry's
// first document or inventory error. Any other kind: the item's errors by
// its movement and product codes, plus each irregular-stock row whose
// CDOBJETO2 begins the stock product's description.
QStringList errorViewerKeys(const est::ClientDataSet &errors, const QString &kind, const QString &cdProdMovi,
                            const QString &cdProduto, const QString &dsProduto);

} // namespace est11000
