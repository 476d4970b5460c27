#pragma once
// The suite's schema and demo data on each engine.
#include <QSqlDatabase>

namespace est {

bool schemaExists(QSqlDatabase &db); // the tables are there
void createSchema(QSqlDatabase &db); // throws Error
void loadDemoData(QSqlDatabase &db); // throws Error; the same rows on every engine
// Creates schema and demo data when the database holds no tables yet.
void initDemoIfEmpty(QSqlDatabase &db);

} // namespace est
