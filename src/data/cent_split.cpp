#include "data/cent_split.h"

#include <cmath>

namespace est {

qint64 toCents(double amount) { return std::llround(amount * 100.0); }

QList<qint64> splitCents(double amount, const QList<double> &sharesPercent) {
    // Beyond what whole cents can count, there is nothing sound to propose.
    const qint64 cents = std::isfinite(amount) && std::fabs(amount) < 9.0e16 ? toCents(amount) : 0;
    // Shares in hundredths of a percent, so every product below is exact.
    QList<qint64> shares;
    qint64 totalShare = 0;
    for (double s : sharesPercent) {
        const qint64 share = std::isfinite(s) && s > 0 ? std::llround(s * 100.0) : 0;
        shares << share;
        totalShare += share;
    }
    if (cents <= 0 || totalShare <= 0)
        return {};
    QList<qint64> parts;
    qint64 given = 0;
    for (qsizetype i = 0; i < shares.size(); ++i) {
        const qint64 part = i + 1 < shares.size() ? qint64(__int128(cents) * shares[i] / totalShare) : cents - given;
        given += part;
        parts << part;
    }
    return parts;
}

} // namespace est
