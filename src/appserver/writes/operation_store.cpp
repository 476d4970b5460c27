/*
 * Keeps the answer of a keyed write call in OPERACAO and hands it back when the same request
 * returns. The constructor fixes the request's signature, saved() compares it and the method with
 * the stored row, and save() inserts the row once the answer is known. The store holds the call
 * context by reference, so it must not outlive it.
 */
#include "appserver/writes/operation_store.h"

#include "appserver/sql_util.h"
#include "data/errors.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace est::appserver {

namespace {

// The arguments are hashed as one JSON array, so their order counts as well as their values. The
// result is 64 hex digits.
QString signatureOf(const CallContext &c) {
    QJsonArray list;
    for (const RemoteArg &a : c.args)
        list.append(a.toJson());
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(c.object.toUtf8());
    h.addData(QByteArrayView("."));
    h.addData(c.method.toUtf8());
    h.addData(QByteArrayView("\n"));
    h.addData(QJsonDocument(list).toJson(QJsonDocument::Compact));
    return QString::fromLatin1(h.result().toHex());
}

constexpr int kKeepDays = 7;
// On average one keyed save in 64 purges, so a key past its seven days still answers until a purge
// removes it.
constexpr int kPurgeEvery = 64;

} // namespace

OperationStore::OperationStore(CallContext &c) : m_c(c), m_key(c.operationKey) {
    if (keyed())
        m_signature = signatureOf(c); // before the call changes any by-reference argument
}

std::optional<SavedAnswer> OperationStore::saved() {
    if (!keyed())
        return std::nullopt;
    Statement q = m_c.run(QStringLiteral("SELECT NMMETODO, DSASSINATURA, DSRESPOSTA, CDFILIAL, NRLANCESTQ"
                                         " FROM OPERACAO WHERE CDOPERACAO = ?"),
                          {textValue(m_key)});
    if (!q.next())
        return std::nullopt;
    if (q.value(0).toString() != m_c.method || q.value(1).toString() != m_signature)
        throw Error(QStringLiteral("A chave de operação %1 já foi usada por outra requisição.").arg(m_key));
    return SavedAnswer{q.value(2).toString().toUtf8(), q.value(3).toString(), q.value(4).toString()};
}

void OperationStore::save(const QByteArray &answer, const QString &cdFilial, const QString &nrLancEstq) {
    if (!keyed())
        return;
    // Measured in UTF-8 bytes, not characters: 4001 two-byte letters make 8002 and are refused,
    // while exactly 8000 bytes pass.
    if (answer.size() > kMaxAnswer)
        throw Error(QStringLiteral("Resposta grande demais para guardar com a chave de operação."));
    const QDateTime now = QDateTime::currentDateTime();
    // Old keys go now and then, not on every call: the purge is a round trip.
    if (QRandomGenerator::global()->bounded(kPurgeEvery) == 0)
        m_c.run(QStringLiteral("DELETE FROM OPERACAO WHERE DTOPERACAO < ?"), {now.addDays(-kKeepDays)});
    try {
        m_c.run(
            QStringLiteral("INSERT INTO OPERACAO (CDOPERACAO, NMMETODO, DSASSINATURA, CDFILIAL, NRLANCESTQ,"
                           " DSRESPOSTA, DTOPERACAO) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {textValue(m_key), textValue(m_c.method), textValue(m_signature), textValue(cdFilial),
             textValue(nrLancEstq), textValue(QString::fromUtf8(answer)), now});
    } catch (const SqlError &e) {
        // An attempt of the same key stored its answer first: this one rolls
        // back and, run again, answers what that one stored.
        if (e.uniqueViolation())
            throw TransactionConflict(e.message(), e.nativeCode());
        // Other database errors keep their type, so they are not taken for a conflict that running
        // again would settle.
        throw;
    }
}

} // namespace est::appserver
