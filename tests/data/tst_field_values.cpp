// Field values: assignment rules, range and validate checks, texts,
// calculated fields, the cursor and locate.
#include "dataset_fixture.h"

#include <QTest>

using est::ClientDataSet;
using est::Field;

// Each slot builds its own dataset, so the slots can run in any order. The expected values rest on
// the pattern of the fixture's packets: counting rows from one, row n has the code 000n, the name
// "Item n", the quantity 1.5 times n and the date n January 2026. The columns are 0 CDITEM, 1
// NMITEM, 2 QTITEM and 3 DTITEM.
class TestFieldValues : public QObject {
    Q_OBJECT
private slots:
    void setterOutsideEditRefused();
    void rangeCheck_data();
    void rangeCheck();
    void validateSeesNewValueAndCanRefuse();
    void longStringIsCut();
    void readOnlyFieldRefused();
    void setText_data();
    void setText();
    void displayAndEditTexts();
    void textHandlers();
    void calculatedFieldThroughValueAt();
    void calculatedFieldFollowsEdits();
    void cursorWalk();
    void setRecNoAcrossADroppedInsert();
    void calculationWritesOnlyCalculatedFields();
    void locate_data();
    void locate();
};

namespace {
// Returns the dataset's own field object, not a copy. Its value is that of the current record, so
// what it reads depends on where the cursor is.
Field &f(ClientDataSet &ds, const char *name) {
    return ds.fieldByName(QString::fromLatin1(name));
}
} // namespace

// Covers both ways of being outside an edit: a dataset that has fields but is not open yet, and an
// open one in Browse state.
void TestFieldValues::setterOutsideEditRefused() {
    ClientDataSet ds(QStringLiteral("cdsItens"));
    ds.addFields(fixture::itemFields());
    QVERIFY_THROWS_EXCEPTION(est::Error, f(ds, "NMITEM").setAsString(QStringLiteral("closed")));
    fixture::loadItems(ds, 2);
    try {
        f(ds, "NMITEM").setAsString(QStringLiteral("x"));
        QFAIL("assignment in browse state accepted");
    } catch (const est::Error &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("cdsItens: Conjunto de dados não está em modo de edição ou inserção"));
    }
    // Neither the value nor the change log may show a trace of the refused assignment.
    QCOMPARE(f(ds, "NMITEM").asString(), QStringLiteral("Item 1"));
    QCOMPARE(ds.changeCount(), 0);
}

// An empty error marks an accepted value. The wording depends on which limits exist: a maximum
// alone gives "O valor máximo permitido", both limits give "O intervalo permitido". Messages name
// the field by its label 'Quantidade', not by QTITEM.
void TestFieldValues::rangeCheck_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("error");
    QTest::newRow("inside") << 10.0 << "";
    // The limits are inclusive.
    QTest::newRow("the maximum itself") << 999999999.0 << "";
    QTest::newRow("above")
        << 1000000000.0
        << "1000000000 não é um valor válido para o campo 'Quantidade'. O valor máximo permitido é 999999999";
    QTest::newRow("below the minimum")
        << -1.0
        << "-1 não é um valor válido para o campo 'Quantidade'. O intervalo permitido é de 0 a 999999999";
}

void TestFieldValues::rangeCheck() {
    QFETCH(double, value);
    QFETCH(QString, error);
    ClientDataSet ds;
    QList<est::FieldSpec> specs = fixture::itemFields();
    // Only the negative row gets a minimum, which is what switches the message to the interval
    // form. It has to be set before addFields, while the specs are still being put together.
    if (value < 0)
        specs[2].minValue = 0;
    ds.addFields(specs);
    ds.setData(fixture::itemPacket(1));
    ds.edit();
    Field &qty = f(ds, "QTITEM");
    // Gives the field a known value to fall back on. It is assigned before the handler is
    // attached, so it can't set the flag.
    qty.setAsFloat(7);
    bool validated = false;
    qty.onValidate = [&](Field &) { validated = true; };
    if (error.isEmpty()) {
        qty.setAsFloat(value);
        QCOMPARE(qty.asFloat(), value);
        QVERIFY(validated);
        return;
    }
    try {
        qty.setAsFloat(value);
        QFAIL("out of range accepted");
    } catch (const est::Error &e) {
        QCOMPARE(e.message(), error);
    }
    QCOMPARE(qty.asFloat(), 7.0);
    QVERIFY(!validated); // refused before the validate handler
    // Typed text must pass the same range check. Format 'f' writes 1000000000 in plain digits,
    // where the default would give 1e+09.
    QVERIFY_THROWS_EXCEPTION(est::Error, qty.setText(QString::number(value, 'f', 0)));
    QCOMPARE(qty.asFloat(), 7.0);
}

// The validate handler runs when the new value can already be read from the field, and throwing
// from it brings the old value back. Assigning 5 and then 500 lets it see both, but the field ends
// at 5.
void TestFieldValues::validateSeesNewValueAndCanRefuse() {
    ClientDataSet ds;
    fixture::loadItems(ds, 1);
    Field &qty = f(ds, "QTITEM");
    Field &name = f(ds, "NMITEM");
    QList<double> seen;
    qty.onValidate = [&](Field &field) {
        // Recorded ahead of the limit test, so a refused value shows up in the list too.
        seen << field.asFloat();
        if (field.asFloat() > 100)
            throw est::Abort();
        // A validator may write other fields.
        name.setAsString(QStringLiteral("qty %1").arg(field.asFloat()));
    };
    ds.edit();
    qty.setAsFloat(5);
    QVERIFY_THROWS_EXCEPTION(est::Abort, qty.setAsFloat(500));
    QCOMPARE(seen, (QList<double>{5, 500}));
    QCOMPARE(qty.asFloat(), 5.0);
    // Still the text from the accepted value, because for 500 the handler throws before it reaches
    // the write.
    QCOMPARE(name.asString(), QStringLiteral("qty 5"));
    ds.post();
    // The posted change carries 5 in column 2, so the refused value has not leaked into the delta.
    QCOMPARE(ds.delta().changes.at(0).newValues.at(2).toDouble(), 5.0);
}

// Text beyond the field's size is shortened silently to 4 and 1 characters, unlike a number out of
// range, which raises an error.
void TestFieldValues::longStringIsCut() {
    ClientDataSet ds;
    fixture::loadItems(ds, 1);
    ds.edit();
    f(ds, "CDITEM").setAsString(QStringLiteral("123456"));
    QCOMPARE(f(ds, "CDITEM").asString(), QStringLiteral("1234"));
    f(ds, "IDSTATUS").setAsString(QStringLiteral("DX"));
    QCOMPARE(f(ds, "IDSTATUS").asString(), QStringLiteral("D"));
}

void TestFieldValues::readOnlyFieldRefused() {
    ClientDataSet ds;
    fixture::loadItems(ds, 1);
    f(ds, "NMITEM").setReadOnly(true);
    // With the dataset in Edit state the refusal below can only come from the field's own flag.
    ds.edit();
    QVERIFY_THROWS_EXCEPTION(est::Error, f(ds, "NMITEM").setAsString(QStringLiteral("x")));
    QCOMPARE(f(ds, "NMITEM").asString(), QStringLiteral("Item 1"));
}

// Empty text means different things by kind: a number or date becomes null, while a string keeps
// an empty text that is not null. For refused rows the expected value is not used.
void TestFieldValues::setText_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("expected"); // a null QVariant: the field becomes null
    QTest::newRow("float pt-BR") << "QTITEM"
                                 << "1.234,5" << true << QVariant(1234.5);
    QTest::newRow("float empty is null") << "QTITEM"
                                         << "" << true << QVariant();
    QTest::newRow("float letters") << "QTITEM"
                                   << "abc" << false << QVariant();
    QTest::newRow("date") << "DTITEM"
                          << "18/12/2026" << true << QVariant(QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
    QTest::newRow("date with time") << "DTITEM"
                                    << "18/12/2026 10:30" << true
                                    << QVariant(QDateTime(QDate(2026, 12, 18), QTime(10, 30)));
    // This is what an untouched date mask leaves in the editor: blanks and slashes. It counts as
    // no date rather than as a bad one.
    QTest::newRow("date blank editor") << "DTITEM"
                                       << "  /  /    " << true << QVariant();
    // The text has the right shape but no such day exists. It must be refused, not rolled over
    // into March.
    QTest::newRow("date impossible") << "DTITEM"
                                     << "31/02/2026" << false << QVariant();
    QTest::newRow("string empty stays empty") << "NMITEM"
                                              << "" << true << QVariant(QString(""));
}

void TestFieldValues::setText() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QVariant, expected);
    ClientDataSet ds;
    fixture::loadItems(ds, 1);
    ds.edit();
    Field &fld = ds.fieldByName(field);
    // A refused text must leave the field exactly as it was, so the earlier value is kept for
    // comparison.
    const QVariant before = fld.value();
    if (!accepted) {
        QVERIFY_THROWS_EXCEPTION(est::Error, fld.setText(text));
        QCOMPARE(fld.value(), before);
        return;
    }
    fld.setText(text);
    // Nullness is compared on its own first, so a null field doesn't have to match the type of the
    // null in the table.
    QCOMPARE(fld.isNull(), expected.isNull());
    if (!expected.isNull())
        QCOMPARE(fld.value(), expected);
}

void TestFieldValues::displayAndEditTexts() {
    ClientDataSet ds;
    QList<est::FieldSpec> specs = fixture::itemFields();
    // The mask turns the code 0002 into 00.02 for display. The edit text stays without the point,
    // as the second part of the mask is 0.
    specs[0].editMask = QStringLiteral("99.99;0;_");
    ds.addFields(specs);
    ds.setData(fixture::itemPacket(2));
    ds.next();
    QCOMPARE(f(ds, "QTITEM").displayText(), QStringLiteral("3,000"));
    // The edit text skips the display format, so the user starts from 3 and not from 3,000.
    QCOMPARE(f(ds, "QTITEM").editText(), QStringLiteral("3"));
    QCOMPARE(f(ds, "CDITEM").displayText(), QStringLiteral("00.02"));
    QCOMPARE(f(ds, "CDITEM").editText(), QStringLiteral("0002"));
    // A time of midnight is left out of the text. With any other time, as further down, hours,
    // minutes and seconds are shown.
    QCOMPARE(f(ds, "DTITEM").displayText(), QStringLiteral("02/01/2026"));
    // Reads the text of another row while the cursor stays on row 1, which the next check
    // confirms.
    QCOMPARE(ds.displayTextAt(0, 2), QStringLiteral("1,500"));
    QCOMPARE(ds.recNo(), 1);
    ds.edit();
    f(ds, "DTITEM").setAsDateTime(QDateTime(QDate(2026, 5, 4), QTime(8, 5, 3)));
    QCOMPARE(f(ds, "DTITEM").displayText(), QStringLiteral("04/05/2026 08:05:03"));
    f(ds, "QTITEM").clear();
    // A null number shows as nothing rather than 0,000, though asFloat still returns zero for it.
    QCOMPARE(f(ds, "QTITEM").displayText(), QString());
    QCOMPARE(f(ds, "QTITEM").asFloat(), 0.0);
}

void TestFieldValues::textHandlers() {
    ClientDataSet ds;
    fixture::loadItems(ds, 2);
    Field &status = f(ds, "IDSTATUS");
    // One handler serves both texts, and the flag tells them apart: a readable word for display,
    // the raw code for editing.
    status.onGetText = [](Field &fld, QString &text, bool display) {
        if (display)
            text =
                fld.asString() == QLatin1String("D") ? QStringLiteral("Excluído") : QStringLiteral("Ativo");
        else
            text = fld.asString();
    };
    // Runs in place of the normal text conversion: "deleted" is reduced to "D". It stores through
    // setAsString, since calling setText here would lead back into this handler.
    status.onSetText = [](Field &fld, const QString &text) { fld.setAsString(text.left(1).toUpper()); };
    QCOMPARE(status.displayText(), QStringLiteral("Ativo"));
    ds.edit();
    status.setText(QStringLiteral("deleted"));
    QCOMPARE(status.asString(), QStringLiteral("D"));
    QCOMPARE(status.displayText(), QStringLiteral("Excluído"));
    QCOMPARE(status.editText(), QStringLiteral("D"));
    ds.post();
    // The grid reads another row's text through the same handler.
    QCOMPARE(ds.displayTextAt(0, status.index()), QStringLiteral("Excluído"));
    // The second row has no status, and whatever is not "D" reads as active.
    QCOMPARE(ds.displayTextAt(1, status.index()), QStringLiteral("Ativo"));
}

// A list dataset with a calculated "date - description" field.
static void addDescCalc(ClientDataSet &ds, int *calls = nullptr) {
    QList<est::FieldSpec> specs = fixture::itemFields();
    est::FieldSpec desc = fixture::spec(QStringLiteral("DTDESC"), est::FieldKind::String, 150);
    desc.calculated = true;
    desc.visible = false;
    specs.append(desc);
    ds.addFields(specs);
    ds.onCalcFields = [calls](ClientDataSet &d) {
        if (calls)
            ++*calls;
        // The dataset has a state of its own while the handler runs, and that state is what
        // permits writing to calculated fields.
        QCOMPARE(d.state(), est::DataSetState::CalcFields);
        // Fields read here belong to the row being calculated, which need not be the one under the
        // cursor.
        const QDateTime dt = d.fieldByName(QStringLiteral("DTITEM")).asDateTime();
        const QString date = dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                                      : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        d.fieldByName(QStringLiteral("DTDESC"))
            .setAsString(date + QStringLiteral(" - ") + d.fieldByName(QStringLiteral("NMITEM")).asString());
    };
}

// Asking for a value of row 2 calculates it from that row's data, while cursor and state look
// untouched to the caller.
void TestFieldValues::calculatedFieldThroughValueAt() {
    ClientDataSet ds;
    int calls = 0;
    addDescCalc(ds, &calls);
    ds.setData(fixture::itemPacket(3));
    const int desc = f(ds, "DTDESC").index();
    QCOMPARE(f(ds, "DTDESC").asString(), QStringLiteral("01/01/2026 - Item 1"));
    QCOMPARE(ds.valueAt(2, desc).toString(), QStringLiteral("03/01/2026 - Item 3"));
    QCOMPARE(ds.recNo(), 0);
    QCOMPARE(ds.state(), est::DataSetState::Browse);
    // At least one calculation for the current row and one for row 2. The exact number is left
    // open, so the dataset may recalculate more often.
    QVERIFY(calls >= 2);
    // An empty description still ends with the separator.
    ds.last();
    ds.edit();
    f(ds, "NMITEM").setAsString(QString());
    f(ds, "DTITEM").setAsDateTime(QDateTime(QDate(2026, 3, 1), QTime(14, 0)));
    ds.post();
    // After the post both ways of reading must give the new text, so no earlier result may linger.
    // The time now appears because it isn't midnight.
    QCOMPARE(ds.valueAt(2, desc).toString(), QStringLiteral("01/03/2026 14:00:00 - "));
    QCOMPARE(f(ds, "DTDESC").asString(), QStringLiteral("01/03/2026 14:00:00 - "));
    // Calculated values are not stored: neither data nor delta carry them.
    QCOMPARE(ds.data().indexOf(QStringLiteral("DTDESC")), -1);
    // The four fields that came with the packet. IDSTATUS stays out as well as DTDESC.
    QCOMPARE(ds.data().fields.size(), 4);
    // And they cannot be written outside the calculation.
    QVERIFY_THROWS_EXCEPTION(est::Error, f(ds, "DTDESC").setAsString(QStringLiteral("x")));
}

// The calculated text must follow a value as soon as it is assigned, before any post, and go back
// when the edit is cancelled.
void TestFieldValues::calculatedFieldFollowsEdits() {
    ClientDataSet ds;
    addDescCalc(ds);
    ds.setData(fixture::itemPacket(2));
    ds.edit();
    f(ds, "NMITEM").setAsString(QStringLiteral("Novo"));
    QCOMPARE(f(ds, "DTDESC").asString(), QStringLiteral("01/01/2026 - Novo"));
    // For the row being edited, valueAt has to look at the pending values rather than the stored
    // ones.
    QCOMPARE(ds.valueAt(0, f(ds, "DTDESC").index()).toString(), QStringLiteral("01/01/2026 - Novo"));
    ds.cancel();
    QCOMPARE(f(ds, "DTDESC").asString(), QStringLiteral("01/01/2026 - Item 1"));
}

// Follows the cursor through an empty set, a full pass, both ends and an insert, checking position
// and end flags together.
void TestFieldValues::cursorWalk() {
    ClientDataSet ds;
    ds.addFields(fixture::itemFields());
    ds.createDataSet();
    QVERIFY(ds.bof() && ds.eof() && ds.isEmpty());
    // With no rows there is no current record, and its number is -1.
    QCOMPARE(ds.recNo(), -1);
    fixture::loadItems(ds, 3);
    QVERIFY(ds.bof() && !ds.eof());
    QStringList codes;
    for (ds.first(); !ds.eof(); ds.next())
        codes << f(ds, "CDITEM").asString();
    QCOMPARE(codes, (QStringList{"0001", "0002", "0003"}));
    // The step that sets eof doesn't move off the data, so the last row stays current once the
    // loop ends.
    QCOMPARE(ds.recNo(), 2);
    ds.prior();
    // Going back from the end clears eof and lands on the middle row of three, where neither flag
    // holds.
    QVERIFY(!ds.bof() && !ds.eof());
    ds.first();
    // At the first row there is nowhere to go: the position stays 0 and bof is set.
    ds.prior();
    QVERIFY(ds.bof());
    QCOMPARE(ds.recNo(), 0);
    ds.setRecNo(2);
    QCOMPARE(f(ds, "CDITEM").asString(), QStringLiteral("0003"));
    // A new row sits before the current one and counts while being built.
    ds.insert();
    // The new row takes position 2 and pushes 0003 to position 3, so the count is 4 before
    // anything is posted.
    QCOMPARE(ds.recNo(), 2);
    QCOMPARE(ds.recordCount(), 4);
    // Writing a value is what makes the row worth keeping. Moving away then posts it, whereas an
    // untouched insert is dropped.
    f(ds, "CDITEM").setAsString(QStringLiteral("0099"));
    QCOMPARE(ds.valueAt(2, 0).toString(), QStringLiteral("0099"));
    QCOMPARE(ds.valueAt(3, 0).toString(), QStringLiteral("0003"));
    ds.first(); // posts it
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(ds.valueAt(2, 0).toString(), QStringLiteral("0099"));
    QCOMPARE(ds.updateStatusAt(2), est::UpdateStatus::Inserted);
}

// A row number refers to the rows as shown at the time of the call. The empty insert at 1 pushes
// 0003 from 2 to 3; going to 3 drops the insert, and the cursor must end on 0003, now back at 2,
// instead of on 0004.
void TestFieldValues::setRecNoAcrossADroppedInsert() {
    ClientDataSet ds;
    fixture::loadItems(ds, 4);
    ds.next();
    ds.insert(); // untouched, shown as row 1
    QCOMPARE(ds.valueAt(3, 0).toString(), QStringLiteral("0003"));
    ds.setRecNo(3); // the row shown there, though dropping the insert shifts it up
    QCOMPARE(ds.state(), est::DataSetState::Browse);
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(f(ds, "CDITEM").asString(), QStringLiteral("0003"));
    QCOMPARE(ds.recNo(), 2);
}

// The handler tries to write a stored field and must be refused, even though the dataset is in the
// middle of a calculation.
void TestFieldValues::calculationWritesOnlyCalculatedFields() {
    ClientDataSet ds;
    QList<est::FieldSpec> specs = fixture::itemFields();
    est::FieldSpec calc = fixture::spec(QStringLiteral("TOTAL"), est::FieldKind::Float);
    calc.calculated = true;
    specs.append(calc);
    ds.addFields(specs);
    bool refused = false;
    ds.onCalcFields = [&](ClientDataSet &d) {
        // Caught inside the handler, so the calculation carries on and TOTAL still gets its value.
        try {
            d.fieldByName(QStringLiteral("QTITEM")).setAsFloat(1);
        } catch (const est::Error &) {
            refused = true;
        }
        d.fieldByName(QStringLiteral("TOTAL"))
            .setAsFloat(d.fieldByName(QStringLiteral("QTITEM")).asFloat() * 2);
    };
    ds.setData(fixture::itemPacket(2));
    // No field has been read so far, so the load alone must already have run the calculation.
    QVERIFY(refused);
    // Had the write of 1 gone through, the total would be 2. The stored 1.5 gives 3, and the
    // second row's 3 gives 6.
    QCOMPARE(f(ds, "QTITEM").asFloat(), 1.5);
    QCOMPARE(f(ds, "TOTAL").asFloat(), 3.0);
    QCOMPARE(ds.valueAt(1, f(ds, "TOTAL").index()).toDouble(), 6.0);
    // Filling calculated fields is not a change by the user and must not enter the log.
    QCOMPARE(ds.changeCount(), 0);
}

// The rows refer to the packet built in the test: three renamed items and a null quantity in row
// 3. Several keys are joined by semicolons, with their values in the same order.
void TestFieldValues::locate_data() {
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<int>("row"); // -1: not found
    QTest::newRow("exact") << "NMITEM" << QVariantList{"Ação Ferro"} << false << false << 2;
    QTest::newRow("exact, other case") << "NMITEM" << QVariantList{"ação ferro"} << false << false << -1;
    // Ignoring case has to work for Ç and à too, not just for plain letters.
    QTest::newRow("case-insensitive accents") << "NMITEM" << QVariantList{"AÇÃO FERRO"} << true << false << 2;
    QTest::newRow("case-insensitive ascii")
        << "NMITEM" << QVariantList{"PARAFUSO SEXTAVADO"} << true << false << 0;
    // Ignoring case doesn't imply partial matching: a key that is merely the start of the text
    // finds nothing.
    QTest::newRow("ascii key, longer row") << "NMITEM" << QVariantList{"parafuso"} << true << false << -1;
    QTest::newRow("partial") << "NMITEM" << QVariantList{"Para"} << false << true << 0;
    QTest::newRow("partial case-insensitive") << "NMITEM" << QVariantList{"porca"} << true << true << 1;
    QTest::newRow("partial is not a full match") << "NMITEM" << QVariantList{"Para"} << false << false << -1;
    // Both keys have to match in the same row; 4.5 is the quantity of the third item.
    QTest::newRow("two keys") << "CDITEM;QTITEM" << QVariantList{"0003", 4.5} << false << false << 2;
    QTest::newRow("two keys, one wrong")
        << "CDITEM;QTITEM" << QVariantList{"0003", 4.0} << false << false << -1;
    // The key is converted to the field's kind before comparing, so the text "3" finds the
    // quantity 3.0.
    QTest::newRow("float key given as text") << "QTITEM" << QVariantList{"3"} << false << false << 1;
    QTest::newRow("date key") << "DTITEM" << QVariantList{QDateTime(QDate(2026, 1, 2), QTime(0, 0))} << false
                              << false << 1;
    // A null key is a valid search and finds the row whose quantity is null.
    QTest::newRow("null key") << "QTITEM" << QVariantList{QVariant()} << false << false << 3;
    // A key that can't be converted means "not found" rather than an error.
    QTest::newRow("key the field cannot hold") << "QTITEM" << QVariantList{"abc"} << false << false << -1;
}

void TestFieldValues::locate() {
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(bool, caseInsensitive);
    QFETCH(bool, partial);
    QFETCH(int, row);
    ClientDataSet ds;
    est::Packet p = fixture::itemPacket(4);
    p.rows[0][1] = QStringLiteral("Parafuso sextavado");
    p.rows[1][1] = QStringLiteral("Porca");
    p.rows[2][1] = QStringLiteral("Ação Ferro");
    p.rows[3][2] = QVariant();
    fixture::loadItems(ds, 0);
    ds.setData(p);
    // The search starts with the cursor on row 1. Since some keys must be found in row 0, locate
    // has to look through the rows above the cursor as well.
    ds.next();
    const int before = ds.recNo();
    const bool found = ds.locate(fields, values, {caseInsensitive, partial});
    QCOMPARE(found, row >= 0);
    // A failed search must leave the cursor where it was.
    QCOMPARE(ds.recNo(), row >= 0 ? row : before);
}

QTEST_GUILESS_MAIN(TestFieldValues)
#include "tst_field_values.moc"
