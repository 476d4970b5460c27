/*
 * Turns text and date values into quoted JSON strings, written through a raw pointer that each
 * writer returns advanced past the closing quote, so calls can be chained into one buffer. No
 * writer checks the space left, so the caller must reserve it first. The timestamp parser works
 * the other way, yielding a day and milliseconds, the same pair the date writer takes.
 */
#include "appserver/cell_text.h"

#include "data/packet_text.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cstring>

namespace est::appserver {

char *writeUtf8Cut(char *w, std::string_view s, qsizetype units) {
    static const char hex[] = "0123456789abcdef";
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const qsizetype n = qsizetype(s.size());
    // A character is never more UTF-16 units than bytes: no more bytes than
    // units, nothing to cut.
    const bool cut = units > 0 && units < n;
    *w++ = '"';
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            // An ASCII character costs one unit even when its escape takes six bytes; the budget
            // counts source text, not output.
            if (cut && units-- == 0)
                break;
            ++i;
            if (b >= 0x20 && b != '"' && b != '\\') {
                *w++ = char(b);
                continue;
            }
            *w++ = '\\';
            switch (b) {
            case '"': *w++ = '"'; break;
            case '\\': *w++ = '\\'; break;
            case '\n': *w++ = 'n'; break;
            case '\r': *w++ = 'r'; break;
            case '\t': *w++ = 't'; break;
            case '\b': *w++ = 'b'; break;
            case '\f': *w++ = 'f'; break;
            default:
                *w++ = 'u';
                *w++ = '0';
                *w++ = '0';
                *w++ = hex[b >> 4];
                *w++ = hex[b & 15];
            }
            continue;
        }
        // The bounds test comes first, so a sequence truncated at the end of the text fails here
        // before any read past it.
        const auto cont = [&](qsizetype k) { return i + k < n && (p[i + k] & 0xC0) == 0x80; };
        qsizetype len = 0;
        // The second-byte limits refuse overlong forms (E0, F0), surrogates (ED) and code points
        // above U+10FFFF (F4). A stray continuation byte matches no case and leaves len at 0.
        if (b >= 0xC2 && b <= 0xDF && cont(1))
            len = 2;
        else if (b >= 0xE0 && b <= 0xEF && cont(1) && cont(2) && !(b == 0xE0 && p[i + 1] < 0xA0) &&
                 !(b == 0xED && p[i + 1] > 0x9F))
            len = 3;
        else if (b >= 0xF0 && b <= 0xF4 && cont(1) && cont(2) && cont(3) && !(b == 0xF0 && p[i + 1] < 0x90) &&
                 !(b == 0xF4 && p[i + 1] > 0x8F))
            len = 4;
        if (len == 0)
            return nullptr;
        const qsizetype need = len == 4 ? 2 : 1; // UTF-16 units
        // With one unit left, a four-byte character needs two and is dropped whole, so the result
        // may be one unit short.
        if (cut) {
            if (units < need)
                break;
            units -= need;
        }
        for (qsizetype k = 0; k < len; ++k)
            *w++ = char(p[i + k]);
        i += len;
    }
    *w++ = '"';
    return w;
}

char *writeWireDate(char *b, const QDate &date, int ms) {
    b[0] = '"';
    formatWireDate(b + 1, date, ms);
    b[24] = '"';
    return b + kDateRoom;
}

// Copies fixed widths, so the text must have 10, 19 or at least 23 characters. A bare day gains
// T00:00:00.000, and whatever separator stands at index 10 becomes T.
char *writeStoredDate(char *w, std::string_view s) {
    *w++ = '"';
    std::memcpy(w, s.data(), 10);
    w[10] = 'T';
    std::memcpy(w + 11, s.size() > 10 ? s.data() + 11 : "00:00:00", 8);
    std::memcpy(w + 19, s.size() > 19 ? s.data() + 19 : ".000", 4);
    w[23] = '"';
    return w + 24;
}

bool parsePgTimestamp(std::string_view s, QDate &date, int &ms) {
    if (s.size() < 19 || !parseWireDate(s.data(), 19, date, ms))
        return false;
    if (s.size() == 19)
        return true;
    if (s[19] != '.' || s.size() > 23)
        return false; // finer than a millisecond: the driver's own rounding decides
    int frac = 0, digits = 0;
    for (std::size_t i = 20; i < s.size(); ++i, ++digits) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        frac = frac * 10 + (s[i] - '0');
    }
    if (digits == 0)
        return false;
    // Scales a short fraction to milliseconds: ".5" gives 5, then 50, then 500.
    for (; digits < 3; ++digits)
        frac *= 10;
    ms += frac;
    return true;
}

bool fixedLocalZone() {
    // Computed once per process, so a later change of the system zone goes unnoticed.
    static const bool fixed = [] {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        if (zone.hasDaylightTime())
            return false;
        const int offset = zone.offsetFromUtc(QDateTime::currentDateTimeUtc());
        const QTimeZone utc = QTimeZone::utc();
        const auto changes =
            zone.transitions(QDateTime(QDate(1, 1, 1), QTime(0, 0), utc), QDateTime(QDate(9999, 12, 31), QTime(0, 0), utc));
        // A zone without daylight time may still have shifted its offset in the past, so every
        // recorded transition must match today's; an empty list passes.
        return std::all_of(changes.begin(), changes.end(),
                           [offset](const QTimeZone::OffsetData &t) { return t.offsetFromUtc == offset; });
    }();
    return fixed;
}

} // namespace est::appserver
