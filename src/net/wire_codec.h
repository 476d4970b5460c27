#pragma once
// Requests and answers of the wire protocol (one JSON object per frame).
//
//   request: {"id": 7, "object": "Est11000.rdmEntrEstoque", "method": "GetLanctoEst",
//             "args": [{"kind": "string", "value": "0001", "byref": false}, ...],
//             "token": "...",                       ("token" only when the server asks for one)
//             "opkey": "..."}                       (the operation key: the same for every
//                                                    attempt of one operation)
//   answer:  {"id": 7, "result": R, "byref": [V, ...]}   by-ref values in argument order
//            {"id": 7, "error": {"message": "..."}}
#include "data/errors.h"
#include "net/remote_arg.h"
#include "net/remote_result.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace est {

// A request that cannot be read. id is the request's id when it could be read
// (so the error answer can name it), null otherwise.
class ProtocolError : public Error {
public:
    ProtocolError(QString message, QJsonValue id = QJsonValue::Null) : Error(std::move(message)), m_id(std::move(id)) {}
    const QJsonValue &id() const { return m_id; }

private:
    QJsonValue m_id;
};

struct WireRequest {
    QJsonValue id;
    QString object;
    QString method;
    QList<RemoteArg> args;
    QString token;
    QString operationKey; // empty: none sent
};

QByteArray encodeRequest(const WireRequest &request);
WireRequest decodeRequest(const QByteArray &payload); // throws ProtocolError

struct WireAnswer {
    QJsonValue id;
    bool failed = false;
    QString errorMessage;
    RemoteResult result;
    QJsonArray byRef;
};

QByteArray encodeAnswer(const QJsonValue &id, const RemoteResult &result, const QJsonArray &byRef);
QByteArray encodeError(const QJsonValue &id, const QString &message);
// The same with the frame's length prefix, written in one buffer. Throws
// FrameTooLarge when the answer passes the frame limit.
QByteArray encodeAnswerFrame(const QJsonValue &id, const RemoteResult &result, const QJsonArray &byRef);
QByteArray encodeErrorFrame(const QJsonValue &id, const QString &message);
// Throws Error when the payload is not an answer. The result is kept as text.
WireAnswer decodeAnswer(const QByteArray &payload);

} // namespace est
