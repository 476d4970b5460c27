/*
 * Converts between a number of days and a due date, and reads the server's proposed schedule. Both
 * conversions start from the same base date, so they undo each other for whole days. Missing dates
 * and malformed answers come back as an invalid date or nullopt instead of an exception.
 */
#include "records/installment_rules.h"

#include "data/errors.h"
#include "data/packet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace est11000 {

bool installmentsEditable(const QString &idTrataVenc, bool documentValueKnown) {
    return idTrataVenc == QLatin1String("A") && documentValueKnown;
}

QDateTime installmentBaseDate(const QDateTime &issue, const QDateTime &entry) {
    return issue.isValid() ? issue : entry;
}

QDateTime installmentDueDate(const QDateTime &issue, const QDateTime &entry, double days) {
    const QDateTime base = installmentBaseDate(issue, entry);
    if (!base.isValid())
        return {};
    return QDateTime(base.date().addDays(qint64(std::llround(days))), QTime(0, 0));
}

std::optional<int> installmentDays(const QDateTime &issue, const QDateTime &entry, const QDateTime &due) {
    const QDateTime base = installmentBaseDate(issue, entry);
    if (!base.isValid() || !due.isValid())
        return std::nullopt;
    // Calendar days are counted, not hours: from 23:00 on the 10th to 00:00 on the 11th is 1.
    return int(base.date().daysTo(due.date()));
}

std::optional<QList<ProposedInstallment>> readSchedule(const QByteArray &answerJson) {
    const QJsonDocument doc = QJsonDocument::fromJson(answerJson);
    const QJsonArray rows = doc.array();
    if (!doc.isArray() || rows.size() < 3 || !rows[0].isArray() || !rows[1].isArray() || !rows[2].isArray())
        return std::nullopt;
    const QJsonArray days = rows[0].toArray(), dates = rows[1].toArray(), values = rows[2].toArray();
    // Entries beyond the shortest row are ignored. An empty row gives an empty list, which is
    // still an answer, unlike nullopt.
    const qsizetype n = std::min({days.size(), dates.size(), values.size()});
    QList<ProposedInstallment> list;
    for (qsizetype i = 0; i < n; ++i) {
        if (!days[i].isDouble() || !values[i].isDouble() || !dates[i].isString())
            return std::nullopt;
        // One unreadable date rejects the whole schedule, so a partial list is never returned.
        try {
            list << ProposedInstallment{days[i].toDouble(), est::dateFromWire(dates[i].toString()),
                                        values[i].toDouble()};
        } catch (const est::Error &) {
            return std::nullopt;
        }
    }
    return list;
}

} // namespace est11000
