#pragma once
// A statement's rows read through the engine's own C API, for writers that
// copy cells straight to text: no QVariant and no UTF-16 string per cell.
//
//   Rows rows = cache.rows(sql, {branch, number}); // empty where not available
//   if (rows)
//       while (rows->next()) ... rows->cell(i) ... rows->value(i) ...
//
// SQLite steps the connection's sqlite3 statement; PostgreSQL runs a libpq
// statement prepared once per connection and reads its text results.
// Firebird has none (its driver offers no handle to read from): callers run
// the statement through QSqlQuery there.
#include <QByteArray>
#include <QVariant>
#include <QtGlobal>
#include <string_view>
#include <utility>

namespace est {

// One cell as the engine holds it. Text is UTF-8 as stored (not checked);
// Timestamp is PostgreSQL's ISO text; Blob holds the raw bytes.
struct EngineCell {
    enum class Type : quint8 { Null, Integer, Real, Text, Blob, Timestamp, Boolean };
    Type type = Type::Null;
    qint64 integer = 0; // Integer; Boolean as 0 or 1
    double real = 0;    // Real
    std::string_view bytes; // Text, Blob, Timestamp; valid until the next row
};

class RowCursor {
public:
    virtual ~RowCursor() = default;
    // Throws SqlError (TransactionConflict for a concurrent transaction).
    virtual bool next() = 0;
    virtual int columnCount() const = 0;
    virtual EngineCell cell(int column) const = 0;
    // The cell as the Qt driver of the engine gives it, for the cells a
    // writer does not take raw; the same value QSqlQuery::value() has.
    virtual QVariant value(int column) const = 0;
    // Ends the run (the statement is reset), whether or not every row was read.
    virtual void finish() = 0;
};

// A cursor lent for one run: finished when it goes out of scope.
class Rows {
public:
    Rows() = default;
    explicit Rows(RowCursor *cursor) : m_cursor(cursor) {}
    Rows(Rows &&other) noexcept : m_cursor(std::exchange(other.m_cursor, nullptr)) {}
    Rows &operator=(Rows &&) = delete;
    ~Rows() {
        if (m_cursor)
            m_cursor->finish();
    }
    explicit operator bool() const { return m_cursor != nullptr; }
    RowCursor *operator->() const { return m_cursor; }
    RowCursor &operator*() const { return *m_cursor; }

private:
    RowCursor *m_cursor = nullptr;
};

} // namespace est
