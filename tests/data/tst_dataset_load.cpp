// Loading packets: matching fields, adopting them, refusing misfits.
#include "dataset_fixture.h"

#include <QTest>

using est::ClientDataSet;
using est::FieldKind;
using est::Packet;
using PacketEdit = std::function<void(Packet &)>;
// Registers the std::function type with Qt's meta-type system, so that addColumn and QFETCH can
// carry an edit from a data row to the test body.
Q_DECLARE_METATYPE(PacketEdit)

class TestDatasetLoad : public QObject {
    Q_OBJECT
private slots:
    void fieldsMatchByNameInAnyOrder();
    void datasetWithoutFieldsTakesThePackets();
    // QtTest pairs a slot named X_data with the slot X and runs X once for each row that X_data
    // adds, so the two names must change together.
    void misfitLeavesDatasetAsItWas_data();
    void misfitLeavesDatasetAsItWas();
    void fieldsOutOfDeltaAreOptional();
    void textAndValuesLoadTheSame();
    void textFormsReadTheSameValues_data();
    void textFormsReadTheSameValues();
    void loadResetsCursorAndLog();
    void appendedPagesFollowTheRowsHeld();
    void appendThatDoesNotFitKeepsTheRowsHeld();
};

// Loads a packet whose field list is shuffled and in mixed case, and checks that values land by
// name. The packet has no IDSTATUS, which a dataset with these fields accepts.
void TestDatasetLoad::fieldsMatchByNameInAnyOrder() {
    ClientDataSet ds;
    ds.addFields(fixture::itemFields());
    Packet p;
    p.fields = {{QStringLiteral("dtitem"), FieldKind::DateTime, 0},
                {QStringLiteral("QtItem"), FieldKind::Integer, 0}, // integers fit a float field
                {QStringLiteral("NMITEM"), FieldKind::String, 50},
                {QStringLiteral("cditem"), FieldKind::String, 4}};
    // Values follow the packet's own field order: "0005" stands last here, yet must be read back
    // from CDITEM, the dataset's column 0.
    p.rows = {{QDateTime(QDate(2026, 1, 5), QTime(0, 0)), QVariant::fromValue<qint64>(7),
               QStringLiteral("Nome"), QStringLiteral("0005")}};
    ds.setData(p);
    QCOMPARE(ds.fieldByName(QStringLiteral("CDITEM")).asString(), QStringLiteral("0005"));
    QCOMPARE(ds.fieldByName(QStringLiteral("QTITEM")).value(), QVariant(7.0));
    QCOMPARE(ds.field(0).fieldName(), QStringLiteral("CDITEM")); // the dataset keeps its own order
    // data() gives rows in the dataset's order as well, so column 0 holds the code and not the
    // packet's first value, the date.
    QCOMPARE(ds.data().rows.at(0).at(0).toString(), QStringLiteral("0005"));
}

// Covers a dataset that never had addFields called: it opens with no fields, takes its list from
// the first packet, and takes the list again on the next load.
void TestDatasetLoad::datasetWithoutFieldsTakesThePackets() {
    ClientDataSet errors(QStringLiteral("cdsErrosLanc"));
    errors.createDataSet();
    QVERIFY(errors.active());
    QCOMPARE(errors.fieldCount(), 0);
    Packet p;
    p.fields = {{QStringLiteral("CDERRO"), FieldKind::String, 10},
                {QStringLiteral("CDOBJETO"), FieldKind::String, 200}};
    p.rows = {{QStringLiteral("LIB00200_2"), QStringLiteral("0001")}};
    errors.setData(p);
    QCOMPARE(errors.fieldCount(), 2);
    // The address is kept to compare after the second load. It shows that a caller may hold a
    // field across loads as long as the name, kind and size stay the same.
    est::Field *code = &errors.fieldByName(QStringLiteral("cderro"));
    QCOMPARE(code->asString(), QStringLiteral("LIB00200_2"));
    QCOMPARE(code->size(), 10);
    // Every load takes the packet's fields; a field of the same shape stays the same object.
    p.fields.append({QStringLiteral("CDOBJETO2"), FieldKind::String, 30});
    p.rows = {{QStringLiteral("EST1"), QStringLiteral("a"), QStringLiteral("b")}};
    errors.setData(p);
    QCOMPARE(errors.fieldCount(), 3);
    QCOMPARE(&errors.fieldByName(QStringLiteral("CDERRO")), code);
    QCOMPARE(errors.fieldByName(QStringLiteral("CDOBJETO2")).asString(), QStringLiteral("b"));
    // Emptying drops the rows but not the adopted fields, so all three are still there.
    errors.emptyDataSet();
    QCOMPARE(errors.fieldCount(), 3);
}

// Each row pairs an edit, which spoils an otherwise fitting packet in one way, with the full
// message expected. The "cdsItens: " prefix is the name the test body gives its dataset.
void TestDatasetLoad::misfitLeavesDatasetAsItWas_data() {
    QTest::addColumn<PacketEdit>("edit");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing field") << PacketEdit([](Packet &p) {
        // The value leaves each row together with the field, so that rows and field list still
        // agree in length and the absent NMITEM is the only misfit.
        p.fields.removeAt(1);
        for (auto &r : p.rows)
            r.removeAt(1);
    }) << "cdsItens: O pacote de dados não contém o campo 'NMITEM'";
    QTest::newRow("unknown field") << PacketEdit([](Packet &p) {
        p.fields.append({QStringLiteral("VRITEM"), FieldKind::Float, 0});
        // A value for the new field is added to every row; otherwise the row length could be
        // refused instead of the unknown name.
        for (auto &r : p.rows)
            r.append(1.0);
    }) << "cdsItens: O campo 'VRITEM' do pacote de dados não existe no conjunto de dados";
    QTest::newRow("incompatible kind") << PacketEdit([](Packet &p) {
        // The values become text along with the declared kind. The packet is then consistent in
        // itself and wrong only against the dataset, where QTITEM is a float.
        p.fields[2].kind = FieldKind::String;
        for (auto &r : p.rows)
            r[2] = QStringLiteral("x");
    }) << "cdsItens: O tipo do campo 'QTITEM' no pacote de dados é incompatível";
    QTest::newRow("float into integer")
        << PacketEdit([](Packet &p) { p.fields[0].kind = FieldKind::Float; })
        << "cdsItens: O tipo do campo 'CDITEM' no pacote de dados é incompatível";
    // Rows are counted from 1 in the message: the edit shortens rows[1], and the text says "linha
    // 2".
    QTest::newRow("short row") << PacketEdit([](Packet &p) { p.rows[1].removeLast(); })
                               << "cdsItens: A linha 2 do pacote de dados não corresponde aos campos";
    // Field names are compared without regard to case, so "cditem" repeats CDITEM. The message
    // quotes the spelling that the packet used for the repeat.
    QTest::newRow("same field twice") << PacketEdit([](Packet &p) {
        p.fields.append({QStringLiteral("cditem"), FieldKind::String, 4});
        for (auto &r : p.rows)
            r.append(QStringLiteral("1"));
    }) << "cdsItens: Campo 'cditem' definido mais de uma vez";
}

// Refusal must be all or nothing. The dataset is put on its second row with an unposted edit, the
// bad packet is offered twice, and after each refusal the rows, cursor, state and edited text must
// be as before.
void TestDatasetLoad::misfitLeavesDatasetAsItWas() {
    QFETCH(PacketEdit, edit);
    QFETCH(QString, message);
    ClientDataSet ds(QStringLiteral("cdsItens"));
    fixture::loadItems(ds, 3);
    ds.next();
    ds.edit();
    ds.fieldByName(QStringLiteral("NMITEM")).setAsString(QStringLiteral("editing"));
    // The log is attached after next() and edit(), so their events are not in it and the expected
    // list can be empty.
    fixture::EventLog log;
    log.attach(ds);
    Packet p = fixture::itemPacket(2);
    edit(p);
    // Pass 0 gives the packet as a structure and pass 1 gives the same packet as JSON text. The
    // second pass starts from what the first left, so damage done by pass 0 would show there too.
    for (int pass = 0; pass < 2; ++pass) {
        try {
            if (pass == 0)
                ds.setData(p);
            else
                ds.setData(est::packetToJsonText(p));
            QFAIL("misfit packet accepted");
        } catch (const est::Error &e) {
            // A short row is a malformed text rather than a misfit.
            if (pass == 0 || !message.contains(QLatin1String("linha")))
                QCOMPARE(e.message(), message);
        }
        // No event at all may reach listeners: a load that is going to be refused must be found
        // out before anything is announced.
        QCOMPARE(log.events, QStringList{});
        QCOMPARE(ds.state(), est::DataSetState::Edit);
        QCOMPARE(ds.recordCount(), 3);
        // recNo counts from 0, so the 1 here is the second row, where next() put the cursor.
        QCOMPARE(ds.recNo(), 1);
        QCOMPARE(ds.fieldByName(QStringLiteral("NMITEM")).asString(), QStringLiteral("editing"));
    }
}

// IDSTATUS is in the dataset's field list but is not required in a packet, whereas a missing
// NMITEM is refused. The test loads once without it and once with it.
void TestDatasetLoad::fieldsOutOfDeltaAreOptional() {
    ClientDataSet ds;
    ds.addFields(fixture::itemFields());
    ds.setData(fixture::itemPacket(1)); // no IDSTATUS in the packet
    QVERIFY(ds.fieldByName(QStringLiteral("IDSTATUS")).isNull());
    Packet p = fixture::itemPacket(1);
    p.fields.append({QStringLiteral("IDSTATUS"), FieldKind::String, 1});
    // The field was appended last, so its value must also be the last one in the row.
    p.rows[0].append(QStringLiteral("D"));
    ds.setData(p);
    QCOMPARE(ds.fieldByName(QStringLiteral("IDSTATUS")).asString(), QStringLiteral("D"));
    // Even when a packet has filled the field, data() leaves it out of the packet it gives back.
    QCOMPARE(ds.data().indexOf(QStringLiteral("IDSTATUS")), -1);
}

// Loads one packet as a structure and as text into two datasets with the same fields, then
// compares the rows of both with each other and with the source.
void TestDatasetLoad::textAndValuesLoadTheSame() {
    Packet p = fixture::itemPacket(50);
    // Quotes, a line break and accented letters need escaping or multi-byte text in JSON. The next
    // two lines add a null quantity and the zero date, which is a value and must not turn into a
    // null.
    p.rows[3][1] = QStringLiteral("Ação \"aspas\"\n");
    p.rows[4][2] = QVariant();
    p.rows[5][3] = est::zeroDate();
    ClientDataSet a, b;
    a.addFields(fixture::itemFields());
    b.addFields(fixture::itemFields());
    a.setData(p);
    b.setData(est::packetToJsonText(p));
    QCOMPARE(a.data().rows, b.data().rows);
    QCOMPARE(b.data().rows, p.rows);
}

// One row written the ways other writers may write it, with the packet's
// fields in another order than the dataset's: every form reads the same values.
void TestDatasetLoad::textFormsReadTheSameValues_data() {
    // The four byte columns hold raw JSON tokens, quotes included, which the test pastes into a
    // text unchanged. The other two hold what the fields must read.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QByteArray>("quantity");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<double>("expectedQuantity");
    const QString plain = QStringLiteral("Nome");
    QTest::newRow("plain") << QByteArray(R"("Nome")") << QByteArray(R"("2026-01-05T10:30:00.000")")
                           << QByteArray("2.5") << QByteArray(R"("0005")") << plain << 2.5;
    QTest::newRow("date with an escape")
        << QByteArray(R"("Nome")") << QByteArray(R"("\u0032026-01-05T10:30:00.000")") << QByteArray("2.5")
        << QByteArray(R"("0005")") << plain << 2.5;
    QTest::newRow("date with a blank, no ms")
        << QByteArray(R"("Nome")") << QByteArray(R"("2026-01-05 10:30:00")") << QByteArray("2.5")
        << QByteArray(R"("0005")") << plain << 2.5;
    QTest::newRow("exponent") << QByteArray(R"("Nome")") << QByteArray(R"("2026-01-05T10:30:00.000")")
                              << QByteArray("25E-1") << QByteArray(R"("0005")") << plain << 2.5;
    // The digits past the reach of a double must neither fail nor shift the result: the nearest
    // double is exactly 2.5.
    QTest::newRow("more digits than a double keeps")
        << QByteArray(R"("Nome")") << QByteArray(R"("2026-01-05T10:30:00.000")")
        << QByteArray("2.50000000000000000000000001") << QByteArray(R"("0005")") << plain << 2.5;
    // QTITEM is declared float in the text, so a token without a point must still come out as the
    // double -3.0.
    QTest::newRow("integer") << QByteArray(R"("Nome")") << QByteArray(R"("2026-01-05T10:30:00.000")")
                             << QByteArray("-3") << QByteArray(R"("0005")") << plain << -3.0;
    QTest::newRow("escapes and accents")
        << QByteArray(R"("A\u00e7\u00e3o \"x\"")") << QByteArray(R"("2026-01-05T10:30:00.000")")
        << QByteArray("2.5") << QByteArray(R"("0005")") << QStringLiteral("Ação \"x\"") << 2.5;
    QTest::newRow("empty name, escaped code")
        << QByteArray(R"("")") << QByteArray(R"("2026-01-05T10:30:00.000")") << QByteArray("2.5")
        << QByteArray(R"("\u0030005")") << QString("") << 2.5;
}

void TestDatasetLoad::textFormsReadTheSameValues() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, date);
    QFETCH(QByteArray, quantity);
    QFETCH(QByteArray, code);
    QFETCH(QString, expectedName);
    QFETCH(double, expectedQuantity);
    // The text lists name, date, quantity, code, while the dataset starts with the code, so each
    // value also has to be moved to its own column. No field entry carries a size, which is
    // accepted.
    const QByteArray text =
        R"({"fields":[{"name":"NMITEM","type":"string"},{"name":"DTITEM","type":"datetime"},)"
        R"({"name":"QTITEM","type":"float"},{"name":"CDITEM","type":"string"}],"rows":[[)" +
        name + ',' + date + ',' + quantity + ',' + code + "]]}";
    ClientDataSet ds;
    ds.addFields(fixture::itemFields());
    ds.setData(text);
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.fieldByName(QStringLiteral("CDITEM")).asString(), QStringLiteral("0005"));
    QCOMPARE(ds.fieldByName(QStringLiteral("NMITEM")).asString(), expectedName);
    QVERIFY(!ds.fieldByName(QStringLiteral("NMITEM")).isNull());
    QCOMPARE(ds.fieldByName(QStringLiteral("QTITEM")).asFloat(), expectedQuantity);
    QCOMPARE(ds.fieldByName(QStringLiteral("DTITEM")).asDateTime(),
             QDateTime(QDate(2026, 1, 5), QTime(10, 30)));
    QVERIFY(ds.fieldByName(QStringLiteral("IDSTATUS")).isNull());
}

// Leaves the dataset on its last position with a logged deletion, then loads again: the cursor
// must return to row 0 and the deletion must be gone from the log.
void TestDatasetLoad::loadResetsCursorAndLog() {
    ClientDataSet ds;
    fixture::loadItems(ds, 3);
    ds.last();
    ds.deleteRecord();
    ds.setData(fixture::itemPacket(5));
    QCOMPARE(ds.recNo(), 0);
    QVERIFY(ds.bof());
    QCOMPARE(ds.changeCount(), 0);
    QCOMPARE(ds.recordCount(), 5);
    // A packet with fields but no rows still opens the dataset in Browse, with bof and eof both
    // true.
    ds.setData(fixture::itemPacket(0));
    QVERIFY(ds.isEmpty() && ds.eof() && ds.bof());
    QCOMPARE(ds.state(), est::DataSetState::Browse);
}


// Pages appended after the first hold the rows of one packet of them all, in
// order; the cursor stays on its row and the change log stays empty.
void TestDatasetLoad::appendedPagesFollowTheRowsHeld() {
    const Packet all = fixture::itemPacket(7);
    // Cuts rows from (included) to to (excluded) out of the full packet and keeps the field list,
    // so page(3, 3) is a valid page with no rows.
    const auto page = [&](int from, int to) {
        Packet p = all;
        p.rows = all.rows.mid(from, to - from);
        return est::packetToJsonText(p);
    };
    ClientDataSet whole(QStringLiteral("cdsItens")), paged(QStringLiteral("cdsItens"));
    whole.addFields(fixture::itemFields());
    paged.addFields(fixture::itemFields());
    whole.setData(est::packetToJsonText(all));
    paged.appendData(page(0, 3)); // closed: as setData
    // Moves off row 0, so that an append which reset the cursor would be noticed below.
    paged.next();
    paged.appendData(page(3, 3)); // an empty page
    paged.appendData(page(3, 7));
    QCOMPARE(paged.recNo(), 1);
    QVERIFY(!paged.eof());
    QCOMPARE(paged.recordCount(), 7);
    // Compares cell by cell with the dataset loaded in one go, including fields that the pages do
    // not carry.
    for (int r = 0; r < 7; ++r)
        for (int f = 0; f < whole.fieldCount(); ++f)
            QCOMPARE(paged.valueAt(r, f), whole.valueAt(r, f));
    QCOMPARE(paged.changeCount(), 0);

    // Rows that started empty get a cursor with the first page that brings some.
    ClientDataSet empty(QStringLiteral("cdsItens"));
    empty.addFields(fixture::itemFields());
    empty.setData(page(0, 0));
    // With no rows there is no current record and recNo is -1; the first row that arrives makes it
    // 0.
    QCOMPARE(empty.recNo(), -1);
    empty.appendData(page(0, 2));
    QCOMPARE(empty.recNo(), 0);
    QCOMPARE(empty.fieldByName(QStringLiteral("CDITEM")).asString(), QStringLiteral("0001"));

    // A dataset whose fields came from the first page takes pages of the same fields.
    ClientDataSet adopted(QStringLiteral("cdsLivre"));
    adopted.appendData(page(0, 2));
    adopted.appendData(page(2, 7));
    QCOMPARE(adopted.recordCount(), 7);
    QCOMPARE(adopted.valueAt(6, 0), whole.valueAt(6, 0));
}

// Tries appends that must be refused, and after each one checks that the rows already held are
// still there and no others were added.
void TestDatasetLoad::appendThatDoesNotFitKeepsTheRowsHeld() {
    ClientDataSet ds(QStringLiteral("cdsItens"));
    fixture::loadItems(ds, 3);
    Packet bad = fixture::itemPacket(4);
    // Three rows of the page are good before the fourth fails, so rows read earlier from the same
    // text must be dropped again.
    bad.rows[3].removeLast(); // a short row after three good ones
    QVERIFY_THROWS_EXCEPTION(est::Error, ds.appendData(est::packetToJsonText(bad)));
    QCOMPARE(ds.recordCount(), 3);
    ds.last();
    QCOMPARE(ds.fieldByName(QStringLiteral("CDITEM")).asString(), QStringLiteral("0003"));
    // The list of fields twice, after rows: refused, not read into a store already taken.
    const QByteArray page = est::packetToJsonText(fixture::itemPacket(2));
    const qsizetype fieldsEnd = page.indexOf(",\"rows\"");
    // Turns {F,R} into {F,R,F}: chopped(1) drops the closing brace, and mid(1, fieldsEnd - 1)
    // copies the fields member without its opening brace and without the comma before "rows".
    const QByteArray twice = page.chopped(1) + ',' + page.mid(1, fieldsEnd - 1) + '}';
    try {
        ds.appendData(twice);
        QFAIL("fields twice accepted");
    } catch (const est::Error &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("cdsItens: O pacote de dados traz a lista de campos mais de uma vez"));
    }
    QCOMPARE(ds.recordCount(), 3);

    ClientDataSet adopted(QStringLiteral("cdsLivre"));
    adopted.setData(est::packetToJsonText(fixture::itemPacket(2)));
    Packet other = fixture::itemPacket(2);
    // An append must match the fields adopted from the first load. A new setData could bring other
    // names, but a page with DSITEM in place of NMITEM cannot join the rows held.
    other.fields[1].name = QStringLiteral("DSITEM");
    QVERIFY_THROWS_EXCEPTION(est::Error, adopted.appendData(est::packetToJsonText(other)));
    QCOMPARE(adopted.recordCount(), 2);

    // An append during an edit is refused even though the page itself fits, and the edit stays
    // open afterwards.
    ds.edit();
    try {
        ds.appendData(est::packetToJsonText(fixture::itemPacket(1)));
        QFAIL("appended while editing");
    } catch (const est::Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("durante uma edição")), qPrintable(e.message()));
    }
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.state(), est::DataSetState::Edit);
}

QTEST_GUILESS_MAIN(TestDatasetLoad)
#include "tst_dataset_load.moc"
