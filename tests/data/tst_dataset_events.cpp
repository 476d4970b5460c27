// Dataset events: their order, and what a throwing handler leaves behind.
#include "dataset_fixture.h"

#include <QSignalSpy>
#include <QTest>

using est::ClientDataSet;
using est::DataSetState;
using Op = std::function<void(ClientDataSet &)>;
// Lets a std::function travel in a QTest data column and come back through QFETCH. The macro has
// to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Op)

namespace {
// Writes to the current row, so callers first bring the dataset into edit or insert, or call it
// from the new-record handler.
void setName(ClientDataSet &ds, const char *name) {
    ds.fieldByName(QStringLiteral("NMITEM")).setAsString(QString::fromLatin1(name));
}
} // namespace

// Qt Test runs each private slot as a test and feeds a slot with the rows of its _data twin. A
// fresh dataset is built inside each test, so none depends on the order in which they run.
class TestDatasetEvents : public QObject {
    Q_OBJECT
private slots:
    void eventOrder_data();
    void eventOrder();
    void beforeEventThrowUndoes_data();
    void beforeEventThrowUndoes();
    void requiredCheckFollowsBeforePost();
    void newRecordDefaultsLeaveRowUntouched();
    void afterEventThrowKeepsOperation();
    void dataSourceSignals();
    void disabledControlsRefreshOnce();
    void sourceAndDatasetMayGoInAnyOrder();
    void updateRecordLetsControlsWriteBeforePost();
};

// Each row holds a preparation, the operation under test and the exact events that operation may
// fire. The column names must match the QFETCH names in eventOrder.
void TestDatasetEvents::eventOrder_data() {
    QTest::addColumn<Op>("setup");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QStringList>("expected");
    // For rows that start as loaded: open, in browse and on the first of three items.
    const Op none = [](ClientDataSet &) {};
    // Leaves an edit open with a real change in it. Several rows depend on that, because a changed
    // record and an untouched one are treated differently when the cursor moves.
    const Op editName = [](ClientDataSet &ds) {
        ds.edit();
        setName(ds, "x");
    };

    // Opening ends with afterScroll but has no beforeScroll, as there is no earlier row to leave.
    QTest::newRow("create") << Op([](ClientDataSet &ds) { ds.close(); })
                            << Op([](ClientDataSet &ds) { ds.createDataSet(); })
                            << QStringList{"beforeOpen", "afterOpen", "afterScroll"};
    // New data on an open dataset is a full close and open, so close handlers run before the old
    // rows go.
    QTest::newRow("setData on an open dataset")
        << none << Op([](ClientDataSet &ds) { ds.setData(fixture::itemPacket(2)); })
        << QStringList{"beforeClose", "afterClose", "beforeOpen", "afterOpen", "afterScroll"};
    // onNewRecord comes before afterInsert, so defaults are already in the row when afterInsert
    // handlers see it.
    QTest::newRow("insert") << none << Op([](ClientDataSet &ds) {
        ds.insert();
    }) << QStringList{"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll"};
    QTest::newRow("append") << none << Op([](ClientDataSet &ds) {
        ds.append();
    }) << QStringList{"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll"};
    QTest::newRow("edit") << none << Op([](ClientDataSet &ds) { ds.edit(); })
                          << QStringList{"beforeEdit", "afterEdit"};
    // A second edit is silent, so code may call edit() without testing the state first.
    QTest::newRow("edit while editing") << Op([](ClientDataSet &ds) { ds.edit(); })
                                        << Op([](ClientDataSet &ds) { ds.edit(); }) << QStringList{};
    QTest::newRow("post") << editName << Op([](ClientDataSet &ds) { ds.post(); })
                          << QStringList{"beforePost", "afterPost"};
    // With nothing pending, post does nothing and fires nothing.
    QTest::newRow("post in browse") << none << Op([](ClientDataSet &ds) { ds.post(); }) << QStringList{};
    // Cancelling an edit stays on the same row, hence no scroll events. Cancelling an insert,
    // next, removes the new row and moves to another, so the scroll pair is woven into the cancel
    // pair.
    QTest::newRow("cancel edit") << editName << Op([](ClientDataSet &ds) { ds.cancel(); })
                                 << QStringList{"beforeCancel", "afterCancel"};
    QTest::newRow("cancel insert") << Op([](ClientDataSet &ds) { ds.insert(); }) << Op([](ClientDataSet &ds) {
        ds.cancel();
    }) << QStringList{"beforeCancel", "beforeScroll", "afterCancel", "afterScroll"};
    QTest::newRow("delete") << none << Op([](ClientDataSet &ds) { ds.deleteRecord(); })
                            << QStringList{"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"};
    // A row that was never posted is not deleted but cancelled, so beforeDelete handlers, such as
    // a confirmation question, do not run for it.
    QTest::newRow("delete while inserting cancels")
        << Op([](ClientDataSet &ds) { ds.insert(); }) << Op([](ClientDataSet &ds) { ds.deleteRecord(); })
        << QStringList{"beforeCancel", "beforeScroll", "afterCancel", "afterScroll"};
    QTest::newRow("next") << none << Op([](ClientDataSet &ds) { ds.next(); })
                          << QStringList{"beforeScroll", "afterScroll"};
    // No row is left to move to, so no scroll is announced, even though the call can still set
    // eof.
    QTest::newRow("next on the last row") << Op([](ClientDataSet &ds) { ds.last(); })
                                          << Op([](ClientDataSet &ds) { ds.next(); }) << QStringList{};
    QTest::newRow("first on the first row")
        << none << Op([](ClientDataSet &ds) { ds.first(); }) << QStringList{};
    // The pending record is posted completely before the move begins, so beforeScroll handlers
    // already find the dataset saved.
    QTest::newRow("next posts a changed record")
        << editName << Op([](ClientDataSet &ds) { ds.next(); })
        << QStringList{"beforePost", "afterPost", "beforeScroll", "afterScroll"};
    // An edit without changes is cancelled instead of posted, so merely passing through a row in
    // edit state never fires beforePost.
    QTest::newRow("next leaves an untouched edit")
        << Op([](ClientDataSet &ds) { ds.edit(); }) << Op([](ClientDataSet &ds) { ds.next(); })
        << QStringList{"beforeCancel", "afterCancel", "beforeScroll", "afterScroll"};
    // Two moves in one call: the first four events are the cancel of the new row, the last two are
    // next() leaving the row the cancel returned to.
    QTest::newRow("next drops an untouched insert")
        << Op([](ClientDataSet &ds) { ds.insert(); }) << Op([](ClientDataSet &ds) { ds.next(); })
        << QStringList{"beforeCancel", "beforeScroll", "afterCancel",
                       "afterScroll",  "beforeScroll", "afterScroll"};
    // With no row to edit, edit() turns into an insert and fires the insert events; beforeEdit
    // does not appear.
    QTest::newRow("edit on an empty dataset inserts")
        << Op([](ClientDataSet &ds) { ds.emptyDataSet(); }) << Op([](ClientDataSet &ds) { ds.edit(); })
        << QStringList{"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll"};
    QTest::newRow("locate another row") << none << Op([](ClientDataSet &ds) {
        // A failing QVERIFY returns only from this lambda. The failure is still recorded, and
        // eventOrder goes on to compare the log.
        QVERIFY(ds.locate(QStringLiteral("CDITEM"), QStringLiteral("0003")));
    }) << QStringList{"beforeScroll", "afterScroll"};
    // The search succeeds but the cursor stays where it is, so no scroll events fire.
    QTest::newRow("locate the current row") << none << Op([](ClientDataSet &ds) {
        QVERIFY(ds.locate(QStringLiteral("CDITEM"), QStringLiteral("0001")));
    }) << QStringList{};
    QTest::newRow("close") << none << Op([](ClientDataSet &ds) { ds.close(); })
                           << QStringList{"beforeClose", "afterClose"};
}

// The log is attached after the items are loaded and cleared after setup, so it holds only what op
// fired. The lists are compared whole: an extra, missing or swapped event fails the row.
void TestDatasetEvents::eventOrder() {
    QFETCH(Op, setup);
    QFETCH(Op, op);
    QFETCH(QStringList, expected);
    ClientDataSet ds(QStringLiteral("cdsItens"));
    fixture::loadItems(ds, 3);
    fixture::EventLog log;
    log.attach(ds);
    setup(ds);
    log.events.clear();
    op(ds);
    QCOMPARE(log.events, expected);
}

// The event column names the handler that will throw, and op is a call that reaches it. One event
// appears with several operations because each has its own steps to take back.
void TestDatasetEvents::beforeEventThrowUndoes_data() {
    QTest::addColumn<QString>("event");
    QTest::addColumn<Op>("setup");
    QTest::addColumn<Op>("op");
    const Op none = [](ClientDataSet &) {};
    const Op editName = [](ClientDataSet &ds) {
        ds.edit();
        setName(ds, "changed");
    };
    QTest::newRow("beforeInsert") << "beforeInsert" << none << Op([](ClientDataSet &ds) { ds.insert(); });
    // beforeScroll is the second event of an insert, so the throw comes when the operation has
    // already begun and passed beforeInsert.
    QTest::newRow("beforeScroll of insert")
        << "beforeScroll" << none << Op([](ClientDataSet &ds) { ds.append(); });
    QTest::newRow("onNewRecord") << "onNewRecord" << none << Op([](ClientDataSet &ds) { ds.insert(); });
    QTest::newRow("beforeEdit") << "beforeEdit" << none << Op([](ClientDataSet &ds) { ds.edit(); });
    QTest::newRow("beforePost") << "beforePost" << editName << Op([](ClientDataSet &ds) { ds.post(); });
    // The post inside next() fails, so the move must not happen either: the cursor stays on the
    // edited row and the typed name is kept.
    QTest::newRow("beforePost of a move")
        << "beforePost" << editName << Op([](ClientDataSet &ds) { ds.next(); });
    QTest::newRow("beforeCancel") << "beforeCancel" << editName << Op([](ClientDataSet &ds) { ds.cancel(); });
    QTest::newRow("beforeDelete") << "beforeDelete" << none
                                  << Op([](ClientDataSet &ds) { ds.deleteRecord(); });
    QTest::newRow("beforeScroll of delete")
        << "beforeScroll" << none << Op([](ClientDataSet &ds) { ds.deleteRecord(); });
    QTest::newRow("beforeScroll of next")
        << "beforeScroll" << none << Op([](ClientDataSet &ds) { ds.next(); });
    QTest::newRow("beforeScroll of locate")
        << "beforeScroll" << none
        << Op([](ClientDataSet &ds) { ds.locate(QStringLiteral("CDITEM"), QStringLiteral("0003")); });
    QTest::newRow("beforeClose") << "beforeClose" << none << Op([](ClientDataSet &ds) { ds.close(); });
    // The throw comes before the old data is dropped, so the three loaded rows must still be there
    // instead of the one new row.
    QTest::newRow("beforeClose of setData")
        << "beforeClose" << none << Op([](ClientDataSet &ds) { ds.setData(fixture::itemPacket(1)); });
}

void TestDatasetEvents::beforeEventThrowUndoes() {
    QFETCH(QString, event);
    QFETCH(Op, setup);
    QFETCH(Op, op);
    ClientDataSet ds(QStringLiteral("cdsItens"));
    fixture::loadItems(ds, 3);
    // Starts from the middle row, so that a rollback landing on the first or last row would show
    // in recNo.
    ds.next();
    // Setup runs before the throwing handler is installed; otherwise its own edit could trip it.
    setup(ds);
    // The reference is taken after setup, so for editName rows "undone" means still in edit with
    // the name "changed", not back to the loaded value.
    const DataSetState state = ds.state();
    const int count = ds.recordCount();
    const int recNo = ds.recNo();
    const QString name = ds.fieldByName(QStringLiteral("NMITEM")).asString();
    const int changes = ds.changeCount();

    const ClientDataSet::Event thrower = [](ClientDataSet &) { throw est::Abort(); };
    // Points at the handler member that the event name selects. It stays null for a name not in
    // the chain, and the QVERIFY below then stops the row before the pointer is used.
    ClientDataSet::Event *slot = nullptr;
    if (event == "beforeInsert")
        slot = &ds.beforeInsert;
    else if (event == "beforeScroll")
        slot = &ds.beforeScroll;
    else if (event == "onNewRecord")
        slot = &ds.onNewRecord;
    else if (event == "beforeEdit")
        slot = &ds.beforeEdit;
    else if (event == "beforePost")
        slot = &ds.beforePost;
    else if (event == "beforeCancel")
        slot = &ds.beforeCancel;
    else if (event == "beforeDelete")
        slot = &ds.beforeDelete;
    else if (event == "beforeClose")
        slot = &ds.beforeClose;
    QVERIFY(slot);
    *slot = thrower;

    // Checks that the exception gets through to the caller. If op swallowed it, the test would
    // fail here even with all values unchanged.
    QVERIFY_THROWS_EXCEPTION(est::Abort, op(ds));
    QCOMPARE(ds.state(), state);
    QCOMPARE(ds.recordCount(), count);
    QCOMPARE(ds.recNo(), recNo);
    QCOMPARE(ds.fieldByName(QStringLiteral("NMITEM")).asString(), name);
    QCOMPARE(ds.changeCount(), changes);
}

// The check for required fields runs after beforePost, which gives that handler the chance to fill
// a missing value. CDITEM is left empty here on purpose.
void TestDatasetEvents::requiredCheckFollowsBeforePost() {
    ClientDataSet ds(QStringLiteral("cdsItens"));
    fixture::loadItems(ds, 1);
    fixture::EventLog log;
    log.attach(ds);
    ds.append();
    setName(ds, "no code");
    log.events.clear();
    QVERIFY_THROWS_EXCEPTION(est::Error, ds.post());
    // Only beforePost was logged; afterPost must be absent because the check stopped the post.
    QCOMPARE(log.events, QStringList{"beforePost"});
    QCOMPARE(ds.state(), DataSetState::Insert);
    QCOMPARE(ds.fieldByName(QStringLiteral("NMITEM")).asString(), QStringLiteral("no code"));
    // The macro above does not hand over the exception, so a second post is made to read the
    // message. That works only because the failed post left the row in insert state with its text.
    try {
        ds.post();
    } catch (const est::Error &e) {
        QCOMPARE(e.message(), QStringLiteral("O campo 'CDITEM' deve ter um valor"));
    }
    // Once the code is filled in, the same row can be posted. One loaded row and one new make 2,
    // and the failed posts leave no trace: changeCount is 1.
    ds.fieldByName(QStringLiteral("CDITEM")).setAsString(QStringLiteral("0009"));
    ds.post();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.changeCount(), 1);
}

// What the new-record handler writes is no change of the row: an untouched
// new row can be told apart (and cancelled as untouched); the first value
// written after it is a change.
void TestDatasetEvents::newRecordDefaultsLeaveRowUntouched() {
    ClientDataSet ds(QStringLiteral("cdsItens"));
    fixture::loadItems(ds, 1);
    // Writes through the same setter a user's input would use, so only the moment of the write
    // separates a default from a change.
    ds.onNewRecord = [](ClientDataSet &d) { setName(d, "default"); };
    ds.append();
    QCOMPARE(ds.fieldByName(QStringLiteral("NMITEM")).asString(), QStringLiteral("default"));
    QVERIFY(!ds.isModified());
    setName(ds, "typed");
    QVERIFY(ds.isModified());
    // The new row disappears even though it was modified, leaving just the loaded one.
    ds.cancel();
    QCOMPARE(ds.recordCount(), 1);
}

void TestDatasetEvents::afterEventThrowKeepsOperation() {
    ClientDataSet ds(QStringLiteral("cdsItens"));
    fixture::loadItems(ds, 2);
    // By the time afterPost runs, the row is already stored, so a throw here can no longer take it
    // back.
    ds.afterPost = [](ClientDataSet &) { throw est::Abort(); };
    ds.edit();
    setName(ds, "kept");
    // The caller sees an exception although the record was saved, so an exception from post()
    // alone does not mean that nothing changed.
    QVERIFY_THROWS_EXCEPTION(est::Abort, ds.post());
    QCOMPARE(ds.state(), DataSetState::Browse);
    QCOMPARE(ds.changeCount(), 1);
    QCOMPARE(ds.fieldByName(QStringLiteral("NMITEM")).asString(), QStringLiteral("kept"));
}

void TestDatasetEvents::dataSourceSignals() {
    ClientDataSet ds(QStringLiteral("cdsItens"));
    fixture::loadItems(ds, 2);
    est::DataSource src(&ds);
    // The spies are created after loading, so their counts start at zero with the dataset already
    // open.
    QSignalSpy state(&src, &est::DataSource::stateChanged);
    QSignalSpy data(&src, &est::DataSource::dataChanged);
    QSignalSpy layout(&src, &est::DataSource::layoutChanged);
    QStringList handlerStates;
    // The handler is recorded next to the signal to show that both ways of listening hear the same
    // changes. States are kept as number texts so that they compare as a string list.
    src.onStateChange = [&](est::DataSource &s) { handlerStates << QString::number(int(s.state())); };

    ds.edit();
    QCOMPARE(state.count(), 1);
    QCOMPARE(src.state(), DataSetState::Edit);
    est::Field &name = ds.fieldByName(QStringLiteral("NMITEM"));
    name.setAsString(QStringLiteral("y"));
    // The count is 1 after both the edit and the write, so edit() itself sent no dataChanged.
    // takeFirst removes the entry, leaving the spy empty for the next check.
    QCOMPARE(data.count(), 1);
    QCOMPARE(data.takeFirst().at(0).value<est::Field *>(), &name);
    ds.post();
    QCOMPARE(state.count(), 2);
    QCOMPARE(handlerStates, (QStringList{QString::number(int(DataSetState::Edit)),
                                         QString::number(int(DataSetState::Browse))}));
    // A null field means the whole record may have changed, as after a move. takeLast looks at the
    // newest signal, whatever the post sent before it.
    ds.next();
    QCOMPARE(data.takeLast().at(0).value<est::Field *>(), nullptr);
    // Posting and moving leave the layout alone; adding a row changes it.
    QCOMPARE(layout.count(), 0);
    ds.append();
    QCOMPARE(layout.count(), 1);
}

// Calls to disableControls nest, so two of them need two enableControls before the source hears
// anything again.
void TestDatasetEvents::disabledControlsRefreshOnce() {
    ClientDataSet ds(QStringLiteral("cdsItens"));
    fixture::loadItems(ds, 5);
    est::DataSource src(&ds);
    QSignalSpy state(&src, &est::DataSource::stateChanged);
    QSignalSpy data(&src, &est::DataSource::dataChanged);
    QSignalSpy layout(&src, &est::DataSource::layoutChanged);
    ds.disableControls();
    ds.disableControls();
    // Five rounds of edit, write, post and move, then a delete, would normally send many signals.
    // The loop ends because next() on the last row sets eof.
    while (!ds.eof()) {
        ds.edit();
        setName(ds, "z");
        ds.post();
        ds.next();
    }
    ds.deleteRecord();
    ds.enableControls();
    // One disable is still open after the first enable, so nothing may have been sent yet.
    QVERIFY(ds.controlsDisabled());
    QCOMPARE(data.count() + state.count() + layout.count(), 0);
    ds.enableControls();
    QVERIFY(!ds.controlsDisabled());
    // The last enable sends one signal of each kind for the whole batch, however many changes it
    // held.
    QCOMPARE(state.count(), 1);
    QCOMPARE(layout.count(), 1);
    QCOMPARE(data.count(), 1);
}

void TestDatasetEvents::sourceAndDatasetMayGoInAnyOrder() {
    // Held by pointer so that the test can destroy the dataset while a source still refers to it.
    auto ds = std::make_unique<ClientDataSet>();
    fixture::loadItems(*ds, 2);
    est::DataSource kept(ds.get());
    { est::DataSource gone(ds.get()); }
    QSignalSpy data(&kept, &est::DataSource::dataChanged);
    ds->next(); // only the living source hears of it
    QCOMPARE(data.count(), 1);
    // The dataset goes first here. It must clear the pointer in kept, or the source would reach
    // for a dead object when it is asked for its state or destroyed at the end of the test.
    ds.reset();
    QCOMPARE(kept.dataSet(), nullptr);
    QCOMPARE(kept.state(), DataSetState::Inactive);
}

void TestDatasetEvents::updateRecordLetsControlsWriteBeforePost() {
    ClientDataSet ds(QStringLiteral("cdsItens"));
    fixture::loadItems(ds, 2);
    est::DataSource src(&ds);
    // A bound edit that still holds typed text writes it when asked.
    QString pending = QStringLiteral("typed");
    // std::exchange empties pending before setText runs, so the text is written once even if the
    // handler is asked again during that write or by a later move.
    src.addUpdateRecordHandler(&src, [&] {
        if (!pending.isEmpty())
            ds.fieldByName(QStringLiteral("NMITEM")).setText(std::exchange(pending, QString()));
    });
    ds.edit();
    ds.next(); // untouched so far, but the control has text: the move posts it
    // Back to the first row to read what was stored. Had the handler not been asked before the
    // dataset judged the row untouched, next() would have cancelled the edit and changeCount would
    // be 0.
    ds.prior();
    QCOMPARE(ds.fieldByName(QStringLiteral("NMITEM")).asString(), QStringLiteral("typed"));
    QCOMPARE(ds.changeCount(), 1);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestDatasetEvents)
#include "tst_dataset_events.moc"
