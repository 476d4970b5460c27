#pragma once
// Rules of the entry's items as functions over plain values: the number of a
// new item, the purchase price tolerance, the amounts a post refuses, the
// bar-code checks and the tell-tale of a keyboard-wedge scanner.
#include <QString>
#include <optional>

namespace est11000 {

// NRSEQUITEM of the item numbered n: four characters, zeros on the left.
// Empty beyond the last number four characters hold (kLastItemSeq).
inline constexpr int kLastItemSeq = 9999;
QString itemSeqText(int n);

// The unit value per stock unit of an item and whether the last purchase
// value lies outside the tolerance (in percent) around it. Bounds are
// inclusive; a last purchase of 0 is never outside.
struct PriceTolerance {
    double unitPerStock = 0; // VRTOTLANCTO / QTTOTLANCTO / factor
    double lower = 0;
    double upper = 0;
    bool outside = false;
};
PriceTolerance priceTolerance(double vrTotLancto, double qtTotLancto, double vrFatoConv, double tolerancePct,
                              double lastPurchase);

// The amounts of a row as the post sees them: empty is nullopt.
struct ItemAmounts {
    std::optional<double> quantity;
    std::optional<double> unitValue;
    std::optional<double> total;
};
// The catalogue key of the first refusal of the amounts at post, in the
// order the post judges them (quantity, unit value, total); empty when the
// amounts pass. Typed amounts are recomputed on the way as the value checks
// do, and `a` holds them afterwards.
QString amountRefusal(ItemAmounts &a);

// EAN-13 / GTIN-13: thirteen digits whose last is the check digit.
bool validGtin13(const QString &code);
// The check digit of the first twelve digits.
int gtin13CheckDigit(const QString &twelveDigits);

// Tells a scanner's burst from typing: characters that follow each other
// within `maxGapMs`, at least `minLength` of them, ended by Enter.
class WedgeBurst {
public:
    explicit WedgeBurst(int maxGapMs = 35, int minLength = 6) : m_maxGap(maxGapMs), m_minLength(minLength) {}
    // A printable character at time t (ms); a slow one starts a new run.
    void character(QChar c, qint64 t);
    // Enter at time t: the burst's text when the run was a scan, else empty.
    // Either way the run ends.
    QString enter(qint64 t);
    void reset();
    const QString &pending() const { return m_text; }

private:
    int m_maxGap;
    int m_minLength;
    QString m_text;
    qint64 m_last = -1;
    bool m_fast = true;
};

} // namespace est11000
