#pragma once
// One argument of a remote call: its kind, its value and whether it is passed
// by reference (the server answers its final value and the client writes it
// back into the argument).
#include "data/packet.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QVariant>

namespace est {

enum class ArgKind { String, Double, Date, Boolean, Packet };

QString argKindName(ArgKind kind);         // "string", "double", "date", "boolean", "packet"
bool argKindFromName(const QString &name, ArgKind &kind);

class RemoteArg {
public:
    static RemoteArg string(const QString &value, bool byRef = false);
    static RemoteArg number(double value, bool byRef = false);
    static RemoteArg date(const QDateTime &value, bool byRef = false); // invalid -> zero date
    static RemoteArg boolean(bool value, bool byRef = false);
    static RemoteArg packet(const Packet &value, bool byRef = false);
    static RemoteArg delta(const Delta &value, bool byRef = false);
    static RemoteArg nullPacket(bool byRef = false);
    // A packet argument from its JSON form (a packet or a delta object); a
    // null JSON value is the null packet.
    static RemoteArg packetJson(const QJsonValue &value, bool byRef = false);

    ArgKind kind() const { return m_kind; }
    bool byRef() const { return m_byRef; }

    // Typed reads. Each throws Error when the argument has another kind.
    QString asString() const;
    double asDouble() const;
    QDateTime asDate() const;   // the zero date stands for "no date"
    bool asBoolean() const;
    bool isNullPacket() const;
    QJsonObject asPacketJson() const;  // {} for the null packet
    Packet asPacket() const;           // throws Error on the null packet or a malformed one
    Delta asDelta() const;             // throws Error on the null packet or a malformed one

    // Replaces the value, keeping kind and direction (by-ref write-back).
    // Throws Error when the JSON value does not fit the kind.
    void setFromJson(const QJsonValue &value);
    void setString(const QString &v);
    void setDouble(double v);
    void setDate(const QDateTime &v);
    void setBoolean(bool v);

    QJsonValue valueToJson() const;
    QJsonObject toJson() const; // {"kind": ..., "value": ..., "byref": ...}
    // Throws Error on a malformed argument object.
    static RemoteArg fromJson(const QJsonValue &json);

private:
    RemoteArg(ArgKind kind, QVariant value, bool byRef) : m_kind(kind), m_value(std::move(value)), m_byRef(byRef) {}
    void requireKind(ArgKind k) const;

    ArgKind m_kind = ArgKind::String;
    QVariant m_value; // QString, double, QDateTime, bool, or QJsonObject (null QVariant: null packet)
    bool m_byRef = false;
};

} // namespace est
