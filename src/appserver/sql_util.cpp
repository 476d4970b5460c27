#include "appserver/sql_util.h"

#include "data/errors.h"
#include "data/packet.h"

#include <QStringList>

namespace est::appserver {

QVariant textValue(const QString &s) {
    return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

bool hasDate(const QDateTime &d) {
    return d.isValid() && !isZeroDate(d);
}

QDateTime dayStart(const QDateTime &d) {
    if (!d.isValid())
        return zeroDate();
    return QDateTime(d.date(), QTime(0, 0));
}

QDateTime nextDayStart(const QDateTime &d) {
    if (!d.isValid())
        return QDateTime(zeroDate().date().addDays(1), QTime(0, 0));
    // After the last day the date fields accept there is no midnight SQLite
    // can compare (it keeps dates as texts of four-digit years): the last
    // millisecond of that day bounds it instead, the same on every engine.
    static const QDate lastDay(9999, 12, 31);
    if (d.date() >= lastDay)
        return QDateTime(lastDay, QTime(23, 59, 59, 999));
    return QDateTime(d.date().addDays(1), QTime(0, 0));
}

QString placeholders(qsizetype n) {
    QString s;
    s.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i)
        s += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return s;
}

QString inList(const QString &expr, const QStringList &values, QVariantList &binds) {
    if (values.isEmpty())
        return QStringLiteral("1 = 0");
    // Firebird refuses IN lists of more than 1500 values.
    constexpr qsizetype chunk = 1000;
    QStringList groups;
    for (qsizetype i = 0; i < values.size(); i += chunk) {
        const qsizetype n = std::min(chunk, values.size() - i);
        groups << QStringLiteral("%1 IN (%2)").arg(expr, placeholders(n));
        for (qsizetype k = 0; k < n; ++k)
            binds << values[i + k];
    }
    return groups.size() == 1 ? groups.first()
                              : QStringLiteral("(%1)").arg(groups.join(QStringLiteral(" OR ")));
}

} // namespace est::appserver
