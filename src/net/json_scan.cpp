/*
 * Walks JSON text with a cursor and records where members and elements begin and end, copying only
 * the member keys. scanContainer handles the brackets and commas of one object or array, and its
 * callback reads each entry by way of scanValue. Offsets count from the start of the given text,
 * so a span has to be applied to that same text. After a false return the output list can still
 * hold the entries found before the failure.
 */
#include "net/json_scan.h"

#include <cstring>

namespace est {

namespace {

// A cursor over text it does not own. begin stays fixed as the base for offset(), while the skip
// methods move p forward.
struct Scanner {
    const char *p;
    const char *end;
    const char *begin;

    bool atEnd() const { return p >= end; }
    void skipBlank() {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }
    // p on the opening quote; leaves p past the closing quote.
    bool skipString() {
        ++p;
        while (p < end) {
            const char *q = static_cast<const char *>(std::memchr(p, '"', size_t(end - p)));
            if (!q)
                return false;
            // Count the backslashes right before the quote: odd means escaped.
            const char *b = q;
            // Two backslashes are one escaped backslash, so the quote closes the string; with
            // three the quote is escaped and the search goes on behind it. The count may stop at
            // p, because the byte before p is a quote.
            while (b > p && b[-1] == '\\')
                --b;
            p = q + 1;
            if (((q - b) & 1) == 0)
                return true;
        }
        return false;
    }
    bool skipValue() {
        skipBlank();
        if (atEnd())
            return false;
        const char c = *p;
        if (c == '"')
            return skipString();
        if (c == '{' || c == '[')
            return skipNested();
        // A scalar runs up to the next blank, separator, quote or bracket. An empty run fails,
        // which refuses the gap in [1,,2].
        const char *start = p;
        while (p < end && *p != ',' && *p != '}' && *p != ']' && *p != ' ' && *p != '\n' && *p != '\r' &&
               *p != '\t' && *p != '"' && *p != '{' && *p != '[' && *p != ':')
            ++p;
        return p > start;
    }
    // Skips a nested object or array, checking that brackets pair up.
    bool skipNested() {
        // Holds the closing bracket that each open level expects: in [{] the last byte meets an
        // expected } and fails. The fixed array replaces recursion and limits nesting to 512
        // levels; a deeper text gives false.
        char stack[512];
        int depth = 0;
        while (p < end) {
            const char c = *p;
            if (c == '"') {
                // Strings are skipped whole, so brackets inside them do not count. p is then
                // already past the closing quote, hence the continue without another step.
                if (!skipString())
                    return false;
                continue;
            }
            if (c == '{' || c == '[') {
                if (depth == int(sizeof stack))
                    return false;
                stack[depth++] = c == '{' ? '}' : ']';
            } else if (c == '}' || c == ']') {
                if (depth == 0 || stack[depth - 1] != c)
                    return false;
                if (--depth == 0) {
                    ++p;
                    return true;
                }
            }
            ++p;
        }
        return false;
    }
    qsizetype offset() const { return p - begin; }
};

// The span of the value at s.
bool scanValue(Scanner &s, JsonSpan &span) {
    span.begin = s.offset();
    if (!s.skipValue())
        return false;
    span.end = s.offset();
    return true;
}

// One object or array text, open ... close: entry(s) reads each entry from its
// first non-blank byte. True when the entries are separated by commas, the
// container closes, and only blanks follow.
template <typename Entry>
bool scanContainer(QByteArrayView text, char open, char close, Entry entry) {
    Scanner s{text.data(), text.data() + text.size(), text.data()};
    s.skipBlank();
    if (s.atEnd() || *s.p != open)
        return false;
    ++s.p;
    s.skipBlank();
    // The empty container is settled here because the loop demands an entry after the opening
    // bracket and after each comma. For that reason [1,] is refused.
    if (!s.atEnd() && *s.p == close) {
        ++s.p;
        s.skipBlank();
        return s.atEnd();
    }
    for (;;) {
        s.skipBlank();
        if (!entry(s))
            return false;
        s.skipBlank();
        if (s.atEnd())
            return false;
        if (*s.p == ',') {
            ++s.p;
            continue;
        }
        if (*s.p != close)
            return false;
        ++s.p;
        s.skipBlank();
        return s.atEnd();
    }
}

} // namespace

char firstSignificant(QByteArrayView text) {
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
            return c;
    return 0;
}

bool scanObjectMembers(QByteArrayView text, QList<QPair<QByteArray, JsonSpan>> &members) {
    members.clear();
    return scanContainer(text, '{', '}', [&members](Scanner &s) {
        if (s.atEnd() || *s.p != '"')
            return false;
        const char *keyStart = s.p + 1;
        if (!s.skipString())
            return false;
        // p stands one past the closing quote, so for "ab" the length is 2. Escapes stay as
        // written in the key.
        QByteArray key(keyStart, s.p - 1 - keyStart);
        s.skipBlank();
        if (s.atEnd() || *s.p != ':')
            return false;
        ++s.p;
        s.skipBlank();
        JsonSpan span;
        if (!scanValue(s, span))
            return false;
        members.append({std::move(key), span});
        return true;
    });
}

bool scanArrayElements(QByteArrayView text, QList<JsonSpan> &elements) {
    elements.clear();
    return scanContainer(text, '[', ']', [&elements](Scanner &s) {
        JsonSpan span;
        if (!scanValue(s, span))
            return false;
        elements.append(span);
        return true;
    });
}

} // namespace est
