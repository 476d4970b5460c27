#pragma once
// Date helpers of the suite: the date edit mask, first day of a month, and
// storing an operator's typed date into a date field.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace est {

class Field;

// The suite's date edit mask: day, month and a four-digit year, literals kept.
QString DateMask(); // "99/99/9999;1;_"

// First day of the month of date (at midnight for a date-time); an invalid
// date stays invalid.
QDate PriDiaMes(const QDate &date);
QDateTime PriDiaMes(const QDateTime &date);

// Stores a typed "dd/mm/yyyy" text (day and month of one or two digits; mask
// blanks allowed) in a date field at midnight. A text without digits clears
// the field (null). Anything else that is not a calendar date throws Error.
void DateSetText(Field &field, const QString &text);

} // namespace est
