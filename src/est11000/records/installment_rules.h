#pragma once
// Rules of the payable installments as functions over plain values: when the
// operator may type them, the due date of a number of days and back, the
// schedule answer's shape. (The status words are in entry_calc_fields.h,
// the sum check in entry_totals.h.)
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace est11000 {

// The branch lets the operator type installments ("A") and the document
// value they must add up to is known.
bool installmentsEditable(const QString &idTrataVenc, bool documentValueKnown);

// Days are counted from the issue date, or the entry date without one.
QDateTime installmentBaseDate(const QDateTime &issue, const QDateTime &entry);

// The due date of a number of days (rounded to whole days); invalid without
// a base date.
QDateTime installmentDueDate(const QDateTime &issue, const QDateTime &entry, double days);

// The number of days of a due date; none without a base or a due date.
std::optional<int> installmentDays(const QDateTime &issue, const QDateTime &entry, const QDateTime &due);

// One proposed installment of the server's schedule.
struct ProposedInstallment {
    double days = 0;
    QDateTime dueDate;
    double value = 0;
};

// The schedule answer A[1..3, 1..n] read column by column; n is the length
// of the shortest of the three rows. None when the answer is not an array of
// three arrays of days, dates and values.
std::optional<QList<ProposedInstallment>> readSchedule(const QByteArray &answerJson);

} // namespace est11000
