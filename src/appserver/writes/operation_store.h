#pragma once
// Answers of write calls kept by the client's operation key (OPERACAO), so a
// request repeated after a lost answer is answered again instead of being
// written twice.
//
//   OperationStore store(ctx);
//   if (std::optional<SavedAnswer> saved = store.saved()) ... answer from saved->answer
//   ... write ...
//   store.save(answerText, branch, entryNumber);   // same transaction as the writes
//
// A key names one request: the same key with other arguments is refused.
// Calls without a key are not kept. Two attempts of one key that run at once
// both write, but only one can store the key; the other fails as a conflict,
// rolls back, and is run again by the dispatcher, finding the stored answer.
// Keys older than a week are removed now and then as new ones come.
#include "net/dispatcher.h"

#include <QByteArray>
#include <optional>

namespace est::appserver {

struct SavedAnswer {
    QByteArray answer;
    QString cdFilial;
    QString nrLancEstq;
};

class OperationStore {
public:
    explicit OperationStore(CallContext &c);

    bool keyed() const { return !m_key.isEmpty(); }
    // The stored answer of this key; throws Error when the key was used by another request.
    std::optional<SavedAnswer> saved();
    void save(const QByteArray &answer, const QString &cdFilial, const QString &nrLancEstq);

    // Longest answer text that fits the store.
    static constexpr int kMaxAnswer = 8000;

private:
    CallContext &m_c;
    QString m_key;
    QString m_signature;
};

} // namespace est::appserver
