#pragma once
// One database transaction that ends in a rollback unless committed:
//   TransactionGuard tx(db);   // begins; throws Error when it cannot
//   ... reads and writes ...
//   tx.commit();               // throws Error when the commit fails
// Leaving the scope by an exception rolls back.
//
// CallTransaction is the dispatcher's transaction of one call, begun before
// the call's first statement, so a call that runs none costs the database
// nothing. A first statement that is a read through the engine's own API
// (CallContext::rows) may run on its own, as its own transaction; a statement
// after it throws RedoInTransaction, and the call is run again with the
// transaction begun before its first statement.
#include <QSqlDatabase>

#include <optional>

namespace est {

class TransactionGuard {
public:
    explicit TransactionGuard(QSqlDatabase &db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    void commit();
    void rollback();
    bool active() const { return m_active; }

private:
    QSqlDatabase &m_db;
    bool m_active = false;
};

// Not an exception of the method's: derived from nothing a method catches.
struct RedoInTransaction {};

class CallTransaction {
public:
    // eager: begun at once (a driver whose statements may run on the
    // connection unseen); loneRead: the first read may run on its own.
    CallTransaction(QSqlDatabase &db, bool eager, bool loneRead);
    CallTransaction(const CallTransaction &) = delete;
    CallTransaction &operator=(const CallTransaction &) = delete;

    // Before any statement but a lone read: begins the transaction, or throws
    // RedoInTransaction after a lone read.
    void beforeStatement();
    bool mayReadAlone() const { return m_loneRead && !m_tx && !m_lone; }
    void readAlone() { m_lone = true; }
    // Set once RedoInTransaction was thrown, even if the method swallowed it.
    bool redoWanted() const { return m_redo; }
    bool begun() const { return m_tx.has_value(); }
    void commit();

private:
    QSqlDatabase &m_db;
    std::optional<TransactionGuard> m_tx;
    bool m_loneRead;
    bool m_lone = false;
    bool m_redo = false;
};

} // namespace est
