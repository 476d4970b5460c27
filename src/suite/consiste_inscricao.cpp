/*
 * Normalises and checks registration numbers. Ajusta_Inscricao strips the punctuation and names
 * the kind by length, while the two validators expect bare digits and share one modulus-11 routine
 * that differs only in weights and digit count.
 */
#include "suite/consiste.h"

#include <algorithm>

namespace est {

namespace {

bool isPunctuation(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char(' ');
}

bool allDigits(const QString &s, int length) {
    return s.size() == length && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.isDigit(); });
}

// Also true for an empty text, so callers check the length first.
bool oneRepeatedDigit(const QString &s) {
    return std::all_of(s.cbegin(), s.cend(), [&](QChar c) { return c == s.front(); });
}

int digit(const QString &s, int i) { return s.at(i).digitValue(); }

// Modulus-11 check digit over the first `count` digits with the given weights.
int checkDigit(const QString &s, int count, const int *weights) {
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digit(s, i) * weights[i];
    const int r = sum % 11;
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so they become 0. A
    // sum of 162 leaves 8 and gives 3.
    return r < 2 ? 0 : 11 - r;
}

} // namespace

QString Ajusta_Inscricao(QString &s) {
    QString t = AllTrim(s);
    const bool typedNumber =
        !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit() || isPunctuation(c); });
    // A text of punctuation alone, such as "-", ends up empty and is reported as "I".
    if (typedNumber)
        t.removeIf([](QChar c) { return !c.isDigit(); });
    s = t;
    if (!typedNumber)
        return QStringLiteral("I");
    if (t.size() == 14)
        return QStringLiteral("J");
    if (t.size() == 11)
        return QStringLiteral("F");
    return QStringLiteral("I");
}

bool ValidaCNPJ(const QString &d) {
    if (!allDigits(d, 14) || oneRepeatedDigit(d))
        return false;
    static const int w1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // The second check digit is computed over 13 digits, the first check digit included, so the
    // weights start one higher.
    return checkDigit(d, 12, w1) == digit(d, 12) && checkDigit(d, 13, w2) == digit(d, 13);
}

bool ValidaCPF(const QString &d) {
    if (!allDigits(d, 11) || oneRepeatedDigit(d))
        return false;
    static const int w1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int w2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return checkDigit(d, 9, w1) == digit(d, 9) && checkDigit(d, 10, w2) == digit(d, 10);
}

QString PictPess(const QString &kind) {
    const QString k = AllTrim(kind).toUpper();
    if (k == QLatin1String("J"))
        return QStringLiteral("99.999.999/9999-99;0;_");
    if (k == QLatin1String("F"))
        return QStringLiteral("999.999.999-99;0;_");
    return QString();
}

} // namespace est
