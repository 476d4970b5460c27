// Numbers and dates as the operator reads and types them (pt-BR).
#include "errors.h"
#include "field.h"
#include "messages.h"
#include "packet_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace est {

namespace {

// Decimal digits of a >= 0 rounded half away from zero at `decimals` places,
// after reducing it to 15 significant digits (so 2.675 rounds to 2.68).
void decimalDigits(double a, int decimals, std::string &intPart, std::string &frac) {
    char buf[40];
    // One digit, the point, 14 digits, then the exponent: the digits after the point start at
    // index 2 and the exponent's sign is at 17.
    std::snprintf(buf, sizeof buf, "%.14e", a);
    char mantissa[15];
    mantissa[0] = buf[0];
    std::memcpy(mantissa + 1, buf + 2, 14);
    std::string d(mantissa, a == 0 ? 1 : 15);
    int e = a == 0 ? 1 : std::atoi(buf + 17) + 1; // a = 0.d * 10^e
    // The number of leading digits that survive rounding. For 2.675 at 2 places, d starts 2675, e
    // is 1 and keep is 3; the digit at index 3 is 5, so 267 becomes 268.
    const int keep = e + decimals;
    // Too small to reach even the rounding digit: 0.001 at 1 place has e = -2 and keep = -1, and
    // becomes zero.
    if (keep < 0) {
        d.clear();
    } else if (keep < int(d.size())) {
        const bool up = d[size_t(keep)] >= '5';
        d.resize(size_t(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && d[size_t(i)] == '9')
                d[size_t(i--)] = '0';
            if (i >= 0) {
                ++d[size_t(i)];
            } else {
                // Every kept digit was a 9, or none was kept, so the carry adds a digit in front.
                // 9.99 at 1 place goes from 99 to 100 with e = 2, giving 10 and 0.
                d.insert(d.begin(), '1');
                ++e;
            }
        }
    }
    // Lay the digits out around the decimal point.
    if (e > 0) {
        if (int(d.size()) < e + decimals)
            d.append(size_t(e + decimals - int(d.size())), '0');
        intPart = d.substr(0, size_t(e));
        frac = d.substr(size_t(e), size_t(decimals));
    } else {
        intPart.clear();
        // Below 1, the zeros after the point come from the exponent: 0.05 has e = -1, so one zero
        // goes before the 5.
        std::string f(size_t(-e), '0');
        f += d;
        if (int(f.size()) < decimals)
            f.append(size_t(decimals - int(f.size())), '0');
        frac = f.substr(0, size_t(decimals));
    }
    // A zero integer part comes out empty. applySection puts back as many zeros as the format asks
    // for.
    const auto nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
}

// One section of a display format: literal text around a number, and how many digits to show.
struct Section {
    QString prefix, suffix;
    int minInt = 0;
    // Decimals between minDec and maxDec are shown only up to the last nonzero one: "0.0#" has 1
    // and 2, so 2.5 shows as 2,5 and 2.25 as 2,25.
    int minDec = 0;
    int maxDec = 0;
    bool thousands = false;
    bool placeholders = false;
};

// Sorts the characters into text and number placeholders. "#,##0.00" gives thousands, minInt 1,
// and minDec and maxDec 2.
Section parseSection(const QString &s) {
    Section sec;
    bool pastPoint = false;
    bool seenLast = false; // text after the number
    QChar quote;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (sec.placeholders ? sec.suffix : sec.prefix) += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        const bool ph = c == u'0' || c == u'#' || c == u'.' || c == u',';
        if (ph && !seenLast) {
            sec.placeholders = true;
            if (c == u'.') {
                pastPoint = true;
            } else if (c == u',') {
                // A comma anywhere before the point turns grouping on; its position doesn't
                // matter.
                if (!pastPoint)
                    sec.thousands = true;
            } else if (pastPoint) {
                ++sec.maxDec;
                // A 0 also makes the # places before it compulsory, so "0.#0" always shows two
                // decimals.
                if (c == u'0')
                    sec.minDec = sec.maxDec;
            } else if (c == u'0') {
                ++sec.minInt;
            }
            continue;
        }
        if (sec.placeholders) {
            seenLast = true;
            sec.suffix += c;
        } else {
            sec.prefix += c;
        }
    }
    return sec;
}

// Splits at semicolons outside quotes. The quotes stay in the parts, as parseSection needs them to
// tell text from placeholders. The result has at least one part, even for an empty format, so
// callers may take the first without a check.
QStringList splitSections(const QString &format) {
    QStringList parts;
    QString cur;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            parts << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    parts << cur;
    return parts;
}

QString applySection(const Section &sec, double a, bool negative) {
    // A section of text alone replaces the number, sign included.
    if (!sec.placeholders)
        return sec.prefix + sec.suffix;
    std::string ip, fp;
    decimalDigits(a, sec.maxDec, ip, fp);
    while (int(fp.size()) > sec.minDec && fp.back() == '0')
        fp.pop_back();
    if (int(ip.size()) < sec.minInt)
        ip.insert(0, size_t(sec.minInt - int(ip.size())), '0');
    const bool zero =
        ip.find_first_not_of('0') == std::string::npos && fp.find_first_not_of('0') == std::string::npos;
    QString out = sec.prefix;
    // The sign depends on the digits shown: -0.001 under "0.00" gives 0,00 without a minus.
    if (negative && !zero)
        out += u'-';
    for (size_t i = 0; i < ip.size(); ++i) {
        // A point goes in wherever a multiple of three digits is left: 1234567 gets one before the
        // 2 and one before the 5.
        if (sec.thousands && i > 0 && (ip.size() - i) % 3 == 0)
            out += u'.';
        out += QChar(ip[i]);
    }
    if (!fp.empty()) {
        out += u',';
        out += QString::fromLatin1(fp.data(), qsizetype(fp.size()));
    }
    return out + sec.suffix;
}

} // namespace

// The format holds up to three sections, for positive, negative and zero values. An empty or
// absent one falls back to the first.
QString formatFloat(double value, const QString &displayFormat) {
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN")
               : value > 0       ? QStringLiteral("INF")
                                 : QStringLiteral("-INF");
    if (displayFormat.isEmpty())
        return floatToText(value);
    const QStringList sections = splitSections(displayFormat);
    const bool negative = value < 0;
    const double a = std::fabs(value);
    // The negative section supplies its own sign, so it gets the absolute value: -5 under
    // "0.00;(0.00)" shows as (5,00).
    if (negative && sections.size() >= 2 && !sections[1].isEmpty())
        return applySection(parseSection(sections[1]), a, false);
    const Section first = parseSection(sections[0]);
    if (sections.size() >= 3 && !sections[2].isEmpty()) {
        // The zero section is for values that show as zero in the first one.
        std::string ip, fp;
        // Tests the rounded digits, not the value: 0.004 at 2 places has no nonzero digit and
        // takes the zero section.
        decimalDigits(a, first.maxDec, ip, fp);
        if (ip.empty() && fp.find_first_not_of('0') == std::string::npos)
            return applySection(parseSection(sections[2]), 0, false);
    }
    return applySection(first, a, negative);
}

// A sample as wide as the field's values are expected to be. Kinds other than numbers and dates
// give an empty text.
QString widestDisplayText(const FieldSpec &spec) {
    const bool integer = spec.kind == FieldKind::Integer;
    if (spec.kind == FieldKind::DateTime) {
        // Two-digit day, month, hours, minutes and seconds: the widest of each.
        const QDateTime sample(QDate(2088, 12, 28), QTime(23, 58, 58));
        return spec.displayFormat.isEmpty() ? dateTimeToText(sample)
                                            : sample.toString(classicToQtDateFormat(spec.displayFormat));
    }
    if (!integer && spec.kind != FieldKind::Float)
        return {};
    // Without a format a float shows as its edit text; two decimals stand for it.
    const QString format =
        !spec.displayFormat.isEmpty() ? spec.displayFormat : integer ? QStringLiteral("0") : QStringLiteral("0.00");
    const int decimals = integer ? 0 : parseSection(splitSections(format).first()).maxDec;
    int digits = 9;
    if (spec.maxValue || spec.minValue) {
        const double widest = std::max(std::fabs(spec.maxValue.value_or(0)), std::fabs(spec.minValue.value_or(0)));
        // The count of integer digits: 150 has log10 of about 2.18, which gives 3. Values below 1
        // are handled apart because the logarithm of 0 is not finite.
        digits = widest < 1 ? 1 : int(std::floor(std::log10(widest))) + 1;
    } else if (spec.precision > decimals) {
        digits = spec.precision - decimals;
    }
    digits = std::clamp(digits, 1, 15);
    // All nines: 4 digits and 2 decimals give 10000 - 0.01 = 9999.99.
    const double a = std::pow(10.0, digits) - std::pow(10.0, -decimals);
    // Room for a sign is left out only when a minimum of zero or more rules negatives out.
    const bool negative = !spec.minValue || *spec.minValue < 0;
    return formatFloat(negative ? -a : a, format);
}

QString floatToText(double value) {
    // formatFloat answers non-finite values before it looks at the format, so the two functions
    // can't call each other without end.
    if (!std::isfinite(value))
        return formatFloat(value, QStringLiteral("0"));
    // Negative zero equals zero too and would otherwise print as -0.
    if (value == 0)
        return QStringLiteral("0");
    char buf[40];
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0,3.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    QString s = QString::fromLatin1(buf);
    s.replace(u'.', u',');
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0) {
        // "1e+20" -> "1E20", "1e-05" -> "1E-5"
        QString exp = s.mid(e + 1);
        const bool negative = exp.startsWith(u'-');
        exp.remove(0, exp.startsWith(u'-') || exp.startsWith(u'+') ? 1 : 0);
        while (exp.size() > 1 && exp.startsWith(u'0'))
            exp.remove(0, 1);
        s = s.left(e) + (negative ? QStringLiteral("E-") : QStringLiteral("E")) + exp;
    }
    return s;
}

// Reads typed numbers, and also what floatToText writes for finite values. Errors quote the text
// as it was typed.
double parseFloat(const QString &text) {
    QString t = text.trimmed();
    t.remove(u' ');
    // std::from_chars takes a leading minus but not a plus.
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    if (t.isEmpty())
        throw Error(msg::invalidFloat(text));
    if (t.contains(u',')) {
        // pt-BR: points group thousands, the comma is the decimal mark.
        t.remove(u'.');
        // "1.234,56" becomes 1234.56. Without a comma, a single point is the decimal mark, so
        // "1.234" is 1.234, while "1.234.567" can only be grouped and is read as 1234567.
        t.replace(u',', u'.');
    } else if (t.count(u'.') > 1) {
        t.remove(u'.');
    }
    const QByteArray b = t.toLatin1();
    double v = 0;
    const auto r = std::from_chars(b.constData(), b.constData() + b.size(), v);
    // The whole text must be used up, so "12abc" fails. The finite test is needed because
    // std::from_chars also accepts "inf" and "nan".
    if (r.ec != std::errc() || r.ptr != b.constData() + b.size() || !std::isfinite(v))
        throw Error(msg::invalidFloat(text));
    return v;
}

QString dateTimeToText(const QDateTime &d) {
    if (!d.isValid())
        return {};
    // Written by hand: grids and scrolls ask for it on every row.
    const QDate date = d.date();
    const QTime t = d.time();
    const int y = date.year();
    // The fixed buffer has room for four year digits; other years go through Qt.
    if (y < 0 || y > 9999)
        return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    char16_t buf[19];
    auto put2 = [&buf](int at, int v) {
        buf[at] = char16_t(u'0' + v / 10);
        buf[at + 1] = char16_t(u'0' + v % 10);
    };
    put2(0, date.day());
    buf[2] = u'/';
    put2(3, date.month());
    buf[5] = u'/';
    put2(6, y / 100);
    put2(8, y % 100);
    // Midnight shows as a date alone. The buffer has no terminator, so the length, 10 or 19, must
    // be passed.
    if (t == QTime(0, 0))
        return QString(reinterpret_cast<const QChar *>(buf), 10);
    buf[10] = u' ';
    put2(11, t.hour());
    buf[13] = u':';
    put2(14, t.minute());
    buf[16] = u':';
    put2(17, t.second());
    return QString(reinterpret_cast<const QChar *>(buf), 19);
}

QDateTime textToDateTime(const QString &text) {
    // Leaves single spaces between words, so the first space separates date from time.
    const QString t = text.simplified();
    // The wire form first; then a date, optionally followed by a time. Date and
    // time are read apart, so a local time the clock skipped is still taken.
    const QByteArray latin = t.toLatin1();
    QDate wireDate;
    int wireMs = 0;
    if (parseWireDate(latin.constData(), size_t(latin.size()), wireDate, wireMs))
        return localDateTime(wireDate, QTime::fromMSecsSinceStartOfDay(wireMs));
    const qsizetype space = t.indexOf(u' ');
    const QString datePart = space < 0 ? t : t.left(space);
    const QString timePart = space < 0 ? QString() : t.mid(space + 1);
    QDate date;
    for (const char *f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy", "d/M/yy"}) {
        date = QDate::fromString(datePart, QString::fromLatin1(f));
        if (date.isValid()) {
            // Two-digit years stand for this century's neighbourhood, not 19xx.
            if (QByteArray(f).endsWith("/yy") && date.year() < 1950)
                date = date.addYears(100);
            break;
        }
    }
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        // Made invalid so that a time no pattern accepts is reported below and not taken as
        // midnight.
        time = QTime();
        for (const char *f : {"hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm"}) {
            time = QTime::fromString(timePart, QString::fromLatin1(f));
            if (time.isValid())
                break;
        }
    }
    if (!date.isValid() || !time.isValid())
        throw Error(msg::invalidDate(text));
    return localDateTime(date, time);
}

QString classicToQtDateFormat(const QString &f) {
    // d dd m mm yy yyyy h hh n nn s ss  ->  Qt's d dd M MM yy yyyy h hh m mm s ss
    QString out;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        const QChar lc = c.toLower();
        // In the classic form m is the month and n the minute, while Qt tells them apart by case:
        // "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy hh:mm".
        if (lc == u'm') {
            out += u'M';
        } else if (lc == u'n') {
            out += u'm';
        } else if (lc == u'd' || lc == u'y' || lc == u'h' || lc == u's') {
            out += lc;
        } else if (c == u'"' || c == u'\'') {
            out += u'\'';
        } else if (c.isLetter()) {
            out += u'\'';
            out += c;
            out += u'\'';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace est
