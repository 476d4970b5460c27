#pragma once
// Helpers for the server's SQL (run through CallContext::run): every value
// is bound, never spliced into the text.
#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace est::appserver {

// A string bound as SQL text even when null (so PostgreSQL can type it).
QVariant textValue(const QString &s);

// A date the client filled in: neither invalid nor the zero date.
bool hasDate(const QDateTime &d);

// The day of d at midnight, and the midnight after it (for 31/12/9999 the
// last millisecond of that day); the zero date for an invalid d.
QDateTime dayStart(const QDateTime &d);
QDateTime nextDayStart(const QDateTime &d);

// "?, ?, ?" for n values.
QString placeholders(qsizetype n);

// A condition "expr IN (...)" over values, split into groups small enough for
// every engine, OR-ed together; "1 = 0" for no values. The values are appended
// to binds.
QString inList(const QString &expr, const QStringList &values, QVariantList &binds);

} // namespace est::appserver
