#pragma once
// Helpers for the server's SQL (run through CallContext::run): every value
// is bound, never spliced into the text.
#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace est {
struct CallContext;
}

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

// A plain "expr IN (?, ...)" over a list whose length the caller bounds,
// split into groups of 1000 OR-ed together; "1 = 0" for no values. The values
// are appended to binds.
QString inList(const QString &expr, const QStringList &values, QVariantList &binds);

// Most values a selection list may hold.
inline constexpr qsizetype kMaxListValues = 100000;

// A condition "expr IN (...)" over values; "1 = 0" for no values. Short lists
// are bound value by value; longer ones as one set, in time linear in their
// length on every engine: a JSON array parameter on SQLite, an array on PostgreSQL, the
// call's rows of the temporary table EST_LISTA on Firebird (filled here, in
// the call's transaction). The parameters are appended to binds. Throws Error
// for a list longer than kMaxListValues.
QString inList(CallContext &c, const QString &expr, const QStringList &values, QVariantList &binds);

} // namespace est::appserver
