#pragma once
// The engine statements behind RowCursor, prepared once per connection by
// StatementCache (see row_cursor.h).
#include "net/row_cursor.h"

#include <QString>
#include <QVariantList>
#include <memory>

struct sqlite3;
struct pg_conn;

namespace est {

class EngineStatement : public RowCursor {
public:
    // Binds the values and runs the statement. False, with nothing run, when
    // a value is of a kind not bound here as the Qt driver binds it, or the
    // connection is still busy with a result of the driver's. Throws SqlError.
    virtual bool start(const QVariantList &values) = 0;
    // Between a start() that ran and the finish() that ends the run: lent out.
    virtual bool running() const = 0;
    // Frees what the statement holds on the engine's side, for a statement
    // dropped while its connection stays open. False, with nothing freed,
    // when the connection cannot take it now.
    virtual bool release() { return true; }
};

// Throw SqlError when the text does not prepare.
std::unique_ptr<EngineStatement> prepareSqlite(sqlite3 *db, const QString &sql);
// Null when a column is of a type not read raw here. `name` is the
// statement's name on the connection.
std::unique_ptr<EngineStatement> preparePostgres(pg_conn *conn, const QString &sql, const QByteArray &name);

// "?" placeholders as "$1", "$2", ... outside quoted text.
QByteArray numberedPlaceholders(const QString &sql);

} // namespace est
