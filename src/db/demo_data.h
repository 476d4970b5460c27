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

// The date "@0" of the data set stands for; fixed, so that the data never
// depends on the day it is loaded.
QDate demoBaseDate();

// The tables in the file's order (parents before children). Throws Error.
QList<DemoTable> parseDemoData(const QString &text);
const QList<DemoTable> &demoData(); // from the library's resources

// A value of the file converted to a column kind: "\N" null, "@-3 10:30" a
// date relative to `base`, numbers in C notation, anything else a text.
QVariant demoValue(const QString &text, FieldKind kind, const QDate &base = demoBaseDate());

} // namespace est
