#pragma once
// SQL scripts as the schema files write them: statements end with ";", and
// "SET TERM ^ ;" changes the terminator around procedure bodies, as Firebird's
// isql does. Comments ("--") are dropped; quoted texts and PostgreSQL's
// $$-bodies are kept whole.
#include <QStringList>

namespace est {

QStringList splitSqlScript(const QString &script);

} // namespace est
