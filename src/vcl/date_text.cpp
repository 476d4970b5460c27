/*
 * Converts between QDate and the text an editor shows, keeping no state from one call to the next.
 * The parser sorts a text into Empty, Valid or Invalid and fills the date only for Valid. The
 * formatters answer an invalid QDate with an empty string, so callers can pass one on unchecked.
 */
#include "vcl/date_text.h"

#include <QStringList>

namespace est {

namespace {
// An empty string passes, so the caller tests for that first. Only ASCII digits count.
bool digitsOnly(const QString &s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

ParsedDate parseDateText(const QString &text) {
    QString t = text;
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    ParsedDate out;
    bool anyDigit = false;
    for (QChar c : t)
        if (c.isDigit())
            anyDigit = true;
    // An untouched mask such as "__/__/____" is down to blanks and slashes here and is Empty;
    // "ab/" is Invalid.
    if (!anyDigit) {
        out.state = t.trimmed().remove(QLatin1Char('/')).trimmed().isEmpty() ? DateTextState::Empty
                                                                            : DateTextState::Invalid;
        return out;
    }
    // Set once here so that each early return below reports Invalid.
    out.state = DateTextState::Invalid;
    const QStringList parts = t.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return out;
    const QString d = parts[0].trimmed(), m = parts[1].trimmed(), y = parts[2].trimmed();
    if (d.isEmpty() || m.isEmpty() || y.isEmpty() || d.size() > 2 || m.size() > 2 ||
        (y.size() != 2 && y.size() != 4) || !digitsOnly(d) || !digitsOnly(m) || !digitsOnly(y))
        return out;
    int year = y.toInt();
    if (y.size() == 2)
        year += year >= 50 ? 1900 : 2000;
    const QDate date(year, m.toInt(), d.toInt());
    // Catches numbers that form no calendar day, such as 31/02/2024.
    if (!date.isValid())
        return out;
    out.state = DateTextState::Valid;
    out.date = date;
    return out;
}

QString weekdayName(const QDate &date) {
    static const char16_t *const names[] = {u"Segunda", u"Terça", u"Quarta", u"Quinta",
                                            u"Sexta",   u"Sábado", u"Domingo"};
    if (!date.isValid())
        return QString();
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the -1.
    return QString::fromUtf16(names[date.dayOfWeek() - 1]);
}

QString dateText(const QDate &date) {
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString invalidDateMessage(const QString &text) {
    QString t = text;
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return QStringLiteral("'%1' não é uma data válida.").arg(t);
}

} // namespace est
