#pragma once
// Fresh, empty databases for one test or benchmark run, so that runs in
// parallel never share tables. On SQLite a new file in the temporary folder;
// on PostgreSQL a new database on the server that `server` names; on
// Firebird a new file beside the server's database, created through the
// isql-fb client (QIBASE cannot create databases). The password travels on
// the client's standard input only.
#include "db/connection.h"

#include <QStringList>

namespace est {

// The engines a run can make scratch databases on: "sqlite", then
// "postgresql" and "firebird" where scripts/test-databases.sh started their
// servers (EST_TEST_PG_URL, EST_TEST_FB_URL).
QStringList scratchEngines();
// The server of one of those engines, with its password (EST_TEST_PG_PASSWORD,
// EST_TEST_FB_PASSWORD). Throws Error when the engine has no server here.
DbSettings scratchServer(const QString &engine);

// Throws Error. `tag` becomes part of the name (letters, digits, '_').
DbSettings createScratchDatabase(const DbSettings &server, const QString &tag);
// Close every connection to it first. Throws Error.
void dropScratchDatabase(const DbSettings &scratch);
// The URL that names it for --db (the password stays out of it).
QString scratchUrl(const DbSettings &scratch);

} // namespace est
