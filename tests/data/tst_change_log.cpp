// The change log: net change per row, the delta, merge, cancel, revert and
// the deleted-rows view.
#include "dataset_fixture.h"

#include <QTest>

using est::ClientDataSet;
using est::DeltaChange;
using Op = std::function<void(ClientDataSet &)>;
// Each data row carries its edits as a function inside a QVariant, which needs the type declared
// to Qt.
Q_DECLARE_METATYPE(Op)

namespace {
est::Field &f(ClientDataSet &ds, const char *name) {
    return ds.fieldByName(QString::fromLatin1(name));
}

void setName(ClientDataSet &ds, const QString &name) {
    f(ds, "NMITEM").setAsString(name);
}

void editName(ClientDataSet &ds, const QString &name) {
    ds.edit();
    setName(ds, name);
    ds.post();
}

// The new row stays current after the post, so an editName or deleteRecord that follows acts on
// it.
void appendItem(ClientDataSet &ds, const QString &code, const QString &name) {
    ds.append();
    f(ds, "CDITEM").setAsString(code);
    setName(ds, name);
    ds.post();
}

// "insert:0099:Novo" / "update:0002:Item 2>Outro" / "delete:0003:Item 3", by code and name.
QStringList describe(const est::Delta &d) {
    // Reads values by position: 0 is CDITEM and 1 is NMITEM, in the order of itemFields. An update
    // shows the old code, the one that identifies the row on the other side.
    QStringList out;
    for (const DeltaChange &c : d.changes) {
        switch (c.op) {
        case DeltaChange::Op::Insert:
            out << QStringLiteral("insert:%1:%2").arg(c.newValues[0].toString(), c.newValues[1].toString());
            break;
        case DeltaChange::Op::Update:
            out << QStringLiteral("update:%1:%2>%3")
                       .arg(c.oldValues[0].toString(), c.oldValues[1].toString(), c.newValues[1].toString());
            break;
        case DeltaChange::Op::Delete:
            out << QStringLiteral("delete:%1:%2").arg(c.oldValues[0].toString(), c.oldValues[1].toString());
            break;
        }
    }
    return out;
}

// Reads through valueAt on a const dataset, so the cursor doesn't move and a pending edit is
// neither posted nor cancelled by the check.
QStringList names(const ClientDataSet &ds) {
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.valueAt(r, 1).toString();
    return out;
}
} // namespace

// Each test loads fixture rows first; these are the base that later changes are measured against.
class TestChangeLog : public QObject {
    Q_OBJECT
private slots:
    void netChange_data();
    void netChange();
    void deltaCarriesWholeRows();
    void mergeMakesCurrentTheBase();
    void cancelUpdatesRestoresTheBase();
    void revertRecord_data();
    void revertRecord();
    void deletedRowsCanBeWalkedAndReverted();
    void emptyDataSetDropsEverything();
};

// Every case starts on row 0001 of three and gives the delta expected once all its steps are done.
void TestChangeLog::netChange_data() {
    QTest::addColumn<Op>("changes");
    QTest::addColumn<QStringList>("delta");
    QTest::newRow("nothing") << Op([](ClientDataSet &) {}) << QStringList{};
    QTest::newRow("edit") << Op([](ClientDataSet &ds) { editName(ds, "Outro"); })
                          << QStringList{"update:0001:Item 1>Outro"};
    // The delta pairs the first old value with the last new one; the step through A leaves no
    // trace.
    QTest::newRow("edit twice keeps the original old values") << Op([](ClientDataSet &ds) {
        editName(ds, "A");
        editName(ds, "B");
    }) << QStringList{"update:0001:Item 1>B"};
    // A row counts as changed by comparing it with the base, not by having been posted.
    QTest::newRow("edit back to the original is no change") << Op([](ClientDataSet &ds) {
        editName(ds, "A");
        editName(ds, "Item 1");
    }) << QStringList{};
    QTest::newRow("edit posted unchanged is no change")
        << Op([](ClientDataSet &ds) { editName(ds, "Item 1"); }) << QStringList{};
    QTest::newRow("insert") << Op([](ClientDataSet &ds) { appendItem(ds, "0099", "Novo"); })
                            << QStringList{"insert:0099:Novo"};
    QTest::newRow("insert then edit is one insert") << Op([](ClientDataSet &ds) {
        appendItem(ds, "0099", "Novo");
        editName(ds, "Mudado");
    }) << QStringList{"insert:0099:Mudado"};
    // The base never had this row, so there is nothing to delete and the insert itself disappears
    // from the log.
    QTest::newRow("insert then delete is nothing") << Op([](ClientDataSet &ds) {
        appendItem(ds, "0099", "Novo");
        ds.deleteRecord();
    }) << QStringList{};
    QTest::newRow("delete") << Op([](ClientDataSet &ds) {
        ds.last();
        ds.deleteRecord();
    }) << QStringList{"delete:0003:Item 3"};
    // The delete has to carry the loaded values, "Item 1" and not "A", because the edit was never
    // sent.
    QTest::newRow("edit then delete deletes the original") << Op([](ClientDataSet &ds) {
        editName(ds, "A");
        ds.deleteRecord();
    }) << QStringList{"delete:0001:Item 1"};
    QTest::newRow("cancelled edit is no change") << Op([](ClientDataSet &ds) {
        ds.edit();
        setName(ds, "A");
        ds.cancel();
    }) << QStringList{};
    QTest::newRow("cancelled insert is no change") << Op([](ClientDataSet &ds) {
        ds.append();
        f(ds, "CDITEM").setAsString(QStringLiteral("9"));
        ds.cancel();
    }) << QStringList{};
    // Row 0003 changes first, then 0001 is deleted and a new row takes its code. From the new row,
    // last and prior lead back to 0003, whose second edit updates its entry but keeps it in first
    // place. The reused code stays a delete and an insert and isn't joined into one update.
    QTest::newRow("in the order rows first changed") << Op([](ClientDataSet &ds) {
        ds.last();
        editName(ds, "C");
        ds.first();
        ds.deleteRecord();
        appendItem(ds, "0001", "De novo");
        ds.last();
        ds.prior();
        editName(ds, "C2");
    }) << QStringList{"update:0003:Item 3>C2", "delete:0001:Item 1", "insert:0001:De novo"};
}

void TestChangeLog::netChange() {
    QFETCH(Op, changes);
    QFETCH(QStringList, delta);
    ClientDataSet ds(QStringLiteral("cdsItens"));
    fixture::loadItems(ds, 3);
    changes(ds);
    QCOMPARE(describe(ds.delta()), delta);
    // The two counts agree because these cases change fields that the delta carries.
    QCOMPARE(ds.changeCount(), delta.size());
}

void TestChangeLog::deltaCarriesWholeRows() {
    ClientDataSet ds;
    fixture::loadItems(ds, 2);
    // Only QTITEM and IDSTATUS are written, yet the update below is expected with every delta
    // column on both sides, the unchanged ones included.
    ds.edit();
    f(ds, "QTITEM").setAsFloat(0.1);
    f(ds, "IDSTATUS").setAsString(QStringLiteral("D")); // kept out of the delta
    ds.post();
    const est::Delta d = ds.delta();
    QStringList fieldNames;
    for (const est::PacketField &pf : d.fields)
        fieldNames << pf.name;
    QCOMPARE(fieldNames, (QStringList{"CDITEM", "NMITEM", "QTITEM", "DTITEM"}));
    QCOMPARE(d.fields.at(0).size, 4);
    QCOMPARE(d.changes.size(), 1);
    const DeltaChange &c = d.changes.at(0);
    QCOMPARE(c.op, DeltaChange::Op::Update);
    QCOMPARE(c.oldValues, (est::Row{QStringLiteral("0001"), QStringLiteral("Item 1"), 1.5,
                                    QDateTime(QDate(2026, 1, 1), QTime(0, 0))}));
    QCOMPARE(c.newValues, (est::Row{QStringLiteral("0001"), QStringLiteral("Item 1"), 0.1,
                                    QDateTime(QDate(2026, 1, 1), QTime(0, 0))}));
    // Posting doesn't move the base: the old value is still the loaded 1.5 until a merge.
    QCOMPARE(f(ds, "QTITEM").oldValue().toDouble(), 1.5);
    // A change only in a field kept out of the delta still counts for the row.
    ds.next();
    ds.edit();
    f(ds, "IDSTATUS").setAsString(QStringLiteral("D"));
    ds.post();
    // Counts row 0001 from the first edit and row 0002, where IDSTATUS alone differs.
    QCOMPARE(ds.changeCount(), 2);
}

void TestChangeLog::mergeMakesCurrentTheBase() {
    ClientDataSet ds;
    fixture::loadItems(ds, 3);
    // One update, one delete and one insert are pending at the merge, so each kind of change is
    // covered.
    editName(ds, "Editado");
    ds.last();
    ds.deleteRecord();
    appendItem(ds, "0099", "Novo");
    ds.mergeChangeLog();
    QCOMPARE(ds.changeCount(), 0);
    QVERIFY(ds.delta().isEmpty());
    QCOMPARE(names(ds), (QStringList{"Editado", "Item 2", "Novo"}));
    // The cursor is still on the appended row, which now has its own current text as old value.
    QCOMPARE(f(ds, "NMITEM").oldValue().toString(), QStringLiteral("Novo"));
    QCOMPARE(ds.updateStatusAt(2), est::UpdateStatus::Unmodified);
    // The merged delete is final: the row isn't merely hidden but no longer in the deleted view.
    ds.setStatusFilter(est::StatusFilter::DeletedOnly);
    QCOMPARE(ds.recordCount(), 0);
    ds.setStatusFilter(est::StatusFilter::Normal);
    // Later edits compare with the merged content.
    ds.first();
    editName(ds, "De novo");
    QCOMPARE(describe(ds.delta()), QStringList{"update:0001:Editado>De novo"});
}

void TestChangeLog::cancelUpdatesRestoresTheBase() {
    ClientDataSet ds;
    fixture::loadItems(ds, 3);
    ds.next();
    editName(ds, "Editado");
    ds.first();
    ds.deleteRecord();
    appendItem(ds, "0099", "Novo");
    // This insert is still open when cancelUpdates runs, so the pending record has to be dropped
    // together with the posted changes and the dataset has to return to Browse.
    ds.insert();
    setName(ds, "pending");
    ds.cancelUpdates();
    QCOMPARE(ds.state(), est::DataSetState::Browse);
    QCOMPARE(ds.changeCount(), 0);
    QCOMPARE(names(ds), (QStringList{"Item 1", "Item 2", "Item 3"}));
}

void TestChangeLog::revertRecord_data() {
    QTest::addColumn<Op>("change");
    QTest::addColumn<QStringList>("namesAfter");
    QTest::newRow("edited row") << Op([](ClientDataSet &ds) { editName(ds, "X"); })
                                << QStringList{"Item 1", "Item 2"};
    QTest::newRow("inserted row") << Op([](ClientDataSet &ds) { appendItem(ds, "0099", "Novo"); })
                                  << QStringList{"Item 1", "Item 2"};
    // Two layers are undone at once: the pending Y and the posted X. The row goes back to "Item
    // 1", not to X.
    QTest::newRow("row being edited") << Op([](ClientDataSet &ds) {
        editName(ds, "X");
        ds.edit();
        setName(ds, "Y");
    }) << QStringList{"Item 1", "Item 2"};
}

void TestChangeLog::revertRecord() {
    QFETCH(Op, change);
    QFETCH(QStringList, namesAfter);
    ClientDataSet ds;
    fixture::loadItems(ds, 2);
    ds.next();
    editName(ds, "Outro"); // a change elsewhere stays
    ds.first();
    change(ds);
    ds.revertRecord();
    QCOMPARE(ds.state(), est::DataSetState::Browse);
    // The data rows list the second name as loaded, while row 0002 was changed above. For the
    // edited row the expected names become "Item 1", "Outro", and the single change left is that
    // of 0002.
    namesAfter[1] = QStringLiteral("Outro");
    QCOMPARE(names(ds), namesAfter);
    QCOMPARE(ds.changeCount(), 1);
}

void TestChangeLog::deletedRowsCanBeWalkedAndReverted() {
    ClientDataSet ds;
    fixture::loadItems(ds, 4);
    ds.next();
    editName(ds, "Mudado");
    ds.deleteRecord(); // row 0002, edited first
    ds.last();
    ds.deleteRecord(); // row 0004
    QCOMPARE(ds.recordCount(), 2);

    ds.setStatusFilter(est::StatusFilter::DeletedOnly);
    QCOMPARE(ds.recordCount(), 2);
    QStringList seen;
    for (ds.first(); !ds.eof(); ds.next())
        seen << f(ds, "CDITEM").asString() + QLatin1Char(':') + f(ds, "NMITEM").asString();
    // The view shows rows as they were loaded, in their old order: 0002 reads "Item 2", though it
    // said "Mudado" when it was deleted.
    QCOMPARE(seen, (QStringList{"0002:Item 2", "0004:Item 4"}));
    QCOMPARE(ds.updateStatus(), est::UpdateStatus::Deleted);
    // A deleted row can be read or reverted in this view, but not edited.
    QVERIFY_THROWS_EXCEPTION(est::Error, ds.edit());

    ds.first();
    ds.revertRecord();
    // The reverted row leaves the view at once, so one of the two remains.
    QCOMPARE(ds.recordCount(), 1);
    ds.setStatusFilter(est::StatusFilter::Normal);
    // Back at its place, as it was loaded.
    QCOMPARE(names(ds), (QStringList{"Item 1", "Item 2", "Item 3"}));
    // The revert took back the deletion and the edit before it; otherwise an update of 0002 would
    // be listed here too.
    QCOMPARE(describe(ds.delta()), QStringList{"delete:0004:Item 4"});
}

void TestChangeLog::emptyDataSetDropsEverything() {
    ClientDataSet ds;
    fixture::loadItems(ds, 3);
    editName(ds, "X");
    // Emptying isn't the same as deleting each row: nothing is logged, and the pending edit goes
    // as well. The dataset stays open, so the code 0001 can be used again as a plain insert.
    ds.emptyDataSet();
    QVERIFY(ds.active());
    QVERIFY(ds.isEmpty());
    QCOMPARE(ds.changeCount(), 0);
    appendItem(ds, "0001", "Novo");
    QCOMPARE(describe(ds.delta()), QStringList{"insert:0001:Novo"});
}

// The tests need no window system. The moc output is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestChangeLog)
#include "tst_change_log.moc"
