/*
 * Reads JSON straight from a byte range and writes JSON strings and numbers into byte buffers.
 * Reading moves one cursor, m_p, towards m_end; the value readers check the grammar as they go,
 * and a mismatch throws Error through fail, so the code after a fail call does not run. Numbers
 * are first cut out as text by readNumberText and then converted, while strings are copied in long
 * plain runs with escapes decoded between them. skipValue passes over a whole value using the same
 * readers, so skipped text is checked too. The writers keep no state: they append to the caller's
 * buffer or return the new end of it.
 */
#include "json_text.h"

#include "errors.h"

#include <charconv>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstring>

namespace est {

void JsonReader::fail(const char *what) const {
    throw Error(
        QStringLiteral("JSON inválido na posição %1: %2").arg(position()).arg(QString::fromLatin1(what)));
}

void JsonReader::failExpected(char c) const {
    char msg[] = "expected 'x'";
    // Index 10 is the x between the quotes of the template text.
    msg[10] = c;
    fail(msg);
}

// Moves the cursor past white space, so blanks after the last value still count as the end.
bool JsonReader::atEnd() {
    ws();
    return m_p >= m_end;
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Expects a code point up to U+10FFFF that is not a surrogate; readString replaces lone surrogates
// before calling. U+00E9, for example, takes the second branch and becomes the bytes C3 A9.
void appendUtf8(std::string &out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// The length of the well-formed UTF-8 sequence at p (lead byte >= 0x80),
// or 0: overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
std::size_t utf8SequenceLength(const char *p, const char *end) {
    const auto b = [p](int i) { return std::uint8_t(p[i]); };
    // The bound is tested before the byte is read, and callers ask for the bytes in order, so a
    // sequence cut off by the end gives 0 instead of a read past it.
    const auto cont = [&](int i) { return p + i < end && (b(i) & 0xC0) == 0x80; };
    const std::uint8_t lead = b(0);
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF)
        return cont(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        // E0 followed by less than A0 would encode something below U+0800, and ED followed by more
        // than 9F a surrogate.
        if ((lead == 0xE0 && b(1) < 0xA0) || (lead == 0xED && b(1) > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        // The same idea for four bytes: F0 with less than 90 falls below U+10000, F4 with more
        // than 8F passes U+10FFFF.
        if ((lead == 0xF0 && b(1) < 0x90) || (lead == 0xF4 && b(1) > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}
} // namespace

namespace {

// The first byte from p that is not plain printable ASCII inside a string:
// a quote, a backslash, a control character or the start of a multi-byte
// sequence. Sixteen bytes at a time where SSE2 is there (every x86-64).
const char *plainAsciiEnd(const char *p, const char *end) {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    // Only full blocks are loaded, so the load never reaches past end; the byte loop below handles
    // the last 15 bytes or fewer.
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // Signed: bytes of 0x80 and above are negative, so "below 0x20" takes them in too.
        const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                          _mm_cmplt_epi8(v, space));
        const int mask = _mm_movemask_epi8(stop);
        // Bit i of the mask stands for byte i, so the count of trailing zeros is the offset of the
        // first stopping byte. The test comes first because the builtin is undefined for 0.
        if (mask)
            return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    while (p < end && *p != '"' && *p != '\\' && std::uint8_t(*p) >= 0x20 && std::uint8_t(*p) < 0x80)
        ++p;
    return p;
}

} // namespace

// Appends to out without clearing it, so a caller that reuses a buffer must clear it first. On
// return the cursor is just past the closing quote.
void JsonReader::readString(std::string &out) {
    expect('"');
    for (;;) {
        // Copy the plain run at once; text beyond ASCII must be well-formed UTF-8.
        const char *run = m_p;
        // Multi-byte sequences are only checked and stepped over here, so they stay part of the
        // run and are copied unchanged with it.
        for (;;) {
            m_p = plainAsciiEnd(m_p, m_end);
            if (m_p >= m_end || std::uint8_t(*m_p) < 0x80)
                break;
            const std::size_t n = utf8SequenceLength(m_p, m_end);
            if (n == 0)
                fail("invalid UTF-8 in string");
            m_p += n;
        }
        out.append(run, size_t(m_p - run));
        if (m_p >= m_end)
            fail("unterminated string");
        // The run can only have stopped at a quote, a backslash or a control character, which is
        // why anything that is neither of the first two is refused.
        const char c = *m_p++;
        if (c == '"')
            return;
        if (c != '\\')
            fail("control character in string");
        if (m_p >= m_end)
            fail("unterminated string");
        const char e = *m_p++;
        switch (e) {
        case '"':
            out.push_back('"');
            break;
        case '\\':
            out.push_back('\\');
            break;
        case '/':
            out.push_back('/');
            break;
        case 'b':
            out.push_back('\b');
            break;
        case 'f':
            out.push_back('\f');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'u': {
            auto hex4 = [this]() {
                // The length is tested before the four digits are read, and the cursor moves only
                // once all four have proved to be hex.
                if (m_end - m_p < 4)
                    fail("bad \\u escape");
                std::uint32_t v = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = hexValue(m_p[i]);
                    if (h < 0)
                        fail("bad \\u escape");
                    v = v * 16 + std::uint32_t(h);
                }
                m_p += 4;
                return v;
            };
            std::uint32_t cp = hex4();
            // A high surrogate needs a second six-byte escape to form a pair: D83D then DE00 gives
            // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            if (cp >= 0xD800 && cp < 0xDC00 && m_end - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u') {
                // If the second escape is not a low surrogate the cursor returns here, so that
                // escape is decoded by itself on the next pass.
                const char *save = m_p;
                m_p += 2;
                const std::uint32_t lo = hex4();
                if (lo >= 0xDC00 && lo < 0xE000)
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                else
                    m_p = save;
            }
            if (cp >= 0xD800 && cp < 0xE000)
                cp = 0xFFFD; // a lone surrogate
            appendUtf8(out, cp);
            break;
        }
        default:
            fail("bad escape");
        }
    }
}

// Avoids a copy when the string has neither escapes nor text beyond ASCII: the view then points
// into the input. Otherwise it points into scratch, so it holds only until scratch is changed or
// reused.
std::string_view JsonReader::readStringView(std::string &scratch) {
    expect('"');
    const char *start = m_p;
    const char *stop = plainAsciiEnd(m_p, m_end);
    if (stop < m_end && *stop == '"') {
        m_p = stop + 1;
        return std::string_view(start, size_t(stop - start));
    }
    // Escapes or text beyond ASCII: the full decoder, from the opening quote.
    m_p = start - 1;
    scratch.clear();
    readString(scratch);
    return scratch;
}

QString JsonReader::readString() {
    std::string s;
    readString(s);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Checks the JSON number grammar and returns a view into the input without converting. It stops at
// the first character that cannot continue the number and leaves that to the next read.
std::string_view JsonReader::readNumberText() {
    ws();
    const char *start = m_p;
    if (m_p < m_end && *m_p == '-')
        ++m_p;
    const char *digits = m_p;
    while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
        ++m_p;
    // Refuses a missing whole part and leading zeros: "0" and "-0.5" pass, "01" and "-" do not.
    if (m_p == digits || (*digits == '0' && m_p - digits > 1))
        fail("bad number");
    if (m_p < m_end && *m_p == '.') {
        ++m_p;
        const char *frac = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        if (m_p == frac)
            fail("bad number");
    }
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
        ++m_p;
        if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
            ++m_p;
        const char *exp = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        if (m_p == exp)
            fail("bad number");
    }
    return std::string_view(start, size_t(m_p - start));
}

namespace {
// A plain decimal (no exponent) whose digits fit 2^53 and whose fraction has
// at most 22 digits: both parts are exact doubles, so one division rounds
// exactly as a full conversion would.
bool plainDecimal(std::string_view t, double &out) {
    static constexpr double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char *p = t.data();
    const char *end = p + t.size();
    const bool negative = p < end && *p == '-';
    p += negative;
    std::uint64_t m = 0;
    // fraction stays -1 until the point is seen and then counts the digits after it. "12.50" gives
    // m = 1250 and fraction = 2, so 1250 / 100 = 12.5.
    int count = 0, fraction = -1;
    for (; p < end; ++p) {
        if (*p == '.') {
            fraction = 0;
            continue;
        }
        // Nineteen digits always fit in 64 bits, so m cannot wrap. An exponent letter also ends up
        // here and sends the number to the full conversion.
        if (*p < '0' || *p > '9' || ++count > 19)
            return false;
        m = m * 10 + std::uint64_t(*p - '0');
        fraction += fraction >= 0;
    }
    if (m > (std::uint64_t(1) << 53) || fraction > 22)
        return false;
    const double v = fraction > 0 ? double(m) / pow10[fraction] : double(m);
    // The sign is applied to the double and not to m, so "-0" keeps its negative zero.
    out = negative ? -v : v;
    return true;
}
} // namespace

double JsonReader::readDouble() {
    const std::string_view t = readNumberText();
    double v = 0;
    if (plainDecimal(t, v))
        return v;
    // Takes exponents and long digit strings; a value a double cannot hold, such as 1e999, is an
    // error and not an infinity.
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size())
        fail("number out of range");
    return v;
}

qint64 JsonReader::readInt64() {
    const std::string_view t = readNumberText();
    qint64 v = 0;
    // For "1e3" this stops after the 1, so the pointer test fails and the text is converted again
    // as a double, giving 1000.
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec == std::errc() && r.ptr == t.data() + t.size())
        return v;
    // 1.0 or 1e3 still name an integer.
    double d = 0;
    const auto rd = std::from_chars(t.data(), t.data() + t.size(), d);
    // The limit lies just under 2^63 (about 9.223e18), which keeps the cast below within range.
    if (rd.ec != std::errc() || d != std::floor(d) || std::fabs(d) > 9.2e18)
        fail("not an integer");
    return qint64(d);
}

void JsonReader::literal(const char *word) {
    const auto n = std::strlen(word);
    if (size_t(m_end - m_p) < n || std::memcmp(m_p, word, n) != 0)
        fail("bad literal");
    m_p += n;
}

bool JsonReader::readBool() {
    ws();
    if (m_p < m_end && *m_p == 't') {
        literal("true");
        return true;
    }
    // Anything that does not start with t must be "false", so a value of another type fails in
    // literal.
    literal("false");
    return false;
}

void JsonReader::readNull() {
    ws();
    literal("null");
}

void JsonReader::skipValue() {
    // Iterative, so that nesting costs no stack; the closers of the open
    // arrays and objects are all the state there is.
    char closers[maxDepth];
    int depth = 0;
    std::string scratch;
    const auto open = [&](char close) {
        // Tested before the push, so closers is never written past its maxDepth entries.
        if (depth == maxDepth)
            fail("nesting too deep");
        ++m_p;
        closers[depth++] = close;
    };
    // Reads a member's name and colon, leaving the cursor before its value. It runs after an
    // opening brace and after each comma inside an object, so a comma straight before the closing
    // brace is refused.
    const auto key = [&] {
        scratch.clear();
        readString(scratch);
        expect(':');
    };
    for (;;) {
        switch (peek()) {
        case Kind::Null:
            readNull();
            break;
        case Kind::Boolean:
            readBool();
            break;
        case Kind::Number:
            readNumberText();
            break;
        case Kind::String:
            scratch.clear();
            readString(scratch);
            break;
        case Kind::Array:
            open(']');
            // An empty container is closed at once and then counts as a complete value, like a
            // scalar.
            if (!consume(']'))
                continue; // its first element
            --depth;
            break;
        case Kind::Object:
            open('}');
            if (!consume('}')) {
                key();
                continue; // its first member's value
            }
            --depth;
            break;
        case Kind::End:
            fail("unexpected end");
        }
        // A value is complete: go on with its container's next item, or close it.
        for (;;) {
            // With no container open the skipped value itself is done; a comma after it belongs to
            // the caller and is not consumed.
            if (depth == 0)
                return;
            const char close = closers[depth - 1];
            if (consume(',')) {
                if (close == '}')
                    key();
                break;
            }
            // No comma, so the container must close here, and it becomes a complete value in its
            // parent. In {"a":[1]} the 1 is followed by two turns of this loop, closing ] and then
            // }.
            expect(close);
            --depth;
        }
    }
}

namespace {
const char hexDigits[] = "0123456789abcdef";

// Byte must be an unsigned type: as a signed char, bytes from 0x80 up would be negative and be
// taken for control characters.
template <typename Byte> inline bool plainByte(Byte c) {
    return c >= 0x20 && c != '"' && c != '\\';
}

void appendEscape(QByteArray &out, std::uint32_t c) {
    switch (c) {
    case '"':
        out.append("\\\"");
        return;
    case '\\':
        out.append("\\\\");
        return;
    case '\n':
        out.append("\\n");
        return;
    case '\r':
        out.append("\\r");
        return;
    case '\t':
        out.append("\\t");
        return;
    case '\b':
        out.append("\\b");
        return;
    case '\f':
        out.append("\\f");
        return;
    default: {
        char b[6] = {'\\', 'u', '0', '0', hexDigits[(c >> 4) & 15], hexDigits[c & 15]};
        out.append(b, 6);
    }
    }
}
} // namespace

// Bytes from 0x80 up are copied as they are, so the caller must pass well-formed UTF-8 for the
// output to be valid JSON.
void appendJsonString(QByteArray &out, std::string_view utf8) {
    out.append('"');
    const char *p = utf8.data();
    const char *end = p + utf8.size();
    while (p < end) {
        const char *run = p;
        while (p < end && plainByte(std::uint8_t(*p)))
            ++p;
        out.append(run, qsizetype(p - run));
        if (p < end)
            appendEscape(out, std::uint8_t(*p++));
    }
    out.append('"');
}

void appendJsonString(QByteArray &out, QStringView s) {
    // ASCII fast path; anything else through UTF-8.
    bool ascii = true;
    for (const QChar c : s)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) {
        const QByteArray b = s.toUtf8();
        appendJsonString(out, std::string_view(b.constData(), size_t(b.size())));
        return;
    }
    out.append('"');
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        // The narrowing loses nothing, since the scan above has shown that each unit is below
        // 0x80.
        if (plainByte(u))
            out.append(char(u));
        else
            appendEscape(out, u);
    }
    out.append('"');
}

// Writes at w and returns the position after the last character, with no terminating zero. The
// caller must provide kJsonNumberRoom bytes. A finite value gets the shortest text that reads back
// as the same double.
char *writeJsonDouble(char *w, double d) {
    if (!std::isfinite(d)) {
        std::memcpy(w, "null", 4); // JSON has no infinities
        return w + 4;
    }
    return std::to_chars(w, w + kJsonNumberRoom, d).ptr;
}

char *writeJsonInt64(char *w, qint64 v) { return std::to_chars(w, w + kJsonNumberRoom, v).ptr; }

void appendJsonDouble(QByteArray &out, double d) {
    char buf[kJsonNumberRoom];
    out.append(buf, qsizetype(writeJsonDouble(buf, d) - buf));
}

void appendJsonInt64(QByteArray &out, qint64 v) {
    char buf[kJsonNumberRoom];
    out.append(buf, qsizetype(writeJsonInt64(buf, v) - buf));
}

} // namespace est
