// The JSON codec of packets and deltas.
#include "data/client_dataset.h"
#include "data/packet.h"
#include "data/packet_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cmath>
#include <cstring>
#include <limits>

using est::FieldKind;
using est::Packet;

// Needed for the "kind" column of roundTrip_data, which passes through Qt's meta-type system.
Q_DECLARE_METATYPE(est::FieldKind)

namespace {
// Doubles compared bit for bit: a round trip must keep them exactly.
bool sameValue(const QVariant &a, const QVariant &b) {
    // A null matches only another null, so an empty string that came back as null counts as a
    // difference.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Comparing the bytes also tells -0.0 from 0.0, which == takes for equal.
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

// The smallest packet that carries a value: one field V and one row. Only a string field gets a
// size; 0 stands for none in the others.
Packet onePacket(FieldKind kind, const QVariant &v) {
    Packet p;
    p.fields = {{QStringLiteral("V"), kind, kind == FieldKind::String ? 200 : 0}};
    p.rows = {{v}};
    return p;
}
} // namespace

class TestPacket : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void wireShape();
    void zeroDateIsExact();
    void wallClockInsideADaylightGap();
    void rowsBeforeFields();
    void malformed_data();
    void malformed();
    void deltaRoundTrip();
    void packedDatesMatchTheCalendar();
};

// Each row is a single value that must survive every codec unchanged, chosen for where text forms
// tend to lose something: escapes, nulls, long integers and the last digits of doubles.
void TestPacket::roundTrip_data() {
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("string plain") << FieldKind::String << QVariant(QStringLiteral("CDFILIAL 0001"));
    QTest::newRow("string accents") << FieldKind::String
                                    << QVariant(QStringLiteral("Lançamento nº 7 — ação"));
    QTest::newRow("string escapes") << FieldKind::String << QVariant(QStringLiteral("a\"b\\c\n\t\x01/"));
    // The four UTF-8 bytes are one character beyond U+FFFF, held in a QString as a surrogate pair.
    QTest::newRow("string astral") << FieldKind::String
                                   << QVariant(QString::fromUtf8("caixa \xF0\x9F\x93\xA6"));
    // QString("") is empty without being null, and the next row holds a real null: the wire has to
    // tell "" from null.
    QTest::newRow("string empty is not null") << FieldKind::String << QVariant(QString(""));
    QTest::newRow("string null") << FieldKind::String << QVariant();
    // This is 2^62 - 1, far above 2^53, so a path through a double would change it.
    QTest::newRow("integer big") << FieldKind::Integer << QVariant::fromValue<qint64>(4611686018427387903LL);
    QTest::newRow("integer negative") << FieldKind::Integer << QVariant::fromValue<qint64>(-42);
    QTest::newRow("float tenth") << FieldKind::Float << QVariant(0.1);
    QTest::newRow("float third") << FieldKind::Float << QVariant(1.0 / 3.0);
    // The sum is 0.30000000000000004, which needs 17 significant digits to come back as the same
    // double.
    QTest::newRow("float 0.1+0.2") << FieldKind::Float << QVariant(0.1 + 0.2);
    QTest::newRow("float tiny") << FieldKind::Float << QVariant(5e-324);
    QTest::newRow("float max") << FieldKind::Float << QVariant(std::numeric_limits<double>::max());
    QTest::newRow("float money") << FieldKind::Float << QVariant(123456789.12345679);
    QTest::newRow("float integral") << FieldKind::Float << QVariant(1000.0);
    QTest::newRow("float negative") << FieldKind::Float << QVariant(-2.675);
    QTest::newRow("float null") << FieldKind::Float << QVariant();
    QTest::newRow("date midnight") << FieldKind::DateTime
                                   << QVariant(QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
    // The 7 milliseconds must be written as .007; without the padding they would read back as
    // another fraction.
    QTest::newRow("date with ms") << FieldKind::DateTime
                                  << QVariant(QDateTime(QDate(2026, 2, 28), QTime(23, 59, 58, 7)));
    QTest::newRow("zero date") << FieldKind::DateTime << QVariant(est::zeroDate());
    QTest::newRow("boolean true") << FieldKind::Boolean << QVariant(true);
    QTest::newRow("boolean false") << FieldKind::Boolean << QVariant(false);
}

// Sends the value along three routes: the direct text codec, the QJsonObject codec, and a dataset
// without fields that adopts the packet's.
void TestPacket::roundTrip() {
    QFETCH(FieldKind, kind);
    QFETCH(QVariant, value);
    const Packet p = onePacket(kind, value);

    // Text codec.
    const Packet fromText = est::packetFromJsonText(est::packetToJsonText(p));
    QCOMPARE(fromText.fields, p.fields);
    QVERIFY2(sameValue(fromText.rows.at(0).at(0), value), qPrintable(fromText.rows.at(0).at(0).toString()));

    // QJsonObject codec, through a document as the transport would.
    const QByteArray doc = QJsonDocument(est::packetToJson(p)).toJson(QJsonDocument::Compact);
    // The object is written to bytes and parsed again, so the value also passes through Qt's own
    // number and string forms.
    const Packet fromObject = est::packetFromJson(QJsonDocument::fromJson(doc).object());
    QVERIFY2(sameValue(fromObject.rows.at(0).at(0), value), doc.constData());

    // The dataset, loaded from the text and giving its data back.
    est::ClientDataSet ds;
    ds.setData(est::packetToJsonText(p));
    // Checks the value twice, as given back in a packet and as read through the field, since the
    // two are separate ways out of the dataset.
    QVERIFY(sameValue(ds.data().rows.at(0).at(0), value));
    QVERIFY(sameValue(ds.field(0).value(), value));
}

// Fixes the exact bytes sent: fields before rows, name, type and size in that order, size left out
// where it is 0, milliseconds always written, and null for an empty value of any kind.
void TestPacket::wireShape() {
    Packet p;
    p.fields = {{QStringLiteral("CDFILIAL"), FieldKind::String, 4},
                {QStringLiteral("DTLANCESTQ"), FieldKind::DateTime, 0},
                {QStringLiteral("VRNOTAFISC"), FieldKind::Float, 0},
                {QStringLiteral("QTITENS"), FieldKind::Integer, 0},
                {QStringLiteral("IDOK"), FieldKind::Boolean, 0}};
    p.rows = {{QStringLiteral("0001"), QDateTime(QDate(2026, 12, 18), QTime(0, 0)), 1234.5,
               QVariant::fromValue<qint64>(3), true},
              {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}};
    QCOMPARE(
        est::packetToJsonText(p),
        QByteArray(
            R"({"fields":[{"name":"CDFILIAL","type":"string","size":4},{"name":"DTLANCESTQ","type":"datetime"},)"
            R"({"name":"VRNOTAFISC","type":"float"},{"name":"QTITENS","type":"integer"},{"name":"IDOK","type":"boolean"}],)"
            R"("rows":[["0001","2026-12-18T00:00:00.000",1234.5,3,true],[null,null,null,null,null]]})"));
}

// The zero date is 30 December 1899 at midnight, to the millisecond: one millisecond later is an
// ordinary date.
void TestPacket::zeroDateIsExact() {
    QCOMPARE(est::dateToWire(est::zeroDate()), QStringLiteral("1899-12-30T00:00:00.000"));
    QVERIFY(est::isZeroDate(est::dateFromWire(QStringLiteral("1899-12-30T00:00:00.000"))));
    QVERIFY(!est::isZeroDate(est::dateFromWire(QStringLiteral("1899-12-30T00:00:00.001"))));
    QVERIFY(est::packetToJsonText(onePacket(FieldKind::DateTime, est::zeroDate()))
                .contains("\"1899-12-30T00:00:00.000\""));
}

void TestPacket::wallClockInsideADaylightGap() {
    // Brazil's clocks went from 00:00 to 01:00 on 4 November 2018.
    const QDateTime skipped(QDate(2018, 11, 4), QTime(0, 0));
    // In a zone that skips this midnight Qt calls the QDateTime invalid. Elsewhere the time exists
    // and the test would prove nothing, so it is skipped.
    if (skipped.isValid())
        QSKIP("the local zone has no gap at that midnight");
    const QString wire = QStringLiteral("2018-11-04T00:00:00.000");
    // The wire carries a wall-clock reading, so midnight must come back as midnight, neither moved
    // to 01:00 nor lost because the zone has no such instant.
    QCOMPARE(est::dateToWire(est::dateFromWire(wire)), wire);
    QCOMPARE(est::dateToWire(skipped), wire);
    QCOMPARE(est::textToDateTime(QStringLiteral("04/11/2018")).date(), QDate(2018, 11, 4));

    est::ClientDataSet ds;
    ds.setData(est::packetToJsonText(onePacket(FieldKind::DateTime, est::dateFromWire(wire))));
    est::Field &d = ds.field(0);
    QCOMPARE(d.displayText(), QStringLiteral("04/11/2018"));
    QVERIFY(est::packetToJsonText(ds.data()).contains(wire.toLatin1()));
    // Searching with the invalid QDateTime must still find the row, so the comparison goes by date
    // and time of day and not by validity.
    QVERIFY(ds.locate(QStringLiteral("V"), skipped));
    ds.edit();
    // Assigning a date that Qt calls invalid must not clear the field. The value is then set again
    // from text, which has to give the same midnight.
    d.setAsDateTime(skipped);
    QVERIFY(!d.isNull());
    d.setText(QStringLiteral("04/11/2018"));
    QCOMPARE(d.asDateTime().time(), QTime(0, 0));
    ds.post();
    // Both assignments repeat the loaded value, so post() finds nothing different and logs no
    // change.
    QCOMPARE(ds.changeCount(), 0); // the same reading as loaded
}

// JSON members may come in any order, yet a row's values can only be checked against their kinds
// once the fields are known. The unknown members "extra" and "label" must be passed over.
void TestPacket::rowsBeforeFields() {
    const QByteArray text =
        R"({"rows":[["a",1.5]],"extra":{"x":[1,2]},"fields":[{"name":"A","type":"string","size":2,"label":"x"},{"name":"B","type":"float"}]})";
    const Packet p = est::packetFromJsonText(text);
    QCOMPARE(p.fields.size(), 2);
    QCOMPARE(p.rows.at(0).at(0).toString(), QStringLiteral("a"));
    est::ClientDataSet ds;
    ds.setData(text);
    // The lower-case "b" finds field B, and 1.5 shows that rows met before the fields still reach
    // the right column.
    QCOMPARE(ds.fieldByName(QStringLiteral("b")).asFloat(), 1.5);
}

// Rows marked true are sound JSON that is wrong only as a packet, so both codecs must refuse them.
// Those marked false fail already as JSON and are tried on the text codec alone.
void TestPacket::malformed_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("validJson"); // then the QJsonObject codec must refuse it too
    QTest::newRow("no fields") << QByteArray(R"({"rows":[]})") << true;
    QTest::newRow("unknown type") << QByteArray(R"({"fields":[{"name":"A","type":"money"}],"rows":[]})")
                                  << true;
    QTest::newRow("nameless field") << QByteArray(R"({"fields":[{"type":"string"}],"rows":[]})") << true;
    QTest::newRow("negative size")
        << QByteArray(R"({"fields":[{"name":"A","type":"string","size":-10}],"rows":[]})") << true;
    // 8589934592 is 2^33; cut down to 32 bits it would become 0 and pass for a field without a
    // size.
    QTest::newRow("size beyond int")
        << QByteArray(R"({"fields":[{"name":"A","type":"string","size":8589934592}],"rows":[]})") << true;
    QTest::newRow("short row")
        << QByteArray(
               R"({"fields":[{"name":"A","type":"string"},{"name":"B","type":"string"}],"rows":[["x"]]})")
        << true;
    QTest::newRow("long row") << QByteArray(R"({"fields":[{"name":"A","type":"string"}],"rows":[["x","y"]]})")
                              << true;
    // Values are not converted between kinds: text is refused for a float field, as is a number
    // for a string field in the next row.
    QTest::newRow("string for float")
        << QByteArray(R"({"fields":[{"name":"A","type":"float"}],"rows":[["1,5"]]})") << true;
    QTest::newRow("number for string")
        << QByteArray(R"({"fields":[{"name":"A","type":"string"}],"rows":[[15]]})") << true;
    QTest::newRow("fraction for integer")
        << QByteArray(R"({"fields":[{"name":"A","type":"integer"}],"rows":[[1.5]]})") << true;
    QTest::newRow("month 13")
        << QByteArray(R"({"fields":[{"name":"A","type":"datetime"}],"rows":[["2026-13-01T00:00:00.000"]]})")
        << true;
    // The date has the right form but is not in the calendar, so checking the ranges of month and
    // day one by one is not enough.
    QTest::newRow("30 February")
        << QByteArray(R"({"fields":[{"name":"A","type":"datetime"}],"rows":[["2026-02-30T00:00:00.000"]]})")
        << true;
    // The day/month/year form is accepted from a user's text, but not on the wire.
    QTest::newRow("date in another form")
        << QByteArray(R"({"fields":[{"name":"A","type":"datetime"}],"rows":[["18/12/2026"]]})") << true;
    QTest::newRow("text after the packet") << QByteArray(R"({"fields":[],"rows":[]} x)") << false;
    QTest::newRow("unterminated string")
        << QByteArray(R"({"fields":[{"name":"A","type":"string"}],"rows":[["abc]]})") << false;
    QTest::newRow("bad escape") << QByteArray(
                                       R"({"fields":[{"name":"A","type":"string"}],"rows":[["a\qb"]]})")
                                << false;
    QTest::newRow("not json") << QByteArray("fields") << false;
}

// Tries the text codec, the dataset's own loading of the same text, and, for sound JSON, the
// object codec.
void TestPacket::malformed() {
    QFETCH(QByteArray, text);
    QFETCH(bool, validJson);
    QVERIFY_THROWS_EXCEPTION(est::Error, est::packetFromJsonText(text));
    est::ClientDataSet ds;
    QVERIFY_THROWS_EXCEPTION(est::Error, ds.setData(text));
    // A dataset that was closed before a refused load must still be closed after it.
    QVERIFY(!ds.active());
    if (validJson) {
        const QJsonDocument doc = QJsonDocument::fromJson(text);
        QVERIFY(doc.isObject());
        QVERIFY_THROWS_EXCEPTION(est::Error, est::packetFromJson(doc.object()));
    }
}

// Builds one change of each kind, sends the delta through JSON text and back, and then checks two
// objects that must not be read as a delta.
void TestPacket::deltaRoundTrip() {
    est::Delta d;
    d.fields = {{QStringLiteral("CDITEM"), FieldKind::String, 4},
                {QStringLiteral("QTITEM"), FieldKind::Float, 0}};
    // An insert has no old values and a delete no new ones, while an update carries both. The
    // update here sets the quantity from 2.0 to null, which must stay distinct from a missing
    // value.
    d.changes = {
        {est::DeltaChange::Op::Insert, {}, {QStringLiteral("0001"), 0.1}},
        {est::DeltaChange::Op::Update, {QStringLiteral("0002"), 2.0}, {QStringLiteral("0002"), QVariant()}},
        {est::DeltaChange::Op::Delete, {QStringLiteral("0003"), 3.25}, {}}};
    const QJsonObject o = est::deltaToJson(d);
    QCOMPARE(
        o.value(QStringLiteral("changes")).toArray().at(0).toObject().value(QStringLiteral("op")).toString(),
        QStringLiteral("insert"));
    // The side that a change lacks is left out of its object altogether, not written as an empty
    // list.
    QVERIFY(!o.value(QStringLiteral("changes")).toArray().at(0).toObject().contains(QStringLiteral("old")));
    QVERIFY(!o.value(QStringLiteral("changes")).toArray().at(2).toObject().contains(QStringLiteral("new")));
    const est::Delta back = est::deltaFromJson(QJsonDocument::fromJson(QJsonDocument(o).toJson()).object());
    QCOMPARE(back.fields, d.fields);
    QCOMPARE(back.changes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(back.changes[i].op, d.changes[i].op);
        QCOMPARE(back.changes[i].oldValues, d.changes[i].oldValues);
        QCOMPARE(back.changes[i].newValues, d.changes[i].newValues);
    }
    QJsonObject bad = o;
    // Replaces the list of changes with one whose op is unknown; it must be refused and not taken
    // for one of the three known kinds.
    bad.insert(QStringLiteral("changes"),
               QJsonArray{QJsonObject{{QStringLiteral("op"), QStringLiteral("upsert")}}});
    QVERIFY_THROWS_EXCEPTION(est::Error, est::deltaFromJson(bad));
    // A packet of rows is not a change log with no changes.
    QJsonObject rows{{QStringLiteral("fields"), o.value(QStringLiteral("fields"))},
                     {QStringLiteral("rows"), QJsonArray{QJsonArray{QStringLiteral("0001"), 1.0}}}};
    QVERIFY_THROWS_EXCEPTION(est::Error, est::deltaFromJson(rows));
}

// The loader's own date arithmetic gives what the calendar gives, and refuses
// what it refuses: every day of four centuries around the leap rules, and
// malformed texts.
void TestPacket::packedDatesMatchTheCalendar() {
    // Passes the length explicitly, since the parser takes a pointer and a size and does not
    // depend on a closing zero byte.
    const auto packedOf = [](const QByteArray &t, qint64 &packed) {
        return est::parseWirePacked(t.constData(), size_t(t.size()), packed);
    };
    // The range crosses 1600, 2000 and 2400, which are leap years, and 1700, 1800, 1900, 2100,
    // 2200 and 2300, which are not.
    for (QDate d(1599, 12, 25); d <= QDate(2401, 3, 5); d = d.addDays(1)) {
        const QByteArray text = d.toString(Qt::ISODate).toLatin1() + "T13:07:59.250";
        qint64 packed = 0;
        QVERIFY2(packedOf(text, packed), text.constData());
        // The packed form is the Julian day times 86,400,000 plus the milliseconds of the day;
        // 13:07:59.250 adds 47,279,250.
        QCOMPARE(packed, d.toJulianDay() * 86400000LL + (13 * 3600 + 7 * 60 + 59) * 1000LL + 250);
    }
    // Mixes dates missing from the calendar, values just out of range such as 24:00:00, and wrong
    // shapes: a one-digit fraction, a one-digit month and a letter other than T.
    for (const char *bad : {"1900-02-29", "2100-02-29", "2023-02-29", "2024-04-31", "2024-13-01", "2024-00-10",
                            "0000-01-01", "2024-01-00", "2024-01-01T24:00:00", "2024-01-01T10:60:00",
                            "2024-01-01T10:00:60", "2024-01-01T10:00:00.5", "2024-1-01", "2024-01-01X10:00:00"}) {
        qint64 packed = 0;
        QDate date;
        int ms = 0;
        // Both parsers must refuse the same texts; otherwise a date could be accepted on one path
        // and rejected on the other.
        QVERIFY2(!packedOf(QByteArray(bad), packed), bad);
        QVERIFY2(!est::parseWireDate(bad, strlen(bad), date, ms), bad);
    }
    qint64 leap = 0;
    // A date without a time is accepted and means midnight, so nothing is added to the day's
    // product. 2000 divides by 400, which makes its 29 February valid.
    QVERIFY(packedOf("2000-02-29", leap));
    QCOMPARE(leap, QDate(2000, 2, 29).toJulianDay() * 86400000LL);
}

QTEST_GUILESS_MAIN(TestPacket)
#include "tst_packet.moc"
