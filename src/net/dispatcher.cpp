/*
 * Keeps handlers by object and method name and turns each wire request into one answer frame. A
 * request must pass the name, argument count and argument kind checks before a transaction object
 * is built. The handler then works through a CallContext, whose statement helpers notify that
 * transaction before they touch the database. A call may run more than once: when a lone read has
 * to be redone, or after a transaction conflict. Errors derived from std::exception that arise
 * while the call runs become error frames for the same request id.
 */
#include "net/dispatcher.h"

#include "data/errors.h"
#include "net/framing.h"
#include "net/transaction_guard.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QThread>

namespace est {

namespace {
constexpr int kConflictAttempts = 8;
} // namespace

void Dispatcher::add(const QString &object, const QString &method, QList<ArgKind> signature, MethodHandler handler) {
    // The flag sits behind a shared pointer so that handle(), which is const, can still set it.
    // Adding the same name again replaces the handler and starts with a fresh false flag.
    m_objects[object].insert(method, Method{std::move(signature), std::move(handler),
                                            std::make_shared<std::atomic<bool>>(false)});
}

bool Dispatcher::contains(const QString &object, const QString &method) const {
    const auto o = m_objects.constFind(object);
    return o != m_objects.cend() && o->contains(method);
}

QStringList Dispatcher::objects() const { return m_objects.keys(); }

Statement CallContext::run(const QString &sql, const QVariantList &values, bool keep) {
    if (transaction)
        transaction->beforeStatement();
    if (statements)
        return statements->run(sql, values, keep);
    // Without a shared cache the statement runs through a temporary one, so keep is forced to
    // false: nothing could be reused after this return.
    StatementCache once(db);
    return once.run(sql, values, false);
}

Rows CallContext::rows(const QString &sql, const QVariantList &values) {
    // With no cache nothing is executed and the caller gets a default Rows.
    if (!statements)
        return Rows();
    if (transaction && transaction->mayReadAlone()) {
        Rows rows = statements->rows(sql, values);
        // Reported only after a read that succeeded; a failed one leaves the transaction's state
        // as it was.
        if (rows)
            transaction->readAlone();
        return rows;
    }
    if (transaction)
        transaction->beforeStatement();
    return statements->rows(sql, values);
}

QByteArray Dispatcher::handle(const WireRequest &request, QSqlDatabase &db, CallOutcome *outcome,
                              StatementCache *statements) const {
    if (outcome) {
        outcome->object = request.object;
        outcome->method = request.method;
        // Marked failed in advance, so every early return and error frame below counts as a
        // failure; only a fully encoded answer clears it.
        outcome->failed = true;
    }
    const auto o = m_objects.constFind(request.object);
    if (o == m_objects.cend())
        return encodeErrorFrame(request.id, QStringLiteral("Objeto \"%1\" desconhecido no servidor de aplicação.")
                                           .arg(request.object));
    const auto m = o->constFind(request.method);
    if (m == o->cend())
        return encodeErrorFrame(request.id, QStringLiteral("Método \"%1\" desconhecido no objeto \"%2\".")
                                           .arg(request.method, request.object));
    const QList<ArgKind> &signature = m->signature;
    if (request.args.size() != signature.size())
        return encodeErrorFrame(request.id, QStringLiteral("O método \"%1\" espera %2 argumentos; recebeu %3.")
                                           .arg(request.method)
                                           .arg(signature.size())
                                           .arg(request.args.size()));
    for (int i = 0; i < signature.size(); ++i) {
        if (request.args[i].kind() != signature[i])
            return encodeErrorFrame(request.id, QStringLiteral("O argumento %1 do método \"%2\" deve ser do tipo %3; recebeu %4.")
                                               .arg(i + 1)
                                               .arg(request.method, argKindName(signature[i]),
                                                    argKindName(request.args[i].kind())));
    }

    // Firebird's driver runs the statements of helpers that use the
    // connection directly in transactions of its own: begin at once there.
    const bool eager =
        !m_lazyTransactions || (db.driver() && db.driver()->dbmsType() == QSqlDriver::Interbase);
    // A method starts as a presumed lone read until one call proves otherwise. Relaxed order is
    // enough, since a stale false only leads to another redo.
    bool loneRead = !eager && !m->transactional->load(std::memory_order_relaxed);
    for (int attempt = 1;; ++attempt) {
        // Copied afresh on each attempt, because a handler may change by-reference arguments and a
        // repeat must start from the request's values.
        QList<RemoteArg> args = request.args;
        try {
            if (!db.isOpen())
                throw Error(QStringLiteral("O servidor de aplicação não está conectado ao banco de dados."));
            CallTransaction tx(db, eager, loneRead);
            CallContext context{db, args, request.object, request.method, statements, request.operationKey, &tx};
            RemoteResult result;
            try {
                result = m->handler(context);
            } catch (...) {
                // When a redo is wanted the exception belongs to an abandoned attempt and is
                // dropped; otherwise it goes to the handlers below.
                if (!tx.redoWanted())
                    throw;
            }
            if (tx.redoWanted()) {
                // Nothing was written: the lone read only read.
                m->transactional->store(true, std::memory_order_relaxed);
                loneRead = false;
                // Cancels the loop's increment, so a redo does not use up one of the conflict
                // attempts.
                --attempt;
                continue;
            }
            // Committed before encoding, so a success frame is only built for work already stored.
            tx.commit();
            QJsonArray byRef;
            for (const RemoteArg &a : args)
                if (a.byRef())
                    byRef.append(a.valueToJson());
            QByteArray frame = encodeAnswerFrame(request.id, result, byRef);
            if (outcome)
                outcome->failed = false;
            return frame;
        } catch (const TransactionConflict &e) {
            // Attempts 1 to 7 pause and retry; a conflict on the eighth is answered as an error.
            // The pause grows from 1000–3999 microseconds after the first to 7000–27993 after the
            // seventh. The attempt's transaction object is already destroyed here, so it is not
            // held while sleeping.
            if (attempt < kConflictAttempts) {
                // A short, growing, jittered pause lets the winner commit.
                QThread::usleep(ulong(QRandomGenerator::global()->bounded(1000, 4000) * attempt));
                continue;
            }
            return encodeErrorFrame(request.id,
                               QStringLiteral("Outra operação simultânea impediu a gravação; tente novamente. (%1)")
                                   .arg(e.message()));
        } catch (const FrameTooLarge &) {
            return encodeErrorFrame(request.id, QStringLiteral("A resposta do método \"%1\" excede o limite de %2 MiB.")
                                                    .arg(request.method)
                                                    .arg(kMaxFrameSize / (1024 * 1024)));
        } catch (const Abort &) {
            return encodeErrorFrame(request.id, QStringLiteral("Operação cancelada pelo servidor de aplicação."));
        } catch (const Error &e) {
            // The message reaches the client unchanged, unlike the exceptions below, which get an
            // internal-error prefix.
            return encodeErrorFrame(request.id, e.message());
        } catch (const std::exception &e) {
            return encodeErrorFrame(request.id, QStringLiteral("Erro interno do servidor de aplicação: %1").arg(QString::fromUtf8(e.what())));
        }
    }
}

} // namespace est
