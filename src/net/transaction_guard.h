#pragma once
// One database transaction that ends in a rollback unless committed:
//   TransactionGuard tx(db);   // begins; throws Error when it cannot
//   ... reads and writes ...
//   tx.commit();               // throws Error when the commit fails
// Leaving the scope by an exception rolls back.
#include <QSqlDatabase>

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

} // namespace est
