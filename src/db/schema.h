#pragma once
// The suite's schema and demo data on each engine.
#include "demo_data.h"

#include <QSqlDatabase>

namespace est {

bool schemaExists(QSqlDatabase &db); // the tables are there
void createSchema(QSqlDatabase &db); // throws Error
// Throws Error; the same rows on every engine, "@0" standing for `base` (demo_data.h).
void loadDemoData(QSqlDatabase &db, const QDate &base = demoBaseDate());
bool schemaHoldsNoRows(QSqlDatabase &db); // no table of the schema holds a row; throws Error
// Creates schema and demo data when the database holds no tables yet, and
// loads the demo data into a schema without rows (a set-up that was cut
// short). Throws Error when the database holds tables of something else.
void initDemoIfEmpty(QSqlDatabase &db, const QDate &base = demoBaseDate());

} // namespace est
