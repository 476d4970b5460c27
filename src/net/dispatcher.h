#pragma once
// The server's registry of remote methods, by object and method name.
//
//   Dispatcher d;
//   d.add("Est11000.rdmEntrEstoque", "GetLanctoEst", {ArgKind::String, ArgKind::String},
//         [](CallContext &c) { return RemoteResult::fromPacket(readHeader(c.db, c.str(0), c.str(1))); });
//   QByteArray frame = d.handle(request, db);   // never throws
//
// handle() refuses unknown objects and methods, wrong argument counts and
// kinds; it runs the method inside one database transaction (committed when
// the method returns, rolled back when it throws) and turns every exception
// into an error answer. With setLazyTransactions(true), for methods that run
// every statement through run() or rows() (none uses db directly before one
// of them), the transaction begins before the first such statement (at once
// on Firebird), and a method that runs no statement, or a single read through
// rows(), runs without one: one statement is its own transaction
// (transaction_guard.h). A method that loses against a concurrent transaction
// (TransactionConflict) is rolled back and run again from its original
// arguments, a few times, before the conflict is answered as an error.
// By-reference arguments are answered with the values the method left in them.
// An answer that passes the frame limit, found while its packet is written
// (FrameTooLarge), is answered as an error instead. The registry is filled before serving and only
// read afterwards, so connection threads share it without locks.
#include "net/remote_arg.h"
#include "net/remote_result.h"
#include "net/statement_cache.h"
#include "net/transaction_guard.h"
#include "net/wire_codec.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace est {

struct CallContext {
    QSqlDatabase &db;
    QList<RemoteArg> &args;
    QString object;
    QString method;
    StatementCache *statements = nullptr; // the connection's prepared statements, if any
    QString operationKey;                 // the request's operation key; empty when none came
    CallTransaction *transaction = nullptr; // the dispatcher's; none: the caller keeps its own

    // Runs a statement on the call's connection (see StatementCache::run).
    Statement run(const QString &sql, const QVariantList &values = {}, bool keep = true);
    // The statement's rows through the engine's API (see StatementCache::rows);
    // empty where not available, with nothing run.
    Rows rows(const QString &sql, const QVariantList &values = {});

    QString str(int i) const { return args.at(i).asString(); }
    double dbl(int i) const { return args.at(i).asDouble(); }
    QDateTime date(int i) const { return args.at(i).asDate(); }
    bool boolean(int i) const { return args.at(i).asBoolean(); }
};

using MethodHandler = std::function<RemoteResult(CallContext &)>;

struct CallOutcome {
    QString object;
    QString method;
    bool failed = false;
};

class Dispatcher {
public:
    void add(const QString &object, const QString &method, QList<ArgKind> signature, MethodHandler handler);
    bool contains(const QString &object, const QString &method) const;
    QStringList objects() const;
    // Before serving; see above. Off: every call's transaction begins first.
    void setLazyTransactions(bool on) { m_lazyTransactions = on; }

    // The answer (result or error) of one request, as a whole frame: length
    // prefix and payload in one buffer.
    QByteArray handle(const WireRequest &request, QSqlDatabase &db, CallOutcome *outcome = nullptr,
                      StatementCache *statements = nullptr) const;

private:
    struct Method {
        QList<ArgKind> signature;
        MethodHandler handler;
        // Set once the method ran a statement after a lone read: from then on
        // its transaction holds its first statement too.
        std::shared_ptr<std::atomic<bool>> transactional;
    };
    QHash<QString, QHash<QString, Method>> m_objects;
    bool m_lazyTransactions = false;
};

} // namespace est
