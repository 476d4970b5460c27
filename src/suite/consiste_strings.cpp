/*
 * Trims, pads and rounds as the screens expect. The trimming functions and EmptyString share one
 * idea of a blank, and Ajusta builds on AllTrim and PadL, so a change to isBlank reaches stored
 * codes too.
 */
#include "suite/consiste.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace est {

namespace {
// Covers control characters such as tab and line feed, and Unicode spaces such as the no-break
// space.
bool isBlank(QChar c) { return c.unicode() <= 0x20 || c.isSpace(); }
} // namespace

bool EmptyString(const QString &s) { return std::all_of(s.cbegin(), s.cend(), isBlank); }

QString AllTrim(const QString &s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s.at(b)))
        ++b;
    while (e > b && isBlank(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

QString RTrim(const QString &s) {
    qsizetype e = s.size();
    while (e > 0 && isBlank(s.at(e - 1)))
        --e;
    return s.left(e);
}

QString Replicate(const QString &s, int n) { return n > 0 ? s.repeated(n) : QString(); }

QString PadL(const QString &s, int n, QChar fill) {
    return s.size() >= n ? s : QString(n - s.size(), fill) + s;
}

QString Ajusta(const QString &s, int n) {
    const QString t = AllTrim(s);
    if (t.isEmpty())
        return t;
    return PadL(t, n, QLatin1Char('0'));
}

double RoundDec(double x, int n) {
    if (!std::isfinite(x))
        return x;
    n = std::clamp(n, 0, 15);
    // The shortest decimal text that reads back as x is what the operator
    // typed or saw; rounding that text avoids 1.005 turning into 1.00.
    char buf[512];
    // Fixed notation avoids an exponent, which the split at the dot could not handle; the buffer
    // holds even the largest double with its 309 digits.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed);
    const std::string text(buf, res.ptr);
    const auto dot = text.find('.');
    const std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    const std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // Nothing to round: x goes back unchanged.
    if (static_cast<int>(frac.size()) <= n)
        return x;
    std::string digits = whole + frac.substr(0, n);
    // The digits are rounded as text without the dot. For 1.005 and n = 2, "100" followed by '5'
    // becomes "101", read back as 1.01.
    if (frac[n] >= '5') {
        auto i = static_cast<std::ptrdiff_t>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
        }
        // The carry ran past the first digit: 9.995 gives "999", then "000", then "1000", which is
        // 10.00.
        if (i < 0)
            digits.insert(digits.begin(), '1');
    }
    const std::string out = digits.substr(0, digits.size() - n) + '.' + digits.substr(digits.size() - n);
    double v = 0;
    std::from_chars(out.data(), out.data() + out.size(), v);
    if (v == 0)
        return 0.0; // no negative zero to show as "-0,00"
    return x < 0 ? -v : v;
}

} // namespace est
