#pragma once
// Splitting an amount into parts by percentage shares, in whole cents, so
// that the parts add up to the amount to the cent.
#include <QList>
#include <QtGlobal>

namespace est {

// The amount rounded to the cent (halves away from zero).
qint64 toCents(double amount);

// The parts of the amount by shares (percentages with up to two decimals):
// each part but the last is its share rounded down to the cent, the last
// takes what remains. Empty when the amount is not positive (or too large to
// count in cents) or the shares add up to nothing.
QList<qint64> splitCents(double amount, const QList<double> &sharesPercent);

} // namespace est
