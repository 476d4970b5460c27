#pragma once
// Fresh, empty databases for one test or benchmark run, so that runs in
// parallel never share tables. On SQLite a new file in the temporary folder;
// on PostgreSQL a new database on the server that `server` names; on
// Firebird a new file beside the server's database, created through the
// isql-fb client (QIBASE cannot create databases). The password travels on
// the client's standard input only.
#include "connection.h"

namespace est {

// Throws Error. `tag` becomes part of the name (letters, digits, '_').
DbSettings createScratchDatabase(const DbSettings &server, const QString &tag);
// Close every connection to it first. Throws Error.
void dropScratchDatabase(const DbSettings &scratch);

} // namespace est
