#pragma once
// The result of a remote call as it travels: the JSON text of the answer's
// "result" member. It is kept as text and parsed only when read, so a large
// packet goes from the socket to the dataset in one parse.
//
// A result is one of: a packet (object), an array of packets, a boolean,
// an array of arrays of values (installment proposal), or null.
#include "data/packet.h"

#include <QByteArray>
#include <QJsonValue>

namespace est {

class RemoteResult {
public:
    RemoteResult() : m_json("null") {}
    static RemoteResult fromRawJson(QByteArray json); // the text is taken as it is
    static RemoteResult fromJson(const QJsonValue &value);
    static RemoteResult fromPacket(const Packet &packet);
    static RemoteResult fromBool(bool value);
    static RemoteResult fromPackets(const QList<Packet> &packets);

    const QByteArray &rawJson() const { return m_json; }
    qsizetype size() const { return m_json.size(); }

    bool isNull() const;
    bool isBool() const;
    bool isObject() const; // a packet
    bool isArray() const;

    // Parsed forms; throw Error when the text is not valid JSON of that shape.
    QJsonValue toJson() const;
    operator QJsonValue() const { return toJson(); }
    bool toBool() const;
    int arraySize() const;
    RemoteResult at(int index) const; // element of an array result
    Packet toPacket() const;

private:
    explicit RemoteResult(QByteArray json) : m_json(std::move(json)) {}
    QByteArray m_json;
};

} // namespace est
