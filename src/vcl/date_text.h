#pragma once
// Dates as the date editors show and read them: dd/MM/yyyy, no time part,
// weekdays in Portuguese.
#include <QDate>
#include <QString>

namespace est {

enum class DateTextState { Empty, Valid, Invalid };

struct ParsedDate {
    DateTextState state = DateTextState::Empty;
    QDate date; // valid only when state is Valid
};

// Reads "dd/MM/yyyy" as typed: blanks and '_' stand for unfilled places;
// day and month take one or two digits; a two-digit year is 19yy from 50
// on, else 20yy. No digit at all is Empty; anything else that is not a
// calendar date is Invalid.
ParsedDate parseDateText(const QString &text);
// "Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado".
QString weekdayName(const QDate &date);
QString dateText(const QDate &date); // "dd/MM/yyyy"; "" for an invalid date
// The refusal CheckValidDate throws for a text that is not a date.
QString invalidDateMessage(const QString &text);

} // namespace est
