#pragma once
// The selection-list texts the entry filter sends (series, documents,
// products): the chosen key values separated by commas, each optionally in
// single quotes, a quote inside a quoted value written twice:
//   'A1','B','O''X'      -> A1, B, O'X
//   0001,0002            -> 0001, 0002
// Blanks around a value are not part of it (codes have no blanks at their
// ends); empty values are dropped. The values are bound, never spliced.
#include <QString>
#include <QStringList>

namespace est::appserver {

// Throws Error on an unterminated quote or text after a closing quote.
QStringList parseListText(const QString &text);

} // namespace est::appserver
