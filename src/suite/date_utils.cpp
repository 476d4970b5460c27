/*
 * Supplies the date mask, month starts and the storing of typed dates, with every resulting
 * date-time set to midnight.
 */
#include "suite/date_utils.h"

#include "data/errors.h"
#include "data/field.h"

#include <QStringList>
#include <algorithm>

namespace est {

QString DateMask() { return QStringLiteral("99/99/9999;1;_"); }

QDate PriDiaMes(const QDate &date) { return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate(); }

QDateTime PriDiaMes(const QDateTime &date) {
    return date.isValid() ? QDateTime(PriDiaMes(date.date()), QTime(0, 0)) : QDateTime();
}

namespace {
bool digitsOnly(const QString &s, int minLen, int maxLen) {
    return s.size() >= minLen && s.size() <= maxLen &&
           std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.isDigit(); });
}
} // namespace

void DateSetText(Field &field, const QString &text) {
    QString t = text;
    // Unfilled mask positions become blanks that the later trim removes, so "1_/02/2024" reads as
    // day 1.
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (std::none_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); })) {
        field.clear();
        return;
    }
    const QStringList parts = t.split(QLatin1Char('/'));
    QDate date;
    if (parts.size() == 3) {
        const QString d = parts[0].trimmed(), m = parts[1].trimmed(), y = parts[2].trimmed();
        // The year needs exactly four digits, so "24" is refused and not taken as a year of some
        // century.
        if (digitsOnly(d, 1, 2) && digitsOnly(m, 1, 2) && digitsOnly(y, 4, 4))
            date = QDate(y.toInt(), m.toInt(), d.toInt());
    }
    // Catches both a wrong shape and an impossible day such as 31/02/2024, before the field is
    // touched.
    if (!date.isValid())
        throw Error(QStringLiteral("'%1' não é uma data válida.").arg(text.trimmed()));
    field.setAsDateTime(QDateTime(date, QTime(0, 0)));
}

} // namespace est
