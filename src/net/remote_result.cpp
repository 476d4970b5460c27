/*
 * Keeps a call's result as JSON text and interprets it only when a reader asks. The shape tests
 * look at a single leading character, while the typed readers parse or scan the text and throw if
 * it does not fit. Array elements are cut out as text and become results of their own, so a list
 * of packets can be read one packet at a time.
 */
#include "net/remote_result.h"

#include "data/errors.h"
#include "net/json_scan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace est {

namespace {
// Returns the error instead of throwing it, so the callers write the throw themselves.
Error malformed(const QString &what) {
    return Error(QStringLiteral("Resposta inválida do servidor de aplicação: %1.").arg(what));
}
} // namespace

// Empty text becomes null, so the readers have a value to look at. Other text is not checked here;
// bad JSON shows up when it is parsed.
RemoteResult RemoteResult::fromRawJson(QByteArray json) {
    return RemoteResult(json.isEmpty() ? QByteArray("null") : std::move(json));
}

RemoteResult RemoteResult::fromJson(const QJsonValue &value) {
    if (value.isObject())
        return RemoteResult(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return RemoteResult(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isBool())
        return fromBool(value.toBool());
    if (value.isNull() || value.isUndefined())
        return RemoteResult();
    // A bare scalar: let the document writer escape it inside an array.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets: 5 is written as [5], three bytes, and mid(1, 1) leaves 5.
    // This relies on the compact format, which adds no blanks or line break.
    return RemoteResult(text.mid(1, text.size() - 2));
}

RemoteResult RemoteResult::fromPacket(const Packet &packet) { return RemoteResult(packetToJsonText(packet)); }

RemoteResult RemoteResult::fromBool(bool value) { return RemoteResult(value ? "true" : "false"); }

// Joins the packet texts directly, without building a JSON tree. An empty list gives [].
RemoteResult RemoteResult::fromPackets(const QList<Packet> &packets) {
    QByteArray text("[");
    for (int i = 0; i < packets.size(); ++i) {
        if (i)
            text += ',';
        text += packetToJsonText(packets[i]);
    }
    text += ']';
    return RemoteResult(std::move(text));
}

// These four tests judge by the leading character alone and do not prove that the rest is valid.
bool RemoteResult::isNull() const { return firstSignificant(m_json) == 'n'; }
bool RemoteResult::isBool() const {
    const char c = firstSignificant(m_json);
    return c == 't' || c == 'f';
}
bool RemoteResult::isObject() const { return firstSignificant(m_json) == '{'; }
bool RemoteResult::isArray() const { return firstSignificant(m_json) == '['; }

QJsonValue RemoteResult::toJson() const {
    const char c = firstSignificant(m_json);
    if (c == '{' || c == '[') {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(m_json, &err);
        if (err.error != QJsonParseError::NoError)
            throw malformed(err.errorString());
        return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    }
    // A scalar is wrapped in an array to be parsed as a document. The size check then refuses text
    // holding more than one value: 1,2 would become [1,2] and parse without error.
    QByteArray wrapped = '[' + m_json + ']';
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &err);
    if (err.error != QJsonParseError::NoError || doc.array().size() != 1)
        throw malformed(err.errorString());
    return doc.array().at(0);
}

// Strict: null or 0 throws and is not taken as false.
bool RemoteResult::toBool() const {
    const QJsonValue v = toJson();
    if (!v.isBool())
        throw malformed(QStringLiteral("valor lógico esperado"));
    return v.toBool();
}

int RemoteResult::arraySize() const {
    QList<JsonSpan> elements;
    if (!scanArrayElements(m_json, elements))
        throw malformed(QStringLiteral("lista esperada"));
    return int(elements.size());
}

// Indexes start at 0. Each call scans the array text again, so a loop over a long list repeats
// that work for every element.
RemoteResult RemoteResult::at(int index) const {
    QList<JsonSpan> elements;
    if (!scanArrayElements(m_json, elements))
        throw malformed(QStringLiteral("lista esperada"));
    if (index < 0 || index >= elements.size())
        throw malformed(QStringLiteral("a lista não tem o elemento %1").arg(index));
    return RemoteResult(elements[index].in(m_json).toByteArray());
}

Packet RemoteResult::toPacket() const {
    // Checking the shape first gives a null or array result this message instead of a parser
    // error.
    if (!isObject())
        throw malformed(QStringLiteral("pacote de dados esperado"));
    return packetFromJsonText(m_json);
}

} // namespace est
