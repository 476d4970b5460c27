#pragma once
// The JSON text of one packet cell, written straight into a buffer the
// caller has made room in: the packet writer's engine path.
#include <QDate>
#include <QtGlobal>
#include <string_view>

namespace est::appserver {

// Room the date writers need at most (numbers: json_text.h's kJsonNumberRoom).
inline constexpr qsizetype kDateRoom = 25;
// For utf8Cut: each byte, or each unit kept, writes at most an escape of 6.
inline qsizetype utf8CutRoom(std::string_view s, qsizetype units) {
    const qsizetype n = qsizetype(s.size());
    return 6 * (units > 0 && units < n ? units : n) + 2;
}

// Well-formed UTF-8 text as a JSON string, cut to its first `units` UTF-16
// units (none: whole) and never inside a character; the same text
// appendJsonString writes. Null, with nothing counted as written, when the
// text is not well-formed UTF-8.
char *writeUtf8Cut(char *w, std::string_view s, qsizetype units);

// The wire's "YYYY-MM-DDTHH:MM:SS.mmm", quoted.
char *writeWireDate(char *w, const QDate &date, int msOfDay);
// A date text SQLite keeps, as parseWireDate takes it, in the wire's form:
// the same digits, parsed or not.
char *writeStoredDate(char *w, std::string_view s);

// PostgreSQL's text of a timestamp, "YYYY-MM-DD HH:MM:SS" with up to six
// decimals: the day and the milliseconds, when they are exact.
bool parsePgTimestamp(std::string_view s, QDate &date, int &ms);

// Local time is the time read where the zone never changes its offset;
// elsewhere a stored time may fall in a clock change, and the driver's
// conversion decides.
bool fixedLocalZone();

} // namespace est::appserver
