#pragma once
// Classic edit masks ("<mask>;<save literals 0/1>;<blank char>", e.g.
// ">aaaa;0; " or "99.999.999/9999-99;0;_") turned into Qt input masks.
//
//   classic  meaning                 Qt
//   0 / 9    digit required/optional 9 / 0
//   L / l    letter req./opt.        A / a
//   A / a    letter or digit         N / n
//   C / c    any character           X / x
//   #        digit or sign, optional #
//   > < <>   upper, lower, no case   > < !
//   \x       x as a literal          \x
//   !        (blank trimming; Qt has none: dropped)
// Any other character is a literal.
#include <QList>
#include <QString>

namespace est {

struct ClassicMask {
    QString mask;               // the characters before the first ';'
    bool saveLiterals = true;   // the value keeps the literals
    QChar blank = QLatin1Char('_');
    bool isEmpty() const { return mask.isEmpty(); }
};

ClassicMask parseClassicMask(const QString &editMask);
// "" for an empty mask.
QString qtInputMask(const QString &editMask);
// For each character the mask shows: true where the operator types, false
// for a literal.
QList<bool> maskInputPositions(const QString &editMask);
// No character typed: every input position of the shown text is blank.
bool maskedTextIsBlank(const QString &editMask, const QString &shownText);

} // namespace est
