/*
 * Judges an item's amounts, price tolerance and bar codes from plain values, with no dataset or
 * screen involved. Refusals come back as catalogue keys, and an empty key means the amounts pass.
 * Only WedgeBurst keeps state between calls: character() collects a run of keys, and enter()
 * judges the run and clears it.
 */
#include "records/item_rules.h"

namespace est11000 {

QString itemSeqText(int n) {
    if (n < 1 || n > kLastItemSeq)
        return {};
    return QString::number(n).rightJustified(4, QLatin1Char('0'));
}

PriceTolerance priceTolerance(double vrTotLancto, double qtTotLancto, double vrFatoConv, double tolerancePct,
                              double lastPurchase) {
    PriceTolerance t;
    // A factor of 0 counts as 1, which also keeps the division below defined.
    const double factor = vrFatoConv == 0 ? 1 : vrFatoConv;
    // A quantity of 0 never reaches here: the post refuses it first.
    t.unitPerStock = qtTotLancto == 0 ? 0 : vrTotLancto / qtTotLancto / factor;
    // Total 120, quantity 10, factor 2 and tolerance 10 give 6 per stock unit, a margin of 0.6 and
    // bounds 5.4 to 6.6, so a last purchase of 7 is outside.
    const double margin = tolerancePct * t.unitPerStock / 100;
    t.upper = t.unitPerStock + margin;
    t.lower = t.unitPerStock - margin;
    t.outside = lastPurchase != 0 && (lastPurchase > t.upper || lastPurchase < t.lower);
    return t;
}

QString amountRefusal(ItemAmounts &a) {
    if (!a.quantity)
        return QStringLiteral("QuantProd");
    if (*a.quantity <= 0)
        return QStringLiteral("Quant_Inv");
    // The value checks: the total follows quantity x unit value, and a
    // typed total gives the unit value back.
    if (a.unitValue)
        a.total = *a.quantity * *a.unitValue;
    if (!a.unitValue)
        return QStringLiteral("Vr_Inf");
    if (*a.unitValue < 0)
        return QStringLiteral("Vr_Inv");
    a.total = *a.quantity * *a.unitValue;
    if (!a.total)
        return QStringLiteral("VrTot_Inf");
    if (*a.total < 0)
        return QStringLiteral("VrTot_Inv");
    if (*a.quantity != 0 && *a.total != 0)
        a.unitValue = *a.total / *a.quantity;
    // A unit value of 0 passes the negative check above and is refused here: its total is 0, so
    // the division is skipped and it stays 0.
    if (*a.unitValue <= 0)
        return QStringLiteral("Vr_Inv");
    return {};
}

int gtin13CheckDigit(const QString &twelve) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve.at(i).digitValue()) * (i % 2 ? 3 : 1);
    // 123456789012 sums to 92, so the digit is 10 - 2 = 8. The outer remainder turns a 10 into 0
    // when the sum ends in 0.
    return (10 - sum % 10) % 10;
}

bool validGtin13(const QString &code) {
    if (code.size() != 13)
        return false;
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return gtin13CheckDigit(code.left(12)) == code.at(12).digitValue();
}

void WedgeBurst::character(QChar c, qint64 t) {
    if (m_last >= 0 && t - m_last > m_maxGap)
        m_fast = false;
    if (m_text.isEmpty())
        m_fast = true;
    m_text += c;
    m_last = t;
}

QString WedgeBurst::enter(qint64 t) {
    // Enter must itself follow the last character within the gap, so a pause before it
    // disqualifies the run.
    const bool scan = m_fast && m_text.size() >= m_minLength && m_last >= 0 && t - m_last <= m_maxGap;
    const QString text = scan ? m_text : QString();
    reset();
    return text;
}

void WedgeBurst::reset() {
    m_text.clear();
    m_last = -1;
    m_fast = true;
}

} // namespace est11000
