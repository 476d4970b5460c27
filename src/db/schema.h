#pragma once
// The suite's schema and demo data on each engine.
#include <QSqlDatabase>

namespace est {

bool schemaExists(QSqlDatabase &db); // the tables are there
void createSchema(QSqlDatabase &db); // throws Error
void loadDemoData(QSqlDatabase &db); // throws Error; the same rows on every engine
bool schemaHoldsNoRows(QSqlDatabase &db); // no table of the schema holds a row; throws Error
// Creates schema and demo data when the database holds no tables yet, and
// loads the demo data into a schema without rows (a set-up that was cut
// short). Throws Error when the database holds tables of something else.
void initDemoIfEmpty(QSqlDatabase &db);

} // namespace est
