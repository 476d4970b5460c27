#pragma once
// Large volumes of stock entries for benchmarks: N entries of M items each,
// with their installments, for one branch of a database that holds the demo
// data (its suppliers, products, warehouses and numbering). Rows go in
// batches inside one transaction; the branch's numbering is moved on, so the
// server keeps numbering after them. On SQLite, unless rowsPerStatement is
// set, rows go through one prepared statement of the SQLite library itself,
// so a million entries take seconds.
//
// The rows look like an operator's: distinct accented descriptions, entry
// times during the working day, issue dates a few days before, amounts in cents.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace est {

struct VolumeSpec {
    QString branch = QStringLiteral("0001");
    int entries = 1000;
    int itemsPerEntry = 10;
    int installmentsPerEntry = 3;        // 0: none
    QDate lastDate = QDate(2026, 12, 1); // entries spread over the 60 days up to it
    quint32 seed = 11000;
    int rowsPerStatement = 0; // 0: as many as the engine takes well; 1: one row per INSERT
};

struct VolumeResult {
    int entries = 0;
    int items = 0;
    int installments = 0;
    QString firstEntry; // NRLANCESTQ of the first and the last entry made
    QString lastEntry;
};

// Throws Error; nothing is kept when it fails.
VolumeResult generateVolume(QSqlDatabase &db, const VolumeSpec &spec);

} // namespace est
