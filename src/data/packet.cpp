/*
 * Converts packets and deltas to JSON and back, by two routes. One goes through QJsonObject trees,
 * with valueToJson and valueFromJson handling single values; the other, for packets, writes and
 * reads the text directly, with appendValue and PacketSink in those roles. Both share the names of
 * the field kinds and the fixed-width date form, so a change to either shows on both routes.
 * Values in a row carry no type of their own: their position ties them to the field list, which
 * therefore has to be known before a row can be decoded. Malformed input ends in an exception
 * rather than a partial result.
 */
#include "packet.h"

#include "errors.h"
#include "json_text.h"
#include "packet_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <cstdint>
#include <limits>

namespace est {

// These words are part of the wire format. The switch has no default, so a compiler that checks
// enum switches can point out a kind added without a name; the empty return serves values outside
// the enum.
QString fieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::String:
        return QStringLiteral("string");
    case FieldKind::Integer:
        return QStringLiteral("integer");
    case FieldKind::Float:
        return QStringLiteral("float");
    case FieldKind::DateTime:
        return QStringLiteral("datetime");
    case FieldKind::Boolean:
        return QStringLiteral("boolean");
    }
    return {};
}

// Looks the name up by asking fieldKindName for each kind's word, so the spelling is kept in one
// place. A new kind must join this list too, or its name is written but refused on reading. The
// match is case-sensitive, and an empty name throws.
FieldKind fieldKindFromName(const QString &s) {
    for (FieldKind k :
         {FieldKind::String, FieldKind::Integer, FieldKind::Float, FieldKind::DateTime, FieldKind::Boolean})
        if (fieldKindName(k) == s)
            return k;
    throw Error(QStringLiteral("Tipo de campo desconhecido: '%1'").arg(s));
}

// Linear scan; when two names differ only in case, the first one wins.
int Packet::indexOf(const QString &fieldName) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QDateTime zeroDate() {
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

// An invalid result from a valid date and a valid time means the local clock skipped that reading.
// If clocks jump from 00:00 at -03:00 to 01:00 at -02:00, the same time a day earlier has the
// offset -10800 seconds, and the result reads 00:00 at -03:00.
QDateTime localDateTime(const QDate &date, const QTime &time) {
    QDateTime d(date, time);
    if (d.isValid() || !date.isValid() || !time.isValid())
        return d;
    // Skipped by the clock: keep the reading, with the offset of the day before.
    const int offset = QDateTime(date.addDays(-1), time).offsetFromUtc();
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

// An invalid local value still answers its date and time, which is enough to rebuild it. A null
// QDateTime also gets past this test, but its date is invalid, so localDateTime hands back an
// invalid value again.
QDateTime normalizedLocal(const QDateTime &d) {
    if (d.isValid() || d.timeSpec() != Qt::LocalTime)
        return d;
    return localDateTime(d.date(), d.time());
}

// Compares the date and time as read, not the instant, so the value's time zone or offset plays no
// part.
bool isZeroDate(const QDateTime &d) {
    return d.isValid() && d.date() == QDate(1899, 12, 30) && d.time() == QTime(0, 0);
}

namespace {
// Writes two digits with a leading zero, 7 as "07". v must be within 0 to 99, or the characters
// are not digits.
void put2(char *p, int v) {
    p[0] = char('0' + v / 10);
    p[1] = char('0' + v % 10);
}
} // namespace

// Writes exactly 23 bytes and no terminating zero, so callers must pass the length on. For ms =
// 45296789 the divisions give 12, 34, 56 and 789, that is "12:34:56.789".
void formatWireDate(char *out, const QDate &date, int ms) {
    int y = date.year();
    // Keeps both halves of the year within the two digits put2 can write.
    if (y < 0 || y > 9999)
        y = 0;
    put2(out, y / 100);
    put2(out + 2, y % 100);
    out[4] = '-';
    put2(out + 5, date.month());
    out[7] = '-';
    put2(out + 8, date.day());
    out[10] = 'T';
    put2(out + 11, ms / 3600000);
    out[13] = ':';
    put2(out + 14, ms / 60000 % 60);
    out[16] = ':';
    put2(out + 17, ms / 1000 % 60);
    out[19] = '.';
    const int z = ms % 1000;
    out[20] = char('0' + z / 100);
    put2(out + 21, z % 100);
}

namespace {

// The value of N decimal digits at s, or -1 when one is not a digit. Without
// branches: every date of a load comes through here.
template <int N> int digitsAt(const char *s) {
    int v = 0;
    bool ok = true;
    for (int i = 0; i < N; ++i) {
        // The subtraction is unsigned, so a character below '0' wraps to a huge number and the
        // single comparison rejects both sides of the digit range. The cast to uint8_t keeps bytes
        // above 127 from turning negative first.
        const unsigned d = unsigned(std::uint8_t(s[i])) - '0';
        ok &= d < 10;
        v = v * 10 + int(d);
    }
    return ok ? v : -1;
}

// Being noreturn, it lets callers use it as the failing branch of a check without a return after
// it.
[[noreturn]] void badValue(const QString &what) {
    throw Error(QStringLiteral("Valor inválido no pacote: %1").arg(what));
}

// A wire date's reading, checked: the syntax, the ranges and the calendar.
struct WireDate {
    int year, month, day, msOfDay;
};

// Inline in both callers: the packed form is read for every date of a load.
[[gnu::always_inline]] inline bool readWireDate(const char *s, std::size_t n, WireDate &w) {
    // The three accepted lengths are date alone, date with seconds, and date with milliseconds.
    // This test must stay first: the reads below use fixed offsets and rely on it to remain inside
    // the text.
    if (n != 10 && n != 19 && n != 23)
        return false;
    const int y = digitsAt<4>(s), mo = digitsAt<2>(s + 5), d = digitsAt<2>(s + 8);
    if (y < 0 || mo < 0 || d < 0 || s[4] != '-' || s[7] != '-')
        return false;
    int h = 0, mi = 0, sec = 0, ms = 0;
    if (n > 10) {
        h = digitsAt<2>(s + 11);
        mi = digitsAt<2>(s + 14);
        sec = digitsAt<2>(s + 17);
        if ((s[10] != 'T' && s[10] != ' ') || s[13] != ':' || s[16] != ':' || h < 0 || mi < 0 || sec < 0)
            return false;
        // Here ms is set inside the condition, and just for the 23-character form; the shorter
        // forms keep the 0 from above.
        if (n == 23 && (s[19] != '.' || (ms = digitsAt<3>(s + 20)) < 0))
            return false;
    }
    // Indexed with mo - 1, which is in range because the condition below tests the month before it
    // gets to the day.
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year and 1900 is not; in a leap year the comparison below adds one day to
    // February.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // Year 0 does not exist in the calendar QDate keeps.
    if (y == 0 || mo < 1 || mo > 12 || d < 1 || d > monthDays[mo - 1] + (mo == 2 && leap) || h > 23 || mi > 59 ||
        sec > 59)
        return false;
    // 12:34:56.789 becomes ((12 * 60 + 34) * 60 + 56) * 1000 + 789 = 45296789. The largest value,
    // 86399999, fits an int easily.
    w = WireDate{y, mo, d, ((h * 60 + mi) * 60 + sec) * 1000 + ms};
    return true;
}
} // namespace

// On failure date and msOfDay are left as they were.
bool parseWireDate(const char *s, std::size_t n, QDate &date, int &msOfDay) {
    WireDate w;
    if (!readWireDate(s, n, w))
        return false;
    date = QDate(w.year, w.month, w.day);
    msOfDay = w.msOfDay;
    return true;
}

// Computes the day number with integer arithmetic, without building a QDate. The formula does not
// notice an impossible date such as 30 February, so it depends on the checks in readWireDate.
// packed is left alone on failure.
bool parseWirePacked(const char *s, std::size_t n, qint64 &packed) {
    WireDate w;
    if (!readWireDate(s, n, w))
        return false;
    // The Julian day of a Gregorian date (years 1 to 9999 here).
    const int a = (14 - w.month) / 12;
    // Counts years from March, so that a leap day falls at the end: January and February have a =
    // 1 and belong to the year before. For 2000-01-01, yy = 6799 and mm = 10, which gives the
    // Julian day 2451545.
    const int yy = w.year + 4800 - a;
    const int mm = w.month + 12 * a - 3;
    const qint64 julian = w.day + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    packed = julian * 86400000LL + w.msOfDay;
    return true;
}

// The text holds the date and time as the value reads them, with no zone or offset. A value that
// is still invalid after normalizedLocal is written as the zero date.
QString dateToWire(const QDateTime &d) {
    const QDateTime n = normalizedLocal(d);
    const QDateTime v = n.isValid() ? n : zeroDate();
    char buf[23];
    formatWireDate(buf, v.date(), v.time().msecsSinceStartOfDay());
    return QString::fromLatin1(buf, 23);
}

// A text without a time gives midnight. Going through localDateTime keeps a reading that the local
// clock skipped from coming back invalid.
QDateTime dateFromWire(const QString &s) {
    const QByteArray b = s.toLatin1();
    QDate date;
    int ms = 0;
    if (!parseWireDate(b.constData(), size_t(b.size()), date, ms))
        throw Error(QStringLiteral("Data inválida: '%1'").arg(s));
    return localDateTime(date, QTime::fromMSecsSinceStartOfDay(ms));
}

// A null variant becomes JSON null whatever its kind. A DateTime variant that is not null but
// holds an invalid date goes out as the zero date instead.
QJsonValue valueToJson(const QVariant &v, FieldKind kind) {
    if (v.isNull())
        return QJsonValue(QJsonValue::Null);
    switch (kind) {
    case FieldKind::String:
        return v.toString();
    case FieldKind::Integer:
        return QJsonValue(v.toLongLong());
    case FieldKind::Float: {
        const double d = v.toDouble();
        // JSON has no notation for infinity or NaN, so these are sent as null.
        return std::isfinite(d) ? QJsonValue(d) : QJsonValue(QJsonValue::Null);
    }
    case FieldKind::DateTime:
        return dateToWire(normalizedLocal(v.toDateTime()));
    case FieldKind::Boolean:
        return v.toBool();
    }
    return QJsonValue(QJsonValue::Null);
}

// The kind decides which JSON type is accepted; a number sent for a String field is refused, not
// converted. Null and a missing member both give a null variant.
QVariant valueFromJson(const QJsonValue &v, FieldKind kind) {
    if (v.isNull() || v.isUndefined())
        return {};
    switch (kind) {
    case FieldKind::String:
        if (!v.isString())
            badValue(QStringLiteral("texto esperado"));
        return v.toString();
    case FieldKind::Integer: {
        if (!v.isDouble())
            badValue(QStringLiteral("número inteiro esperado"));
        // Integers kept as such by QJsonValue are taken here without passing through double, which
        // would round 9007199254740993 to 9007199254740992.
        const QVariant n = v.toVariant();
        if (n.typeId() == QMetaType::LongLong || n.typeId() == QMetaType::Int)
            return QVariant::fromValue<qint64>(n.toLongLong());
        const double d = v.toDouble();
        // Whole numbers held as double are accepted, fractions such as 2.5 are not. NaN fails the
        // first test, since it differs from itself. The bound lies just below 2^63, so the cast
        // that follows stays in range.
        if (d != std::floor(d) || std::fabs(d) > 9.2e18)
            badValue(QStringLiteral("número inteiro esperado"));
        return QVariant::fromValue<qint64>(qint64(d));
    }
    case FieldKind::Float:
        if (!v.isDouble())
            badValue(QStringLiteral("número esperado"));
        return v.toDouble();
    case FieldKind::DateTime:
        if (!v.isString())
            badValue(QStringLiteral("data esperada"));
        return dateFromWire(v.toString());
    case FieldKind::Boolean:
        if (!v.isBool())
            badValue(QStringLiteral("valor lógico esperado"));
        return v.toBool();
    }
    return {};
}

namespace {
QJsonArray fieldsToJson(const QList<PacketField> &fields) {
    QJsonArray a;
    for (const PacketField &f : fields) {
        QJsonObject o{{QStringLiteral("name"), f.name}, {QStringLiteral("type"), fieldKindName(f.kind)}};
        // An unspecified size is left out; fieldsFromJson reads the missing member back as 0.
        if (f.size > 0)
            o.insert(QStringLiteral("size"), f.size);
        a.append(o);
    }
    return a;
}

QList<PacketField> fieldsFromJson(const QJsonValue &v) {
    if (!v.isArray())
        throw Error(QStringLiteral("Pacote de dados sem a lista de campos"));
    QList<PacketField> fields;
    for (const QJsonValue &e : v.toArray()) {
        // An element that is not an object gives an empty object here, and is then refused for
        // having no name.
        const QJsonObject o = e.toObject();
        PacketField f;
        f.name = o.value(QStringLiteral("name")).toString();
        if (f.name.isEmpty())
            throw Error(QStringLiteral("Campo sem nome no pacote de dados"));
        f.kind = fieldKindFromName(o.value(QStringLiteral("type")).toString());
        // A missing or non-numeric size reads as 0, meaning unspecified. The range is tested while
        // the value is still a double, because converting one too large for int is undefined
        // behaviour. A fraction is cut off: 10.7 becomes 10.
        const double size = o.value(QStringLiteral("size")).toDouble();
        if (size < 0 || size > std::numeric_limits<int>::max())
            throw Error(QStringLiteral("Tamanho inválido do campo %1 no pacote de dados").arg(f.name));
        f.size = int(size);
        fields.append(f);
    }
    return fields;
}

// The result has one value per field: a short row is filled up with nulls, and values beyond the
// last field are dropped.
QJsonArray rowToJson(const Row &row, const QList<PacketField> &fields) {
    QJsonArray a;
    for (int i = 0; i < fields.size(); ++i)
        a.append(valueToJson(i < row.size() ? row[i] : QVariant(), fields[i].kind));
    return a;
}

// The counts must agree exactly, since values are matched to fields by position and the loop
// indexes both lists with the same i.
Row rowFromJson(const QJsonValue &v, const QList<PacketField> &fields) {
    if (!v.isArray())
        badValue(QStringLiteral("linha esperada"));
    const QJsonArray a = v.toArray();
    if (a.size() != fields.size())
        badValue(QStringLiteral("linha com %1 valores para %2 campos").arg(a.size()).arg(fields.size()));
    Row row;
    row.reserve(a.size());
    for (int i = 0; i < a.size(); ++i)
        row.append(valueFromJson(a[i], fields[i].kind));
    return row;
}
} // namespace

QJsonObject packetToJson(const Packet &p) {
    QJsonArray rows;
    for (const Row &r : p.rows)
        rows.append(rowToJson(r, p.fields));
    return QJsonObject{{QStringLiteral("fields"), fieldsToJson(p.fields)}, {QStringLiteral("rows"), rows}};
}

// Fields are decoded first because their kinds drive the rows. A packet whose row list is absent
// or null is a valid one with no rows.
Packet packetFromJson(const QJsonObject &o) {
    Packet p;
    p.fields = fieldsFromJson(o.value(QStringLiteral("fields")));
    const QJsonValue rows = o.value(QStringLiteral("rows"));
    if (!rows.isUndefined() && !rows.isNull()) {
        if (!rows.isArray())
            badValue(QStringLiteral("lista de linhas esperada"));
        for (const QJsonValue &r : rows.toArray())
            p.rows.append(rowFromJson(r, p.fields));
    }
    return p;
}

namespace {
// deltaFromJson compares against these same words, so the two must change together.
QString opName(DeltaChange::Op op) {
    switch (op) {
    case DeltaChange::Op::Insert:
        return QStringLiteral("insert");
    case DeltaChange::Op::Update:
        return QStringLiteral("update");
    case DeltaChange::Op::Delete:
        return QStringLiteral("delete");
    }
    return {};
}
} // namespace

// An insert carries new values, a delete carries old ones and an update carries both.
// deltaFromJson demands the same sets.
QJsonObject deltaToJson(const Delta &d) {
    QJsonArray changes;
    for (const DeltaChange &c : d.changes) {
        QJsonObject o{{QStringLiteral("op"), opName(c.op)}};
        if (c.op != DeltaChange::Op::Insert)
            o.insert(QStringLiteral("old"), rowToJson(c.oldValues, d.fields));
        if (c.op != DeltaChange::Op::Delete)
            o.insert(QStringLiteral("new"), rowToJson(c.newValues, d.fields));
        changes.append(o);
    }
    return QJsonObject{{QStringLiteral("fields"), fieldsToJson(d.fields)},
                       {QStringLiteral("changes"), changes}};
}

Delta deltaFromJson(const QJsonObject &o) {
    Delta d;
    d.fields = fieldsFromJson(o.value(QStringLiteral("fields")));
    // A packet of rows sent where a change log belongs would read as "no
    // changes" and drop the client's edits: the list must be there.
    const QJsonValue changes = o.value(QStringLiteral("changes"));
    if (!changes.isArray())
        badValue(QStringLiteral("lista de alterações esperada"));
    for (const QJsonValue &cv : changes.toArray()) {
        // An element that is not an object leaves op empty and so ends in badValue below.
        const QJsonObject co = cv.toObject();
        const QString op = co.value(QStringLiteral("op")).toString();
        DeltaChange c;
        if (op == QLatin1String("insert"))
            c.op = DeltaChange::Op::Insert;
        else if (op == QLatin1String("update"))
            c.op = DeltaChange::Op::Update;
        else if (op == QLatin1String("delete"))
            c.op = DeltaChange::Op::Delete;
        else
            badValue(QStringLiteral("operação '%1'").arg(op));
        // A required row that is missing arrives as an undefined value, which rowFromJson refuses.
        // An "old" row sent with an insert is ignored.
        if (c.op != DeltaChange::Op::Insert)
            c.oldValues = rowFromJson(co.value(QStringLiteral("old")), d.fields);
        if (c.op != DeltaChange::Op::Delete)
            c.newValues = rowFromJson(co.value(QStringLiteral("new")), d.fields);
        d.changes.append(c);
    }
    return d;
}

// Text counterpart of fieldsFromJson. It starts at the '[' of the list and leaves the reader just
// after its ']', so readPacketText can go on with the next member.
QList<PacketField> readPacketFields(JsonReader &r) {
    QList<PacketField> fields;
    r.expect('[');
    if (r.consume(']'))
        return fields;
    std::string key;
    do {
        PacketField f;
        QString type;
        r.expect('{');
        if (!r.consume('}')) {
            do {
                // readString appends, so without this the key would grow onto the previous one.
                key.clear();
                r.readString(key);
                r.expect(':');
                if (key == "name")
                    f.name = r.readString();
                else if (key == "type")
                    type = r.readString();
                else if (key == "size" && r.peek() == JsonReader::Kind::Number) {
                    const qint64 size = r.readInt64();
                    // A negative or overlong size would not survive being written back.
                    if (size < 0 || size > std::numeric_limits<int>::max())
                        throw Error(QStringLiteral("Tamanho inválido de campo no pacote de dados"));
                    f.size = int(size);
                }
                else
                    r.skipValue();
            } while (r.nextItem('}'));
        }
        // Checked after the object is closed, because its members may come in any order. A missing
        // type leaves the string empty, which fieldKindFromName refuses.
        if (f.name.isEmpty())
            throw Error(QStringLiteral("Campo sem nome no pacote de dados"));
        f.kind = fieldKindFromName(type);
        fields.append(f);
    } while (r.nextItem(']'));
    return fields;
}

namespace {
// Text counterpart of valueToJson, with the same treatment of null variants and invalid dates.
void appendValue(QByteArray &out, const QVariant &v, FieldKind kind) {
    if (v.isNull()) {
        out.append("null");
        return;
    }
    switch (kind) {
    case FieldKind::String:
        appendJsonString(out, v.toString());
        break;
    case FieldKind::Integer:
        appendJsonInt64(out, v.toLongLong());
        break;
    case FieldKind::Float:
        appendJsonDouble(out, v.toDouble());
        break;
    case FieldKind::DateTime: {
        const QDateTime n = normalizedLocal(v.toDateTime());
        const QDateTime d = n.isValid() ? n : zeroDate();
        // 23 bytes of date plus the two quotes. The date form has no character that JSON needs
        // escaped, so it is copied in directly.
        char buf[25];
        buf[0] = '"';
        formatWireDate(buf + 1, d.date(), d.time().msecsSinceStartOfDay());
        buf[24] = '"';
        out.append(buf, 25);
        break;
    }
    case FieldKind::Boolean:
        out.append(v.toBool() ? "true" : "false");
        break;
    }
}

// Reads JSON values into QVariant rows.
struct PacketSink {
    Packet &p;
    Row row;
    void fields(const QList<PacketField> &f) { p.fields = f; }
    // Must read exactly one JSON value and append exactly one entry, or the columns fall out of
    // step. col is a valid index because readPacketText stops a row that has more values than
    // fields.
    void value(JsonReader &r, int col) {
        if (r.peek() == JsonReader::Kind::Null) {
            r.readNull();
            row.append(QVariant());
            return;
        }
        switch (p.fields[col].kind) {
        case FieldKind::String:
            if (r.peek() != JsonReader::Kind::String)
                r.fail("string expected");
            row.append(r.readString());
            break;
        case FieldKind::Integer:
            if (r.peek() != JsonReader::Kind::Number)
                r.fail("integer expected");
            row.append(QVariant::fromValue<qint64>(r.readInt64()));
            break;
        case FieldKind::Float:
            if (r.peek() != JsonReader::Kind::Number)
                r.fail("number expected");
            row.append(r.readDouble());
            break;
        case FieldKind::DateTime: {
            if (r.peek() != JsonReader::Kind::String)
                r.fail("date expected");
            std::string s;
            r.readString(s);
            QDate date;
            int ms = 0;
            if (!parseWireDate(s.data(), s.size(), date, ms))
                r.fail("bad date");
            row.append(localDateTime(date, QTime::fromMSecsSinceStartOfDay(ms)));
            break;
        }
        case FieldKind::Boolean:
            if (r.peek() != JsonReader::Kind::Boolean)
                r.fail("boolean expected");
            row.append(r.readBool());
            break;
        }
    }
    void rowEnd() {
        p.rows.append(std::move(row));
        // A moved-from list has no guaranteed content, so the row is replaced with a fresh one
        // before the next value is appended.
        row = Row();
        row.reserve(p.fields.size());
    }
};
} // namespace

QByteArray packetToJsonText(const Packet &p) {
    QByteArray out;
    // A rough estimate, 12 bytes per value plus the frame, to save reallocations; longer output
    // still grows the array.
    out.reserve(64 + p.rows.size() * qsizetype(p.fields.size()) * 12);
    // With the fields ahead of the rows, readPacketText can decode in one pass; in the other order
    // it has to skip the rows and return to them.
    out.append("{\"fields\":[");
    for (int i = 0; i < p.fields.size(); ++i) {
        const PacketField &f = p.fields[i];
        if (i)
            out.append(',');
        out.append("{\"name\":");
        appendJsonString(out, f.name);
        out.append(",\"type\":\"").append(fieldKindName(f.kind).toLatin1()).append('"');
        if (f.size > 0) {
            out.append(",\"size\":");
            appendJsonInt64(out, f.size);
        }
        out.append('}');
    }
    out.append("],\"rows\":[");
    for (int r = 0; r < p.rows.size(); ++r) {
        if (r)
            out.append(',');
        out.append('[');
        // A row is written as it is: one that does not fit is refused by the reader.
        const Row &row = p.rows[r];
        for (int i = 0; i < row.size(); ++i) {
            if (i)
                out.append(',');
            // Surplus values have no field to give their kind, so they are written as strings
            // instead of indexing past the end of the list.
            appendValue(out, row[i], i < p.fields.size() ? p.fields[i].kind : FieldKind::String);
        }
        out.append(']');
    }
    out.append("]}");
    return out;
}

Packet packetFromJsonText(const QByteArray &text) {
    Packet p;
    // The sink refers to p, so the packet is complete once readPacketText returns; if that throws,
    // the partly filled packet is discarded.
    PacketSink sink{p, {}};
    readPacketText(text, sink);
    return p;
}

} // namespace est
