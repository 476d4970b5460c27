/*
 * Holds one typed argument of a remote call and moves it to and from its JSON object. The
 * factories fix the kind, and the typed reads and setters refuse an argument of another kind. JSON
 * values enter through setFromJson, which serves fromJson, packetJson and by-reference write-back
 * alike, so these apply the same checks. valueToJson is its counterpart on the way out, and toJson
 * adds the kind name and the direction.
 */
#include "net/remote_arg.h"

#include "data/errors.h"

#include <QJsonValue>
#include <cmath>

namespace est {

// These names are written to the wire by toJson and looked up by argKindFromName, so changing one
// changes the message format.
QString argKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::String: return QStringLiteral("string");
    case ArgKind::Double: return QStringLiteral("double");
    case ArgKind::Date: return QStringLiteral("date");
    case ArgKind::Boolean: return QStringLiteral("boolean");
    case ArgKind::Packet: return QStringLiteral("packet");
    }
    return {};
}

// Compares with argKindName, so the match is exact: "string" is found, "String" is not. A kind
// added to the enum must also enter this array, or fromJson rejects arguments that toJson wrote.
// On false, kind is left untouched.
bool argKindFromName(const QString &name, ArgKind &kind) {
    static const ArgKind all[] = {ArgKind::String, ArgKind::Double, ArgKind::Date, ArgKind::Boolean,
                                  ArgKind::Packet};
    for (ArgKind k : all) {
        if (argKindName(k) == name) {
            kind = k;
            return true;
        }
    }
    return false;
}

RemoteArg RemoteArg::string(const QString &value, bool byRef) { return {ArgKind::String, value, byRef}; }

RemoteArg RemoteArg::number(double value, bool byRef) {
    // JSON has no form for NaN or infinity; Qt would write null, which setFromJson refuses for a
    // double.
    if (!std::isfinite(value))
        throw Error(QStringLiteral("Valor numérico inválido para o servidor de aplicação."));
    return {ArgKind::Double, value, byRef};
}

RemoteArg RemoteArg::date(const QDateTime &value, bool byRef) {
    return {ArgKind::Date, value.isValid() ? value : zeroDate(), byRef};
}

RemoteArg RemoteArg::boolean(bool value, bool byRef) { return {ArgKind::Boolean, value, byRef}; }

RemoteArg RemoteArg::packet(const Packet &value, bool byRef) {
    return {ArgKind::Packet, packetToJson(value), byRef};
}

// A delta shares the packet kind, so nothing in the argument tells the two apart; the reader must
// know whether to call asPacket or asDelta.
RemoteArg RemoteArg::delta(const Delta &value, bool byRef) {
    return {ArgKind::Packet, deltaToJson(value), byRef};
}

RemoteArg RemoteArg::nullPacket(bool byRef) { return {ArgKind::Packet, QVariant(), byRef}; }

RemoteArg RemoteArg::packetJson(const QJsonValue &value, bool byRef) {
    // Starts as the null packet; setFromJson then takes an object or null and throws on anything
    // else, such as an array.
    RemoteArg a(ArgKind::Packet, QVariant(), byRef);
    a.setFromJson(value);
    return a;
}

// Nothing is converted between kinds: asString on a number argument throws instead of returning
// its text.
void RemoteArg::requireKind(ArgKind k) const {
    if (m_kind != k)
        throw Error(QStringLiteral("Argumento do tipo %1 lido como %2.").arg(argKindName(m_kind), argKindName(k)));
}

QString RemoteArg::asString() const {
    requireKind(ArgKind::String);
    return m_value.toString();
}

double RemoteArg::asDouble() const {
    requireKind(ArgKind::Double);
    return m_value.toDouble();
}

QDateTime RemoteArg::asDate() const {
    requireKind(ArgKind::Date);
    return m_value.toDateTime();
}

bool RemoteArg::asBoolean() const {
    requireKind(ArgKind::Boolean);
    return m_value.toBool();
}

bool RemoteArg::isNullPacket() const {
    requireKind(ArgKind::Packet);
    return m_value.isNull();
}

// An empty object is also what an empty stored packet gives, so ask isNullPacket where the
// difference matters.
QJsonObject RemoteArg::asPacketJson() const {
    requireKind(ArgKind::Packet);
    return m_value.toJsonObject();
}

Packet RemoteArg::asPacket() const {
    // isNullPacket also checks the kind, so an argument of another kind throws here before its
    // value is read.
    if (isNullPacket())
        throw Error(QStringLiteral("Pacote de dados esperado, recebido nulo."));
    return packetFromJson(m_value.toJsonObject());
}

Delta RemoteArg::asDelta() const {
    if (isNullPacket())
        throw Error(QStringLiteral("Pacote de alterações esperado, recebido nulo."));
    return deltaFromJson(m_value.toJsonObject());
}

void RemoteArg::setString(const QString &v) {
    requireKind(ArgKind::String);
    m_value = v;
}

void RemoteArg::setDouble(double v) {
    requireKind(ArgKind::Double);
    if (!std::isfinite(v))
        throw Error(QStringLiteral("Valor numérico inválido para o servidor de aplicação."));
    m_value = v;
}

void RemoteArg::setDate(const QDateTime &v) {
    requireKind(ArgKind::Date);
    m_value = v.isValid() ? v : zeroDate();
}

void RemoteArg::setBoolean(bool v) {
    requireKind(ArgKind::Boolean);
    m_value = v;
}

// The JSON type must fit the kind exactly: for a double, 10 is accepted and "10" throws. The value
// is assigned only after its check or conversion succeeds, so a throw leaves the old one in place.
// An undefined value fails for every kind.
void RemoteArg::setFromJson(const QJsonValue &v) {
    const auto bad = [&] {
        return Error(QStringLiteral("Valor inválido para argumento do tipo %1.").arg(argKindName(m_kind)));
    };
    switch (m_kind) {
    case ArgKind::String:
        if (!v.isString())
            throw bad();
        m_value = v.toString();
        break;
    case ArgKind::Double:
        if (!v.isDouble())
            throw bad();
        m_value = v.toDouble();
        break;
    case ArgKind::Date:
        if (!v.isString())
            throw bad();
        m_value = dateFromWire(v.toString());
        break;
    case ArgKind::Boolean:
        if (!v.isBool())
            throw bad();
        m_value = v.toBool();
        break;
    case ArgKind::Packet:
        if (v.isNull())
            m_value = QVariant();
        else if (v.isObject())
            m_value = v.toObject();
        else
            throw bad();
        break;
    }
}

QJsonValue RemoteArg::valueToJson() const {
    switch (m_kind) {
    case ArgKind::String: return m_value.toString();
    case ArgKind::Double: return m_value.toDouble();
    case ArgKind::Date: return dateToWire(m_value.toDateTime());
    case ArgKind::Boolean: return m_value.toBool();
    // Null is written explicitly, because a null QVariant read as an object gives {}, which the
    // other side would take for a packet.
    case ArgKind::Packet: return m_value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(m_value.toJsonObject());
    }
    return {};
}

QJsonObject RemoteArg::toJson() const {
    return QJsonObject{{QStringLiteral("kind"), argKindName(m_kind)},
                       {QStringLiteral("value"), valueToJson()},
                       {QStringLiteral("byref"), m_byRef}};
}

RemoteArg RemoteArg::fromJson(const QJsonValue &json) {
    if (!json.isObject())
        throw Error(QStringLiteral("Argumento malformado: objeto esperado."));
    const QJsonObject o = json.toObject();
    ArgKind kind;
    // A missing or non-text kind reads as an empty string, which matches no name and is refused
    // here.
    if (!argKindFromName(o.value(QStringLiteral("kind")).toString(), kind))
        throw Error(QStringLiteral("Argumento de tipo desconhecido: \"%1\".")
                        .arg(o.value(QStringLiteral("kind")).toVariant().toString()));
    // A missing byref means by value. When present it must be a boolean, so 1 or null is refused.
    const QJsonValue byRef = o.value(QStringLiteral("byref"));
    if (!byRef.isUndefined() && !byRef.isBool())
        throw Error(QStringLiteral("Argumento malformado: \"byref\" deve ser verdadeiro ou falso."));
    // The member must exist even for a null packet, which is sent as an explicit null.
    if (!o.contains(QStringLiteral("value")))
        throw Error(QStringLiteral("Argumento malformado: falta o valor."));
    RemoteArg a(kind, QVariant(), byRef.toBool(false));
    a.setFromJson(o.value(QStringLiteral("value")));
    return a;
}

} // namespace est
