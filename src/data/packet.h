#pragma once
// Data packets and deltas: what travels between the server and a ClientDataSet.
// Values are QVariant: a null QVariant is a null value; strings are QString,
// integers qint64, floats double, datetimes QDateTime (local time), booleans bool.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class QJsonObject;
class QJsonValue;

namespace est {

enum class FieldKind { String, Integer, Float, DateTime, Boolean };

QString fieldKindName(FieldKind kind);         // "string", "integer", ...
FieldKind fieldKindFromName(const QString &s); // throws Error on an unknown name

struct PacketField {
    QString name;
    FieldKind kind = FieldKind::String;
    int size = 0; // strings only; 0 = unspecified
    bool operator==(const PacketField &) const = default;
};

using Row = QList<QVariant>;

struct Packet {
    QList<PacketField> fields;
    QList<Row> rows;
    int indexOf(const QString &fieldName) const; // case-insensitive, -1 if absent
};

struct DeltaChange {
    enum class Op { Insert, Update, Delete };
    Op op = Op::Insert;
    Row oldValues; // update, delete
    Row newValues; // insert, update
};

struct Delta {
    QList<PacketField> fields;
    QList<DeltaChange> changes;
    bool isEmpty() const { return changes.isEmpty(); }
};

// The zero date: "no date" on the wire and in date editors.
QDateTime zeroDate();
bool isZeroDate(const QDateTime &d);

// A local date-time that reads exactly this date and time, also where the
// clock skipped them (a daylight-saving start at midnight): there it carries
// the offset in force just before, instead of being invalid.
QDateTime localDateTime(const QDate &date, const QTime &time);
// The same for a QDateTime that is invalid only because its local time fell
// in such a gap; any other value is returned as it is.
QDateTime normalizedLocal(const QDateTime &d);

// JSON codec of the wire protocol. Decoders throw Error on a malformed value.
QString dateToWire(const QDateTime &d);   // "YYYY-MM-DDTHH:MM:SS.zzz"
QDateTime dateFromWire(const QString &s); // throws Error
QJsonValue valueToJson(const QVariant &v, FieldKind kind);
QVariant valueFromJson(const QJsonValue &v, FieldKind kind); // throws Error

QJsonObject packetToJson(const Packet &p);
Packet packetFromJson(const QJsonObject &o); // throws Error
QJsonObject deltaToJson(const Delta &d);
Delta deltaFromJson(const QJsonObject &o); // throws Error

// Whole-text forms, used by the transport and the benchmarks.
QByteArray packetToJsonText(const Packet &p);
Packet packetFromJsonText(const QByteArray &text); // throws Error

} // namespace est
