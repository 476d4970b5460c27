/*
 * Reads a JSON packet in one forward pass and spreads its cells over vectors by column. The
 * "fields" member creates the columns and fixes their kinds, and "rows" then pushes each cell into
 * the vectors its column's kind uses, so "fields" has to come first in the text: a cell met before
 * it finds no column and the parse throws. Dates pass through a calendar conversion on the way. A
 * row whose length differs from the field list throws as well, so the result returned has columns
 * of equal length.
 */
#pragma once
// A packet text parsed by simdjson into one typed vector per column: the
// strongest fair baseline for loading a packet (every cell into a typed
// store, strings unescaped into one buffer per column, dates to
// milliseconds, a null flag per cell). Only with EST_HAVE_SIMDJSON.
#ifdef EST_HAVE_SIMDJSON
#include <simdjson.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace est::bench {

// Index i means row i in each vector in use. The kind decides which vectors are filled besides
// null: real for Float, text and ends for String, whole for the rest.
struct TypedColumns {
    enum class Kind { String, Integer, Float, DateTime, Boolean };
    struct Column {
        Kind kind = Kind::String;
        // 1 marks a null cell. The value vectors still get a placeholder for it, which keeps their
        // indexes equal to row numbers.
        std::vector<std::uint8_t> null;
        std::vector<double> real;
        std::vector<std::int64_t> whole; // integers, booleans and dates (ms)
        std::string text;
        // Cell i runs from ends[i - 1] (0 for the first) to ends[i]: "ab", null, "c" give ends 2,
        // 2, 3. Offsets are 32 bits wide, so a column's text has to stay below 4 GiB.
        std::vector<std::uint32_t> ends; // end of each cell in text
    };
    std::vector<Column> columns;
    std::size_t rows = 0;
};

namespace detail {

// Reads exactly n characters without knowing where the text ends; the caller checks the length
// first.
inline bool digits(const char *s, int n, int &v) {
    v = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    return true;
}

// "YYYY-MM-DDTHH:MM:SS.zzz" (time optional) to milliseconds since 1970, checked.
inline std::int64_t wireDateMs(std::string_view s) {
    int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
    const char *p = s.data();
    const std::size_t n = s.size();
    // The length test leads the chain, so no digit is read past the end of a short text.
    bool ok = n >= 10 && digits(p, 4, y) && p[4] == '-' && digits(p + 5, 2, mo) && p[7] == '-' && digits(p + 8, 2, d);
    // Beyond a bare date only 19 characters (seconds) or 23 (milliseconds) pass.
    if (ok && n > 10)
        ok = n >= 19 && digits(p + 11, 2, h) && digits(p + 14, 2, mi) && digits(p + 17, 2, sec) &&
             (n == 19 || (n == 23 && digits(p + 20, 3, ms)));
    static const int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (!ok || mo < 1 || mo > 12 || d < 1 || d > monthDays[mo - 1] || h > 23 || mi > 59 || sec > 59)
        throw std::runtime_error("bad date");
    // Days from the civil date (proleptic Gregorian).
    const int yy = y - (mo <= 2);
    // Years are counted from March, which puts the leap day last. For 2025-01-02, yy is 2024, era
    // 5 and yoe 24.
    const int era = (yy >= 0 ? yy : yy - 399) / 400;
    const int yoe = yy - era * 400;
    // The month term gives the days before a month counted from March: January is 10, so 306, and
    // doy becomes 307. Then doe is 9073 and days 20090.
    const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = std::int64_t(era) * 146097 + doe - 719468;
    return days * 86400000LL + ((h * 60 + mi) * 60 + sec) * 1000LL + ms;
}

inline TypedColumns::Kind kindOf(std::string_view name) {
    if (name == "string")
        return TypedColumns::Kind::String;
    if (name == "integer")
        return TypedColumns::Kind::Integer;
    if (name == "float")
        return TypedColumns::Kind::Float;
    if (name == "datetime")
        return TypedColumns::Kind::DateTime;
    if (name == "boolean")
        return TypedColumns::Kind::Boolean;
    throw std::runtime_error("unknown kind");
}

} // namespace detail

// text must stay padded (simdjson::padded_string); throws on malformed input.
inline TypedColumns parseTypedColumns(simdjson::ondemand::parser &parser, const simdjson::padded_string &text,
                                      std::size_t expectedRows = 0) {
    using K = TypedColumns::Kind;
    TypedColumns out;
    simdjson::ondemand::document doc = parser.iterate(text);
    for (auto member : doc.get_object()) {
        const std::string_view key = member.unescaped_key();
        if (key == "fields") {
            for (auto f : member.value().get_array()) {
                // A field without a "type" stays a String column.
                TypedColumns::Column c;
                for (auto attr : f.get_object()) {
                    const std::string_view a = attr.unescaped_key();
                    if (a == "type")
                        c.kind = detail::kindOf(std::string_view(attr.value().get_string()));
                }
                c.null.reserve(expectedRows);
                if (c.kind == K::Float)
                    c.real.reserve(expectedRows);
                else if (c.kind == K::String)
                    c.ends.reserve(expectedRows);
                else
                    c.whole.reserve(expectedRows);
                out.columns.push_back(std::move(c));
            }
        } else if (key == "rows") {
            for (auto row : member.value().get_array()) {
                std::size_t col = 0;
                for (auto v : row.get_array()) {
                    // Checked before the index is used.
                    if (col >= out.columns.size())
                        throw std::runtime_error("row too long");
                    TypedColumns::Column &c = out.columns[col++];
                    const bool isNull = v.is_null();
                    c.null.push_back(isNull);
                    switch (c.kind) {
                    case K::String:
                        if (!isNull)
                            c.text.append(std::string_view(v.get_string()));
                        c.ends.push_back(std::uint32_t(c.text.size()));
                        break;
                    case K::Float:
                        c.real.push_back(isNull ? 0.0 : double(v.get_double()));
                        break;
                    case K::Integer:
                        c.whole.push_back(isNull ? 0 : std::int64_t(v.get_int64()));
                        break;
                    case K::DateTime:
                        c.whole.push_back(isNull ? 0 : detail::wireDateMs(std::string_view(v.get_string())));
                        break;
                    case K::Boolean:
                        c.whole.push_back(isNull ? 0 : bool(v.get_bool()));
                        break;
                    }
                }
                if (col != out.columns.size())
                    throw std::runtime_error("row too short");
                // Counted only once the row's length has been confirmed.
                ++out.rows;
            }
        }
    }
    return out;
}

} // namespace est::bench
#endif
