#pragma once
// Rules of the entry header as functions over plain values, so they can be
// judged without the screen: the status block, the error codes of the
// server's answers, the stock-unit conversion, the empty-field list, the
// entry-date window, the document value and the document number.
#include "records/date_window.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace est {
class ClientDataSet;
}

namespace est11000 {

// The catalogue key of the refusal of a blocked entry (IDBLOQUEADO not "N"),
// chosen by its IDSTATUS; empty when the entry is not blocked. STATUS_F
// carries the entry's NRLANCTONF in its %s.
QString statusBlockKey(const QString &idBloqueado, const QString &idStatus);

// Whether the error rows hold the code, in any letter case.
bool hasErrorCode(const est::ClientDataSet &errors, const QString &code);

// An item's quantity and values in stock units: a factor of 0 keeps them.
struct StockUnits {
    double quantity = 0; // QTLANCTOEST
    double value = 0;    // VRLANCTOBRUT and VRLANCTOEST
};
StockUnits stockUnits(double qtTotLancto, double vrUniLancto, double vrFatoConv);

// The names of the current record's fields that are null or show an empty
// text, in field order, each followed by "|".
QString emptyFieldList(const est::ClientDataSet &header);

// The catalogue key of the refusal of entry date E against the processing
// date P (cut to the day) by the branch's window settings; empty when the
// date may be taken.
QString entryDateRefusal(const StockDateSettings &s, const QDateTime &processDate, const QDateTime &entryDate);

// The catalogue key of the refusal of the document value (none: not given);
// empty when it passes. Only a value above zero passes.
QString documentValueRefusal(const std::optional<double> &value, bool required);

// The stored document number: the typed text without trailing blanks,
// brought to `length` by the suite's padding.
QString documentNumber(const QString &typed, int length);

// The document number's digits: the branch's NRTAMNUMNFUT when positive, else 7.
int documentDigits(double nrTamNumNfut);

} // namespace est11000
