#pragma once
// The demo data set (db/demo/demo.txt), the same rows on every engine.
#include "data/packet.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace est {

struct DemoTable {
    QString name;
    QStringList columns;
    QList<QStringList> rows; // values as written in the file
};

// The date "@0" of the data set stands for in a reproducible set-up (tests
// and benchmarks): 2026-12-01.
QDate demoBaseDate();
// The date "@0" stands for in a set-up made on `setUpDay`: that day, or the
// last day of the month before when it is one of a month's first days, so
// that a month's first days still show a screenful of recent entries (the
// entry filter proposes the processing date's month).
QDate demoBaseDateFor(const QDate &setUpDay);

// The tables in the file's order (parents before children). Throws Error.
QList<DemoTable> parseDemoData(const QString &text);
const QList<DemoTable> &demoData(); // from the library's resources

// A value of the file converted to a column kind: "\N" null, "@-3 10:30" a
// date relative to `base`, numbers in C notation, anything else a text.
QVariant demoValue(const QString &text, FieldKind kind, const QDate &base = demoBaseDate());

} // namespace est
