/*
 * Turns requests and answers into compact JSON and back. Requests pass through a QJsonDocument
 * both ways, while an answer's result is spliced in as raw text when encoding and cut out by its
 * span when decoding, so no JSON tree is built for it here. The plain and framed encoders share
 * the same helpers, which keeps their payloads identical apart from the frame. A request that
 * cannot be read ends in ProtocolError, an unreadable answer in the Error built by badAnswer.
 */
#include "net/wire_codec.h"

#include "net/framing.h"
#include "net/json_scan.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace est {

namespace {

Error badAnswer(const QString &what) {
    return Error(QStringLiteral("Resposta inválida do servidor de aplicação: %1.").arg(what));
}

} // namespace

QByteArray encodeRequest(const WireRequest &r) {
    QJsonArray args;
    for (const RemoteArg &a : r.args)
        args.append(a.toJson());
    QJsonObject o{{QStringLiteral("id"), r.id},
                  {QStringLiteral("object"), r.object},
                  {QStringLiteral("method"), r.method},
                  {QStringLiteral("args"), args}};
    // An empty token or operation key is left out, and decodeRequest reads a missing one back as
    // an empty string, so the round trip keeps the value.
    if (!r.token.isEmpty())
        o.insert(QStringLiteral("token"), r.token);
    if (!r.operationKey.isEmpty())
        o.insert(QStringLiteral("opkey"), r.operationKey);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

WireRequest decodeRequest(const QByteArray &payload) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &err);
    if (err.error != QJsonParseError::NoError)
        throw ProtocolError(QStringLiteral("Requisição malformada: %1.").arg(err.errorString()));
    if (!doc.isObject())
        throw ProtocolError(QStringLiteral("Requisição malformada: objeto esperado."));
    const QJsonObject o = doc.object();
    WireRequest r;
    // The id is checked before the other members so that the errors below can carry it; the ones
    // up to here leave it null.
    r.id = o.value(QStringLiteral("id"));
    if (!r.id.isDouble() && !r.id.isString())
        throw ProtocolError(QStringLiteral("Requisição malformada: falta o identificador."));
    const QJsonValue object = o.value(QStringLiteral("object"));
    const QJsonValue method = o.value(QStringLiteral("method"));
    const QJsonValue args = o.value(QStringLiteral("args"));
    const QJsonValue token = o.value(QStringLiteral("token"));
    const QJsonValue opkey = o.value(QStringLiteral("opkey"));
    if (!object.isString() || !method.isString())
        throw ProtocolError(QStringLiteral("Requisição malformada: objeto e método devem ser textos."), r.id);
    // Missing args pass and become an empty list through toArray() below, but an explicit null is
    // refused, since null is not undefined.
    if (!args.isArray() && !args.isUndefined())
        throw ProtocolError(QStringLiteral("Requisição malformada: os argumentos devem ser uma lista."), r.id);
    if (!token.isString() && !token.isUndefined())
        throw ProtocolError(QStringLiteral("Requisição malformada: credencial inválida."), r.id);
    // A key is stored with the answer: keep it short and plain.
    static const QRegularExpression keyShape(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    // A key that is present must match the shape, so "" is refused; only leaving the member out
    // means that no key was sent.
    if (!opkey.isUndefined() && (!opkey.isString() || !keyShape.match(opkey.toString()).hasMatch()))
        throw ProtocolError(QStringLiteral("Requisição malformada: chave de operação inválida."), r.id);
    r.object = object.toString();
    r.method = method.toString();
    r.token = token.toString();
    r.operationKey = opkey.toString();
    const QJsonArray list = args.toArray();
    r.args.reserve(list.size());
    for (int i = 0; i < list.size(); ++i) {
        try {
            r.args.append(RemoteArg::fromJson(list.at(i)));
        } catch (const Error &e) {
            // Rethrown to add the request's id and the position counted from 1: a bad list.at(0)
            // is reported as "Argumento 1".
            throw ProtocolError(QStringLiteral("Argumento %1: %2").arg(i + 1).arg(e.message()), r.id);
        }
    }
    return r;
}

namespace {

// Appends to out without clearing it, so encodeAnswerFrame can call it after beginFrame. The
// result's text goes in unchanged and must already be one valid JSON value.
void appendAnswer(QByteArray &out, const QJsonValue &id, const RemoteResult &result, const QJsonArray &byRef) {
    // A QJsonDocument holds an object or an array at the top, not a bare number or string, so the
    // id is turned into text through RemoteResult.
    const QByteArray idText = RemoteResult::fromJson(id).rawJson();
    const QByteArray byRefText = QJsonDocument(byRef).toJson(QJsonDocument::Compact);
    // The fixed text takes 6 + 9 + 10 + 1 = 26 bytes, so the 32 covers it and the appends below
    // need no further growth.
    out.reserve(out.size() + result.size() + idText.size() + byRefText.size() + 32);
    out += "{\"id\":";
    out += idText;
    out += ",\"byref\":";
    out += byRefText;
    out += ",\"result\":";
    out += result.rawJson();
    out += '}';
}

QByteArray errorText(const QJsonValue &id, const QString &message) {
    const QJsonObject o{{QStringLiteral("id"), id},
                        {QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), message}}}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray encodeAnswer(const QJsonValue &id, const RemoteResult &result, const QJsonArray &byRef) {
    QByteArray out;
    appendAnswer(out, id, result, byRef);
    return out;
}

QByteArray encodeError(const QJsonValue &id, const QString &message) { return errorText(id, message); }

QByteArray encodeAnswerFrame(const QJsonValue &id, const RemoteResult &result, const QJsonArray &byRef) {
    QByteArray out;
    out.reserve(result.size() + 64);
    // The answer has to be written between beginFrame and endFrame, with start handed from one to
    // the other.
    const qsizetype start = beginFrame(out);
    appendAnswer(out, id, result, byRef);
    endFrame(out, start);
    return out;
}

QByteArray encodeErrorFrame(const QJsonValue &id, const QString &message) {
    return frame(errorText(id, message));
}

WireAnswer decodeAnswer(const QByteArray &payload) {
    // The spans are resolved against payload, so they are meaningful only together with that same
    // buffer.
    QList<QPair<QByteArray, JsonSpan>> members;
    if (!scanObjectMembers(payload, members))
        throw badAnswer(QStringLiteral("texto não é um objeto JSON"));
    WireAnswer a;
    bool hasId = false, hasResult = false, hasError = false;
    const auto parse = [&](const JsonSpan &s) {
        return RemoteResult::fromRawJson(s.in(payload).toByteArray()).toJson();
    };
    // Members may come in any order, and unknown names are skipped. What must be present is
    // therefore judged after the loop, from the flags.
    for (const auto &[key, span] : members) {
        if (key == "id") {
            a.id = parse(span);
            hasId = true;
        } else if (key == "result") {
            a.result = RemoteResult::fromRawJson(span.in(payload).toByteArray());
            hasResult = true;
        } else if (key == "byref") {
            const QJsonValue v = parse(span);
            if (!v.isArray())
                throw badAnswer(QStringLiteral("\"byref\" deve ser uma lista"));
            a.byRef = v.toArray();
        } else if (key == "error") {
            const QJsonValue v = parse(span);
            if (!v.isObject() || !v.toObject().value(QStringLiteral("message")).isString())
                throw badAnswer(QStringLiteral("erro sem mensagem"));
            a.failed = true;
            a.errorMessage = v.toObject().value(QStringLiteral("message")).toString();
            hasError = true;
        }
    }
    if (!hasId)
        throw badAnswer(QStringLiteral("falta o identificador"));
    // Equal flags mean both or neither: {"id":7} is refused, and so is an answer with a result and
    // an error. The flags record presence, not value, so "result":null still counts as a result.
    if (hasResult == hasError)
        throw badAnswer(QStringLiteral("deve haver um resultado ou um erro"));
    return a;
}

} // namespace est
