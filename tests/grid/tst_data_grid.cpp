// The data grid driven as an operator drives it: keys, clicks and focus, offscreen.
#include "grid_fixture.h"

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMap>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QToolButton>

using namespace est;
using namespace gridtest;

namespace {

// Counts the mouse presses a widget receives.
class PressCounter : public QObject {
public:
    // Releases and double-click presses have other event types and are not counted, so
    // refusedExitKeepsFocus can take 0 as proof that no single press got through.
    int presses = 0;

protected:
    // Returning false lets the event go on to the widget, so watching does not change what the
    // widget does.
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

// Collects the region a widget paints.
class PaintRecorder : public QObject {
public:
    // The filter is installed here and Qt removes it when the recorder is destroyed, so a local
    // recorder watches the widget for the rest of its scope.
    PaintRecorder(QWidget *w, QRegion &painted) : m_painted(painted) { w->installEventFilter(this); }

protected:
    // The region is read before the widget handles the event and is added to the earlier ones. It
    // keeps growing until the test assigns an empty region.
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent *>(e)->region();
        return false;
    }

private:
    // The region belongs to the caller and must outlive the recorder, so declare it first. Sharing
    // it lets the test reset and query it directly.
    QRegion &m_painted;
};

// The amount columns' key rule of the item grid: digits, Backspace, Tab,
// Enter, the codes 37 to 40, comma and full stop pass; anything else is dropped.
void amountFilter(QChar &ch) {
    // The rule compares character codes, not key codes: 37 to 40 are the characters %, &, ' and (.
    // That is why keyPressFilter_data expects "%" and "(" to pass, while "-" (45) and the blank
    // (32) are dropped.
    const ushort c = ch.unicode();
    const bool passes = (c >= '0' && c <= '9') || c == 8 || c == 9 || c == 13 || (c >= 37 && c <= 40) ||
                        c == ',' || c == '.';
    // A null character is how a handler tells the grid to drop the key; the grid sees the change
    // because ch is passed by reference.
    if (!passes)
        ch = QChar();
}

} // namespace

// Qt Test runs a slot once for each row of the _data slot that shares its name. The tests build
// their data sets and grids as locals, so nothing carries over between them. An error raised while
// the grid handles a key or click ends up in errors.messages, whereas one raised by a direct call
// from the test reaches the test as an exception. Row and column numbers count from 0.
class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    void modelStaysConsistent();
    void followsTheCursorBothWays();
    void typingEditsThroughTheField_data();
    void typingEditsThroughTheField();
    void rowChangePosts_data();
    void rowChangePosts();
    void postFromOutsideTakesTheTypedText_data();
    void postFromOutsideTakesTheTypedText();
    void downOnLastRowAppends();
    void leavingTheGrid_data();
    void leavingTheGrid();
    void refusedExitKeepsFocus_data();
    void refusedExitKeepsFocus();
    void columnExitVeto();
    void columnHandlersChooseTheColumn();
    void keyPressFilter_data();
    void keyPressFilter();
    void keyHandlersRewriteAndSwallow();
    void ctrlDelete_data();
    void ctrlDelete();
    void editingSwitchedOff();
    void editingFollowsTheSelectedColumn();
    void readOnlyGrid();
    void insertAndEscape();
    void tabMovesBetweenColumns();
    void editorClosedUnderADialog();
    void seventhColumnAddedBack();
    void gridTextAndIndiceCol();
    void drawColumnCell_data();
    void drawColumnCell();
    void transparentPicture();
    void ellipsisButton();
    void largeDataSetIsNotScrolledToPaint();
    void rowIndicatorFollowsTheCursor();
    void columnsFitTheirWidestValues_data();
    void columnsFitTheirWidestValues();
};

// A column is as wide as the widest value its format shows: no amount with
// thousands or time of day is cut (the cell keeps 2 pixels each side).
void TestDataGrid::columnsFitTheirWidestValues_data() {
    // The kind travels as a plain int and is cast back to FieldKind by the test, so the enum need
    // not be known to Qt's type system.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("amount with thousands") << int(FieldKind::Float) << "#,##0.00" << QVariant(123456789.63);
    QTest::newRow("negative amount") << int(FieldKind::Float) << "###0.00" << QVariant(-987654321.99);
    QTest::newRow("date and time") << int(FieldKind::DateTime) << ""
                                   << QVariant(QDateTime(QDate(2026, 12, 18), QTime(10, 30, 48)));
    QTest::newRow("classic date format") << int(FieldKind::DateTime) << "dd/mm/yyyy hh:nn"
                                         << QVariant(QDateTime(QDate(2026, 12, 28), QTime(20, 58)));
}

void TestDataGrid::columnsFitTheirWidestValues() {
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(QVariant, value);
    ClientDataSet ds(QStringLiteral("cdsValores"));
    FieldSpec f = spec("VALOR", FieldKind(kind), 0, QStringLiteral("V"));
    f.displayFormat = format;
    ds.addFields({f});
    ds.createDataSet();
    ds.append();
    ds.fieldByName(QStringLiteral("VALOR")).setValue(value);
    ds.post();
    DataSource source(&ds);
    DataGrid grid;
    grid.setDataSource(&source);
    // The column gets no width of its own, so the width measured below is the one the grid worked
    // out. The value is posted before the grid is connected.
    grid.columns().add().setFieldName(QStringLiteral("VALOR"));
    const QString shown = ds.fieldByName(QStringLiteral("VALOR")).displayText();
    // An empty text has no advance, so a width of 4 pixels would satisfy the next check without
    // proving anything.
    QVERIFY(!shown.isEmpty());
    QVERIFY2(grid.columnWidth(0) >= grid.fontMetrics().horizontalAdvance(shown) + 4,
             qPrintable(QStringLiteral("%1 px for \"%2\"").arg(grid.columnWidth(0)).arg(shown)));
}

void TestDataGrid::modelStaysConsistent() {
    CapturedErrors errors;
    GridWindow w;
    // The tester listens to the model's signals and fails the test when a change breaks the rules
    // of item models. Much of the checking therefore happens during the calls below, and the
    // tester has to exist before the first of them.
    QAbstractItemModelTester tester(w.grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The row count goes through 4 for the append, 5 for the insert, 4 after the cancel and 3
    // after the delete, so rows are announced as added and removed both at the end and in the
    // middle.
    w.ds.append();
    w.ds.fieldByName(QStringLiteral("CDARVPROD")).setAsString(QStringLiteral("004"));
    w.ds.post();
    w.ds.setRecNo(1);
    w.ds.insert();
    w.ds.cancel();
    w.ds.deleteRecord();
    // Removing the last of the four columns and adding another brings the count back to 4, the
    // number checked at the end.
    w.grid->columns().remove(3);
    w.grid->columns().add().setFieldName(QStringLiteral("EstoqueOk"));
    // Emptying, refilling, closing and reopening change the whole content at once, unlike the
    // single-row steps above.
    w.ds.emptyDataSet();
    fill(w.ds, someItems());
    w.ds.close();
    w.ds.open();
    QCOMPARE(w.grid->model()->columnCount(), 4);
    QCOMPARE(w.grid->model()->rowCount(), w.ds.recordCount());
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::followsTheCursorBothWays() {
    CapturedErrors errors;
    GridWindow w;
    QVERIFY(w.show());
    // From the data set to the grid: moving the record moves the current cell. The click below
    // tests the opposite direction.
    w.ds.setRecNo(2);
    QCOMPARE(w.grid->currentIndex().row(), 2);
    w.click(0, 2);
    QCOMPARE(w.ds.recNo(), 0);
    QCOMPARE(w.grid->selectedIndex(), 2);
    QCOMPARE(w.grid->selectedField()->fieldName(), QStringLiteral("QTTOTLANCTO"));
    w.key(Qt::Key_Down);
    QCOMPARE(w.ds.recNo(), 1);
    w.key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(w.ds.recNo(), 2);
    w.key(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(w.ds.recNo(), 0);
    // Ctrl+End and Ctrl+Home change the row alone; the column chosen by the click, 2, is kept.
    QCOMPARE(w.grid->currentIndex(), w.grid->model()->index(0, 2));
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::typingEditsThroughTheField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("stored");
    // The column "stored" holds what the field must contain after Tab. Refused texts expect 10.0,
    // the quantity the first row starts with.
    QTest::newRow("whole number") << "7" << true << 7.0;
    QTest::newRow("decimal comma") << "12,5" << true << 12.5;
    QTest::newRow("above the range") << "2000" << false << 10.0;
    QTest::newRow("below the range") << "-1" << false << 10.0;
    QTest::newRow("not a number") << "abc" << false << 10.0;
}

void TestDataGrid::typingEditsThroughTheField() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, stored);
    CapturedErrors errors;
    GridWindow w;
    QVERIFY(w.show());
    w.grid->setSelectedIndex(2);
    // The first character opens the editor and puts the data set into Edit. The text stays in the
    // editor until something commits it, so the field still reads 10 afterwards.
    w.type(text);
    QCOMPARE(w.ds.state(), DataSetState::Edit);
    QCOMPARE(w.editorText(), text);
    QCOMPARE(w.ds.fieldByName(QStringLiteral("QTTOTLANCTO")).asFloat(), 10.0); // not written while typing
    // Tab hands the text to the field before it moves. A refusal therefore stops the move, and the
    // selection stays at column 2 instead of reaching 3.
    w.key(Qt::Key_Tab);
    QCOMPARE(w.ds.fieldByName(QStringLiteral("QTTOTLANCTO")).asFloat(), stored);
    if (accepted) {
        QVERIFY(errors.messages.isEmpty());
        QCOMPARE(w.grid->selectedIndex(), 3);
    } else {
        // The field refused: the column, the row and the typed text stay.
        QCOMPARE(errors.messages.size(), 1);
        QCOMPARE(w.grid->selectedIndex(), 2);
        QCOMPARE(w.editorText(), text);
        QCOMPARE(w.ds.state(), DataSetState::Edit);
    }
}

void TestDataGrid::rowChangePosts_data() {
    QTest::addColumn<bool>("refuse");
    QTest::newRow("post passes") << false;
    QTest::newRow("post refused") << true;
}

void TestDataGrid::rowChangePosts() {
    QFETCH(bool, refuse);
    CapturedErrors errors;
    GridWindow w;
    // The exception is thrown inside the post that the Down key sets off. The grid reports it
    // through errors.messages, so w.key returns normally and the test can look at the state left
    // behind.
    if (refuse)
        w.ds.beforePost = [](ClientDataSet &) { throw Error(QStringLiteral("Quantidade inválida.")); };
    QVERIFY(w.show());
    w.grid->setSelectedIndex(2);
    w.type(QStringLiteral("9"));
    // Leaving the row posts it first: "9" goes to the field, the post runs, and the cursor moves
    // to row 1 only when both succeed.
    w.key(Qt::Key_Down);
    if (!refuse) {
        QCOMPARE(w.ds.recNo(), 1);
        QCOMPARE(w.ds.state(), DataSetState::Browse);
        QCOMPARE(w.quantity(0), 9.0);
        // The posted edit counts as one change. On the refused path below the count stays 0,
        // because the row is still in Edit.
        QCOMPARE(w.ds.changeCount(), 1);
        QVERIFY(errors.messages.isEmpty());
        return;
    }
    QCOMPARE(errors.messages, QStringList{QStringLiteral("Quantidade inválida.")});
    QCOMPARE(w.ds.recNo(), 0);
    QCOMPARE(w.ds.state(), DataSetState::Edit);
    QCOMPARE(w.editorText(), QStringLiteral("9"));
    // A click on another row is refused the same way.
    w.click(2, 0);
    QCOMPARE(w.ds.recNo(), 0);
    QCOMPARE(w.grid->currentIndex().row(), 0);
    QCOMPARE(w.ds.changeCount(), 0);
}

void TestDataGrid::postFromOutsideTakesTheTypedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("text taken") << "9" << true;
    QTest::newRow("text refused") << "abc" << false;
}

// A command button takes no focus, so the grid is not left when it posts:
// the text being typed must still reach the field first.
void TestDataGrid::postFromOutsideTakesTheTypedText() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    CapturedErrors errors;
    GridWindow w;
    QVERIFY(w.show());
    w.grid->setSelectedIndex(2);
    w.type(text);
    if (accepted) {
        w.ds.post();
        QCOMPARE(w.ds.state(), DataSetState::Browse);
        QCOMPARE(w.quantity(0), 9.0);
        // A successful post also closes the editor, so no stale text is left to be committed a
        // second time.
        QVERIFY(!w.grid->editorMode());
    } else {
        // The test calls post itself, so the refusal of "abc" comes back as an exception and
        // errors.messages stays empty. The post must stop before the record changes: the state
        // remains Edit and the quantity remains 10.
        QVERIFY_THROWS_EXCEPTION(Error, w.ds.post());
        QCOMPARE(w.ds.state(), DataSetState::Edit);
        QCOMPARE(w.editorText(), text);
        QCOMPARE(w.quantity(0), 10.0);
    }
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::downOnLastRowAppends() {
    CapturedErrors errors;
    GridWindow w;
    // The cursor is put on row 2, the last of three, because Down opens a new row just from there.
    w.ds.last();
    QVERIFY(w.show());
    w.key(Qt::Key_Down);
    QCOMPARE(w.ds.state(), DataSetState::Insert);
    // The new row counts at once, although it is not posted yet: 3 becomes 4, and its record
    // number is 3.
    QCOMPARE(w.ds.recordCount(), 4);
    QCOMPARE(w.ds.recNo(), 3);
    QCOMPARE(w.grid->currentIndex().row(), 3);
    w.key(Qt::Key_Down); // an untouched new row at the end stays as it is
    QCOMPARE(w.ds.recordCount(), 4);
    QCOMPARE(w.ds.state(), DataSetState::Insert);
    w.key(Qt::Key_Up); // and going back drops it
    QCOMPARE(w.ds.state(), DataSetState::Browse);
    QCOMPARE(w.ds.recordCount(), 3);
    QCOMPARE(w.ds.recNo(), 2);
    // An appended row that is dropped again leaves no trace among the changes.
    QCOMPARE(w.ds.changeCount(), 0);
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::leavingTheGrid_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rows");
    // Typing an empty string sends no keys, so the new row reaches the exit untouched.
    QTest::newRow("untouched new row is cancelled") << QString() << 3;
    QTest::newRow("typed new row is posted by the exit handler") << "004" << 4;
}

void TestDataGrid::leavingTheGrid() {
    QFETCH(QString, typed);
    QFETCH(int, rows);
    CapturedErrors errors;
    GridWindow w;
    int exits = 0;
    // The handler posts whatever is still open. The first data row expects 3 records, so the grid
    // has to cancel an untouched new row before it calls this handler; otherwise the handler would
    // post the blank row.
    w.grid->OnExit = [&] {
        ++exits;
        if (w.ds.state() != DataSetState::Browse)
            w.ds.post();
    };
    w.ds.last();
    QVERIFY(w.show());
    w.key(Qt::Key_Down);
    w.type(typed);
    w.after->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), w.after);
    // Typing "004" opens the editor inside the grid. That must not count as leaving the grid, so
    // the handler runs once, when the focus goes to the other control.
    QCOMPARE(exits, 1);
    QCOMPARE(w.ds.state(), DataSetState::Browse);
    QCOMPARE(w.ds.recordCount(), rows);
    if (!typed.isEmpty())
        QCOMPARE(w.ds.fieldByName(QStringLiteral("CDARVPROD")).asString(), typed);
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::refusedExitKeepsFocus_data() {
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("Tab") << false;
    QTest::newRow("mouse click") << true;
}

void TestDataGrid::refusedExitKeepsFocus() {
    QFETCH(bool, byMouse);
    CapturedErrors errors;
    GridWindow w;
    w.grid->setOption(DataGrid::Tabs, false); // Tab leaves the grid
    w.grid->OnExit = [&] {
        if (w.ds.state() != DataSetState::Browse)
            w.ds.post();
    };
    // The new row will hold a code but no quantity, so the post made by OnExit throws and the exit
    // counts as refused. Once a quantity is typed, the same handler lets the row pass.
    w.ds.beforePost = [](ClientDataSet &ds) {
        if (ds.fieldByName(QStringLiteral("QTTOTLANCTO")).isNull())
            throw Error(QStringLiteral("Quantidade deve ser informada."));
    };
    PressCounter afterPresses;
    w.after->installEventFilter(&afterPresses);
    w.ds.last();
    QVERIFY(w.show());
    w.key(Qt::Key_Down);
    w.type(QStringLiteral("004"));
    if (byMouse)
        QTest::mouseClick(w.after, Qt::LeftButton);
    else
        w.key(Qt::Key_Tab);
    // Pending events run first, so focus changes put off to the event loop have taken place before
    // the checks.
    QCoreApplication::processEvents();
    QVERIFY(w.inGrid());
    QCOMPARE(errors.messages, QStringList{QStringLiteral("Quantidade deve ser informada.")});
    QCOMPARE(w.ds.state(), DataSetState::Insert);
    QCOMPARE(w.ds.fieldByName(QStringLiteral("CDARVPROD")).asString(), QStringLiteral("004"));
    QCOMPARE(afterPresses.presses, 0); // the click did not reach the edit
    // Typing goes on in the grid.
    w.grid->setSelectedIndex(2);
    w.type(QStringLiteral("3"));
    // The same way out now works: the quantity is no longer null, the post succeeds and the focus
    // moves on. The new row is row 3, where the quantity 3 is found.
    w.after->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), w.after);
    QCOMPARE(w.ds.state(), DataSetState::Browse);
    QCOMPARE(w.quantity(3), 3.0);
}

void TestDataGrid::columnExitVeto() {
    CapturedErrors errors;
    GridWindow w;
    // Throwing from OnColExit vetoes the move. Columns 0 and 1 are left freely, so the first two
    // Right keys get through to column 2.
    w.grid->OnColExit = [&] {
        if (w.grid->selectedIndex() == 2)
            throw Error(QStringLiteral("Quantidade deve ser maior que zero."));
    };
    QVERIFY(w.show());
    w.key(Qt::Key_Right);
    w.key(Qt::Key_Right);
    QCOMPARE(w.grid->selectedIndex(), 2);
    w.key(Qt::Key_Right);
    w.key(Qt::Key_Tab);
    w.key(Qt::Key_Left);
    w.click(0, 3);
    QCOMPARE(w.grid->selectedIndex(), 2);
    QCOMPARE(w.grid->currentIndex().column(), 2);
    // One message for each refused attempt: Right, Tab, Left and the click on column 3. A refusal
    // must not be reported twice or lost.
    QCOMPARE(errors.messages.size(), 4);
    // Selecting a column from code runs the same veto, but here the exception goes to the caller
    // instead of errors.messages. The selection stays at 2 in this case too.
    QVERIFY_THROWS_EXCEPTION(Error, w.grid->setSelectedIndex(0));
    QCOMPARE(w.grid->selectedIndex(), 2);
}

void TestDataGrid::columnHandlersChooseTheColumn() {
    CapturedErrors errors;
    GridWindow w;
    QList<int> entered;
    // A new row without a code may not get to the quantity: back to the code.
    w.grid->OnColEnter = [&] {
        entered << w.grid->selectedIndex();
        if (w.grid->selectedIndex() == 2 && w.ds.fieldByName(QStringLiteral("CDARVPROD")).isNull())
            w.grid->setSelectedIndex(0);
    };
    w.ds.last();
    QVERIFY(w.show());
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Right);
    w.key(Qt::Key_Right);
    QCOMPARE(w.grid->selectedIndex(), 0);
    QCOMPARE(entered, (QList<int>{1, 2, 0}));

    // An exit handler that selects a column itself wins over the move.
    entered.clear();
    // Escape drops the untouched new row, so the second half starts from an existing record.
    w.key(Qt::Key_Escape);
    w.grid->OnColExit = [&] {
        if (w.grid->selectedIndex() == 3)
            w.grid->setSelectedIndex(0);
    };
    w.grid->setSelectedIndex(3);
    // Selecting column 3 was itself an entry, so the list is cleared again and holds just what the
    // Left key causes.
    entered.clear();
    w.key(Qt::Key_Left);
    QCOMPARE(w.grid->selectedIndex(), 0);
    // Left alone would have gone to column 2. The handler chose 0 first, so column 2 must not be
    // entered at all, not even for a moment.
    QCOMPARE(entered, QList<int>{0});
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::keyPressFilter_data() {
    QTest::addColumn<QString>("ch");
    QTest::addColumn<bool>("passes");
    QTest::newRow("digit") << "5" << true;
    QTest::newRow("comma") << "," << true;
    QTest::newRow("full stop") << "." << true;
    QTest::newRow("percent sign") << "%" << true;
    QTest::newRow("left parenthesis") << "(" << true;
    QTest::newRow("letter") << "a" << false;
    QTest::newRow("minus sign") << "-" << false;
    QTest::newRow("blank") << " " << false;
}

void TestDataGrid::keyPressFilter() {
    QFETCH(QString, ch);
    QFETCH(bool, passes);
    CapturedErrors errors;
    GridWindow w;
    // The filter looks at the selected column at the time of the key, so a single handler serves
    // the whole grid and restricts column 2 alone.
    w.grid->OnKeyPress = [&](QChar &c) {
        if (w.grid->selectedIndex() == 2)
            amountFilter(c);
    };
    QVERIFY(w.show());
    w.grid->setSelectedIndex(2);
    // On a cell: a dropped character neither opens the editor nor starts editing.
    w.type(ch);
    QCOMPARE(w.grid->editorMode(), passes);
    QCOMPARE(w.ds.state(), passes ? DataSetState::Edit : DataSetState::Browse);
    // In the editor the same rule applies.
    w.key(Qt::Key_Escape);
    w.key(Qt::Key_Escape);
    // The digit opens the editor, so ch now arrives in the editor and not on the cell. With "a"
    // the text stays "1"; with "5" it becomes "15".
    w.type(QStringLiteral("1") + ch);
    QCOMPARE(w.editorText(), passes ? QStringLiteral("1") + ch : QStringLiteral("1"));
    // Other columns take every character.
    w.key(Qt::Key_Escape);
    w.key(Qt::Key_Escape);
    w.grid->setSelectedIndex(0);
    w.type(ch);
    QCOMPARE(w.editorText(), ch);
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::keyHandlersRewriteAndSwallow() {
    CapturedErrors errors;
    GridWindow w;
    QList<int> keys;
    // The key is passed by reference, and setting it to 0 swallows it. It is noted first, so the
    // list shows the key as it was pressed.
    w.grid->OnKeyDown = [&](int &key, Qt::KeyboardModifiers) {
        keys << key;
        if (key == Qt::Key_Down)
            key = 0;
    };
    // A key press handler can replace a character as well as drop it: "x" reaches the editor as
    // "7".
    w.grid->OnKeyPress = [](QChar &c) {
        if (c == QLatin1Char('x'))
            c = QLatin1Char('7');
    };
    QVERIFY(w.show());
    w.key(Qt::Key_Down);
    QCOMPARE(w.ds.recNo(), 0);
    w.grid->setSelectedIndex(2);
    w.type(QStringLiteral("x"));
    QCOMPARE(w.editorText(), QStringLiteral("7"));
    w.type(QStringLiteral("x")); // also in the editor
    QCOMPARE(w.editorText(), QStringLiteral("77"));
    w.key(Qt::Key_Down); // swallowed in the editor too: the row stays in edit
    QCOMPARE(w.ds.recNo(), 0);
    QCOMPARE(w.ds.state(), DataSetState::Edit);
    // OnKeyDown runs before OnKeyPress and sees Key_X, not the 7 it turns into. Four entries for
    // four keys also show that a key typed in the editor is not reported twice.
    QCOMPARE(keys, (QList<int>{Qt::Key_Down, Qt::Key_X, Qt::Key_X, Qt::Key_Down}));
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::ctrlDelete_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("deletes the current row") << false << false << 2;
    QTest::newRow("read-only grid") << true << false << 3;
    QTest::newRow("empty grid") << false << true << 0;
}

void TestDataGrid::ctrlDelete() {
    QFETCH(bool, readOnly);
    QFETCH(bool, empty);
    QFETCH(int, rowsAfter);
    CapturedErrors errors;
    GridWindow w(empty ? QList<Item>{} : someItems());
    w.grid->setReadOnly(readOnly);
    bool ctrlDel = false;
    int deletes = 0;
    // This counts the deletions that reach the data set, so a refused Ctrl+Delete is told apart
    // from one that was tried and undone.
    w.ds.beforeDelete = [&](ClientDataSet &) { ++deletes; };
    w.grid->OnKeyDown = [&](int &key, Qt::KeyboardModifiers shift) {
        if (key == Qt::Key_Delete && (shift & Qt::ControlModifier))
            ctrlDel = true; // the handler sees the key before the grid deletes
    };
    QVERIFY(w.show());
    if (!empty)
        w.ds.setRecNo(1);
    w.key(Qt::Key_Delete, Qt::ControlModifier);
    // The handler gets the key in all three cases, also where the grid deletes nothing.
    QVERIFY(ctrlDel);
    QCOMPARE(w.ds.recordCount(), rowsAfter);
    QCOMPARE(deletes, !readOnly && !empty ? 1 : 0);
    // Row 1 held "002". After its deletion the next row, "003", moves up into the cursor's place.
    if (!readOnly && !empty)
        QCOMPARE(w.ds.fieldByName(QStringLiteral("CDARVPROD")).asString(), QStringLiteral("003"));
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::editingSwitchedOff() {
    CapturedErrors errors;
    GridWindow w;
    w.grid->setOption(DataGrid::Editing, false);
    QVERIFY(w.show());
    w.grid->setSelectedIndex(2);
    w.type(QStringLiteral("5"));
    QVERIFY(!w.grid->editorMode());
    // Insert, and Down on the last row, would open a new row if editing were on. With it off, both
    // must leave the three rows and the Browse state alone.
    w.key(Qt::Key_Insert);
    w.ds.last();
    w.key(Qt::Key_Down);
    QCOMPARE(w.ds.state(), DataSetState::Browse);
    QCOMPARE(w.ds.recordCount(), 3);
    // Switched on again at run time.
    w.grid->setOption(DataGrid::Editing, true);
    w.type(QStringLiteral("5"));
    QCOMPARE(w.editorText(), QStringLiteral("5"));
    QCOMPARE(w.ds.state(), DataSetState::Edit);
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::editingFollowsTheSelectedColumn() {
    CapturedErrors errors;
    GridWindow w;
    // This is the fifth column, index 4, the one used in the clicks below.
    GridColumn &ok = w.grid->columns().add();
    ok.setFieldName(QStringLiteral("EstoqueOk"));
    ok.setReadOnly(true); // a calculated flag in the item grid
    // The item grid's rule: no editing while the "OK" column is selected,
    // switched at every key and at a double click.
    auto follow = [&] {
        // Without a selected field the rule leaves editing on.
        Field *f = w.grid->selectedField();
        w.grid->setOption(DataGrid::Editing, !f || f->fieldName() != QStringLiteral("EstoqueOk"));
    };
    // The handler runs before the grid acts on the key, so switching the option here already
    // affects that same key.
    w.grid->OnKeyDown = [&](int &, Qt::KeyboardModifiers) { follow(); };
    w.grid->OnDblClick = follow;
    w.ds.last();
    QVERIFY(w.show());
    // A double click arrives as a press, a release and the double-click press.
    w.click(2, 4);
    QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, w.cellCenter(2, 4));
    QCOMPARE(w.grid->selectedIndex(), 4);
    QVERIFY(!w.grid->testOption(DataGrid::Editing));
    w.key(Qt::Key_Down); // no new row while editing is off
    QCOMPARE(w.ds.recordCount(), 3);
    QCOMPARE(w.ds.state(), DataSetState::Browse);
    // Left is judged with column 4 still selected, so editing stays off during the move. The "D"
    // that follows is judged in column 3, which switches editing on in time for the same key to
    // open the editor.
    w.key(Qt::Key_Left);
    w.type(QStringLiteral("D"));
    QVERIFY(w.grid->testOption(DataGrid::Editing));
    QCOMPARE(w.editorText(), QStringLiteral("D"));
    QCOMPARE(w.ds.state(), DataSetState::Edit);
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::readOnlyGrid() {
    CapturedErrors errors;
    GridWindow w;
    w.grid->setReadOnly(true);
    QVERIFY(w.show());
    w.grid->setSelectedIndex(2);
    w.type(QStringLiteral("5"));
    // F2 asks for the editor without typing a character, a second way in that a read-only grid
    // must also refuse.
    w.key(Qt::Key_F2);
    QVERIFY(!w.grid->editorMode());
    w.key(Qt::Key_Insert);
    w.ds.last();
    w.key(Qt::Key_Down);
    QCOMPARE(w.ds.state(), DataSetState::Browse);
    QCOMPARE(w.ds.recordCount(), 3);
    w.key(Qt::Key_Up); // moving still works
    QCOMPARE(w.ds.recNo(), 1);
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::insertAndEscape() {
    CapturedErrors errors;
    GridWindow w;
    QVERIFY(w.show());
    w.ds.setRecNo(1);
    w.grid->setSelectedIndex(2);
    // Insert opens the new row at the cursor's place, row 1, and pushes "002" down. After the
    // second Escape "002" is back at the cursor.
    w.key(Qt::Key_Insert);
    QCOMPARE(w.ds.state(), DataSetState::Insert);
    QCOMPARE(w.ds.recNo(), 1);
    QCOMPARE(w.ds.recordCount(), 4);
    w.type(QStringLiteral("5"));
    QCOMPARE(w.editorText(), QStringLiteral("5"));
    w.key(Qt::Key_Escape); // the typed text goes away first
    QVERIFY(!w.grid->editorMode());
    QCOMPARE(w.ds.state(), DataSetState::Insert);
    QVERIFY(w.ds.fieldByName(QStringLiteral("QTTOTLANCTO")).isNull());
    w.key(Qt::Key_Escape); // then the row
    QCOMPARE(w.ds.state(), DataSetState::Browse);
    QCOMPARE(w.ds.recordCount(), 3);
    QCOMPARE(w.ds.fieldByName(QStringLiteral("CDARVPROD")).asString(), QStringLiteral("002"));
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::tabMovesBetweenColumns() {
    CapturedErrors errors;
    GridWindow w;
    // With column 3 hidden, column 2 is the last one Tab can reach, which is where the wrap to the
    // next row has to happen.
    w.grid->columns()[3].setVisible(false);
    QVERIFY(w.show());
    w.key(Qt::Key_Tab);
    QCOMPARE(w.grid->selectedIndex(), 1);
    w.key(Qt::Key_Tab);
    QCOMPARE(w.grid->selectedIndex(), 2);
    w.key(Qt::Key_Tab); // past the last visible column: the next row's first
    QCOMPARE(w.grid->selectedIndex(), 0);
    QCOMPARE(w.ds.recNo(), 1);
    // Backtab is the exact reverse: from the first column of row 1 to the last visible column of
    // row 0.
    w.key(Qt::Key_Backtab);
    QCOMPARE(w.grid->selectedIndex(), 2);
    QCOMPARE(w.ds.recNo(), 0);
    w.grid->setOption(DataGrid::Tabs, false);
    w.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.after);
    QVERIFY(errors.messages.isEmpty());
}

// Leaving a column opens a dialog (a chooser, as product resolution does);
// the editor closes as the column moves on while the window is not active
// yet. When the window is active again the focus is in the grid, not on the
// child window's first control (the window remembers the editor, gone).
void TestDataGrid::editorClosedUnderADialog() {
    CapturedErrors errors;
    // This window is not shown; it supplies the data source for the grid built below. Being
    // declared before main, it is destroyed after main and the grid inside it, so the grid does
    // not outlive its data.
    GridWindow data;
    QWidget main;
    auto *area = new QMdiArea(&main);
    (new QVBoxLayout(&main))->addWidget(area);
    auto *body = new QWidget;
    // This control comes before the grid in the child window and is the one the focus must not
    // fall back to.
    auto *first = new QLineEdit(body);
    auto *grid = new DataGrid(body);
    auto *lay = new QVBoxLayout(body);
    lay->addWidget(first);
    lay->addWidget(grid);
    grid->setDataSource(&data.source);
    for (const char *f : {"CDARVPROD", "NMPRODUTO", "QTTOTLANCTO"})
        grid->columns().add().setFieldName(QString::fromLatin1(f));
    QMdiSubWindow *sub = area->addSubWindow(body);
    main.resize(900, 400);
    main.show();
    sub->show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    grid->setFocus(Qt::OtherFocusReason);
    // The typing below names no widget, so the focus has to have arrived in the grid first.
    QTRY_VERIFY(grid->hasFocus());
    GridWindow::type(QStringLiteral("9"));
    QVERIFY(grid->editor());
    QTRY_VERIFY(grid->editor()->hasFocus());
    // Leaving the code column asks which place to use, as product resolution does.
    grid->OnColExit = [&] {
        QDialog chooser(&main);
        new QLineEdit(&chooser);
        // The timer has to be set before exec, which blocks in its own event loop. The timer fires
        // inside that loop and accepts the dialog, so the test goes on without an operator.
        QTimer::singleShot(0, &chooser, &QDialog::accept);
        chooser.exec();
    };
    GridWindow::key(Qt::Key_Tab);
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // The grid or a widget inside it may hold the focus, so an editor reopened in the new column
    // is accepted as well.
    QTRY_VERIFY(QApplication::focusWidget() && (QApplication::focusWidget() == grid ||
                                                 grid->isAncestorOf(QApplication::focusWidget())));
    QCOMPARE(grid->selectedIndex(), 1);
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::seventhColumnAddedBack() {
    CapturedErrors errors;
    GridWindow w;
    GridColumns &cols = w.grid->columns();
    cols.add().setFieldName(QStringLiteral("NMPRODUTO"));
    cols.add().setFieldName(QStringLiteral("IDSTATUS"));
    GridColumn &ok = cols.add();
    ok.setFieldName(QStringLiteral("EstoqueOk"));
    ok.setTitleCaption(QStringLiteral("OK"));
    ok.setTitleAlignment(Qt::AlignCenter);
    ok.setWidth(30);
    QCOMPARE(cols.count(), 7);

    // The copy carries the properties but belongs to no grid, so it survives the removal of the
    // original. The reference ok stands for the removed column and is not used after this.
    GridColumn spare = cols[6]; // the module's spare column
    QCOMPARE(spare.grid(), nullptr);
    cols.remove(6);
    QCOMPARE(cols.count(), 6);
    QCOMPARE(w.grid->model()->columnCount(), 6);
    QVERIFY(w.show());

    // add makes a column that belongs to the grid, and the assignment gives it the spare's
    // properties. It has to keep its own place while doing so, which the index check at the end
    // confirms.
    cols.add() = spare;
    QCOMPARE(cols.count(), 7);
    QCOMPARE(w.grid->model()->columnCount(), 7);
    QCOMPARE(cols[6].fieldName(), QStringLiteral("EstoqueOk"));
    QCOMPARE(w.grid->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("OK"));
    QCOMPARE(w.grid->model()->headerData(6, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignCenter);
    QCOMPARE(w.grid->columnWidth(6), 30);
    QCOMPARE(cols[6].index(), 6);
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::gridTextAndIndiceCol() {
    CapturedErrors errors;
    GridWindow w;
    QVERIFY(w.show());
    // The column is found by field name without regard to case. A field the grid has no column for
    // gives -1, even though the data set may have it.
    QCOMPARE(IndiceCol(*w.grid, QStringLiteral("qttotlancto")), 2);
    QCOMPARE(IndiceCol(*w.grid, QStringLiteral("EstoqueOk")), -1);
    // With false the text is the formatted field value: 10 with three decimals after a comma.
    QCOMPARE(GridText(*w.grid, QStringLiteral("QTTOTLANCTO"), false), QStringLiteral("10,000"));
    w.grid->setSelectedIndex(IndiceCol(*w.grid, QStringLiteral("QTTOTLANCTO")));
    w.type(QStringLiteral("12"));
    // Without the third argument the text being typed wins over the field, which still holds 10.
    // It applies to the column being edited; the code column still gives its field's text.
    QCOMPARE(GridText(*w.grid, QStringLiteral("QTTOTLANCTO")), QStringLiteral("12"));
    QCOMPARE(w.ds.fieldByName(QStringLiteral("QTTOTLANCTO")).asFloat(), 10.0);
    QCOMPARE(GridText(*w.grid, QStringLiteral("CDARVPROD")), QStringLiteral("001"));
    w.key(Qt::Key_Backspace);
    w.key(Qt::Key_Backspace);
    // An editor emptied by the operator gives an empty text and does not fall back to "10,000". A
    // field name that does not exist gives an empty text too.
    QCOMPARE(GridText(*w.grid, QStringLiteral("QTTOTLANCTO")), QString());
    QCOMPARE(GridText(*w.grid, QStringLiteral("NOSUCHFIELD")), QString());
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::drawColumnCell_data() {
    QTest::addColumn<bool>("rowSelect");
    QTest::addColumn<QList<int>>("selectedColumns");
    QTest::newRow("cell selection") << false << QList<int>{2};
    QTest::newRow("whole-row selection") << true << QList<int>{0, 1, 2, 3};
}

void TestDataGrid::drawColumnCell() {
    QFETCH(bool, rowSelect);
    QFETCH(QList<int>, selectedColumns);
    CapturedErrors errors;
    GridWindow w;
    w.grid->setOption(DataGrid::RowSelect, rowSelect);
    QSet<int> selected;
    QMap<int, QString> statusOfRow;
    // Marked rows painted over in red, reading the drawn row (not the cursor's).
    w.grid->OnDrawColumnCell = [&](GridDrawCell &cell) {
        statusOfRow[cell.row] = cell.value(QStringLiteral("IDSTATUS")).toString();
        // Row 0 holds the cursor, so its selected cells are the ones compared: column 2 alone, or
        // all four with RowSelect.
        if (cell.selected && cell.row == 0)
            selected.insert(cell.dataCol);
        if (cell.displayText(QStringLiteral("IDSTATUS")) == QStringLiteral("D"))
            cell.canvas->fillRect(cell.rect, QColor(255, 0, 0));
    };
    QVERIFY(w.show());
    w.grid->setSelectedIndex(2);
    // Showing the window and changing the column may have painted already, with the selection
    // elsewhere. Clearing the set leaves what the grab below paints.
    selected.clear();
    const QImage img = w.grid->viewport()->grab().toImage();
    QCOMPARE(statusOfRow.value(1), QStringLiteral("D"));
    QCOMPARE(statusOfRow.value(0), QString());
    QCOMPARE(QColor(img.pixel(w.cellCenter(1, 0))), QColor(255, 0, 0));
    QVERIFY(QColor(img.pixel(w.cellCenter(0, 0))) != QColor(255, 0, 0));
    // A QSet has no fixed order, so the numbers are sorted before the comparison.
    QList<int> sel = selected.values();
    std::sort(sel.begin(), sel.end());
    QCOMPARE(sel, selectedColumns);
    QCOMPARE(w.ds.recNo(), 0); // painting read the rows without moving the cursor
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::transparentPicture() {
    const QColor olive(128, 128, 0);
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(QColor(0, 0, 255));
    // The left two columns of the picture get the transparent colour and the right two stay blue,
    // so one picture tests both cases.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            pic.setPixelColor(x, y, olive);
    QImage canvas(8, 8, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The inner block ends the painter before the canvas is read.
        QPainter p(&canvas);
        drawTransparent(p, QRect(0, 0, 4, 8), QPixmap::fromImage(pic), olive); // stretched to the cell's height
    }
    // At x 0 the picture is olive, so the white canvas shows through. At x 3 it is blue, and y 6
    // lies beyond the picture's own 4 rows, which proves the stretch. At x 6 the point is outside
    // the target rectangle.
    QCOMPARE(canvas.pixelColor(0, 6), QColor(Qt::white));
    QCOMPARE(canvas.pixelColor(3, 6), QColor(0, 0, 255));
    QCOMPARE(canvas.pixelColor(6, 2), QColor(Qt::white));
}

void TestDataGrid::ellipsisButton() {
    CapturedErrors errors;
    GridWindow w;
    int clicks = 0;
    w.grid->OnEditButtonClick = [&] { ++clicks; };
    w.grid->columns()[0].setButtonStyle(ColumnButtonStyle::Ellipsis);
    QVERIFY(w.show());
    const QRect cell = w.grid->visualRect(w.grid->model()->index(0, 0));
    // The click lands 4 pixels inside the right edge, on the button. The editor is not open yet,
    // so the cell has to react by itself.
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
    QCOMPARE(clicks, 1);
    // Ctrl+Enter does the same as a click on the button.
    w.key(Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(clicks, 2);
    // The editor carries the button too; a code the search fills in
    // replaces what was typed.
    w.grid->OnEditButtonClick = [&] {
        ++clicks;
        w.ds.fieldByName(QStringLiteral("CDARVPROD")).setAsString(QStringLiteral("777"));
    };
    w.type(QStringLiteral("9"));
    QVERIFY(w.grid->editor() && w.grid->editor()->ellipsisButton());
    QTest::mouseClick(w.grid->editor()->ellipsisButton(), Qt::LeftButton);
    QCOMPARE(clicks, 3);
    QCOMPARE(w.editorText(), QStringLiteral("777"));
    // Tab commits what the editor shows. Had the editor kept the typed "9", it would overwrite the
    // code the handler put into the field.
    w.key(Qt::Key_Tab);
    QCOMPARE(w.ds.fieldByName(QStringLiteral("CDARVPROD")).asString(), QStringLiteral("777"));
    w.key(Qt::Key_Escape);
    w.key(Qt::Key_Escape);
    w.grid->setSelectedIndex(2); // a column without the button
    w.key(Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(clicks, 3);
    QVERIFY(errors.messages.isEmpty());
}

void TestDataGrid::largeDataSetIsNotScrolledToPaint() {
    CapturedErrors errors;
    GridWindow w(QList<Item>{});
    Packet p;
    // The fields start out as strings; the quantity and the flag get their kinds just below. Their
    // order must match the order of the five values in each row.
    for (const char *n : {"CDARVPROD", "NMPRODUTO", "QTTOTLANCTO", "IDSTATUS", "EstoqueOk"})
        p.fields << PacketField{QString::fromLatin1(n), FieldKind::String, 0};
    p.fields[2].kind = FieldKind::Float;
    p.fields[4].kind = FieldKind::Boolean;
    const int n = 100000;
    p.rows.reserve(n);
    for (int i = 0; i < n; ++i)
        p.rows << Row{QString::number(i).rightJustified(6, QLatin1Char('0')), QStringLiteral("Produto %1").arg(i),
                      double(i % 97), QVariant(), QVariant()};
    w.ds.setData(p);
    int scrolls = 0;
    // The handler is set after the data is loaded, so the count starts with the keys pressed
    // below.
    w.ds.afterScroll = [&](ClientDataSet &) { ++scrolls; };
    QVERIFY(w.show());
    QCOMPARE(w.grid->model()->rowCount(), n);
    w.key(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(w.ds.recNo(), n - 1);
    // Jumping over nearly 100000 rows is one move of the cursor, not one for each row passed.
    QCOMPARE(scrolls, 1);
    w.grid->viewport()->grab();
    // The rows in the middle have to be read for painting while the cursor stays on the last
    // record, so neither the scroll count nor the record number may change.
    w.grid->verticalScrollBar()->setValue(n / 2); // the operator drags the scroll bar
    w.grid->viewport()->grab();
    QCOMPARE(scrolls, 1);
    QCOMPARE(w.ds.recNo(), n - 1);
    w.key(Qt::Key_PageUp);
    QVERIFY(w.ds.recNo() < n - 1);
    // Page Up moves by about one screen, fewer than 100 rows here, and again counts as one scroll.
    QVERIFY(w.ds.recNo() > n - 100);
    QCOMPARE(scrolls, 2);
    QVERIFY(errors.messages.isEmpty());
}

// The indicator shows the current row and its state; a move repaints the
// indicator of the row it left and of the row it reached.
void TestDataGrid::rowIndicatorFollowsTheCursor() {
    CapturedErrors errors;
    GridWindow w;
    QVERIFY(w.show());
    QAbstractItemModel *m = w.grid->model();
    // The marks are read from the model's row headers, one text per row, so the content is checked
    // apart from the painting.
    const auto indicators = [m] {
        QStringList marks;
        for (int r = 0; r < m->rowCount(); ++r)
            marks << m->headerData(r, Qt::Vertical).toString();
        return marks;
    };
    QHeaderView *header = w.grid->verticalHeader();
    QRegion painted;
    PaintRecorder recorder(header->viewport(), painted);
    // The test point is in the middle of the header's width and 2 pixels below the row's top edge,
    // where it belongs to that row and not to its neighbour.
    const auto repainted = [&](int row) {
        return painted.contains(QPoint(header->width() / 2, header->sectionViewportPosition(row) + 2));
    };
    const QString browse(QChar(0x25B6));
    QCOMPARE(indicators(), (QStringList{browse, QString(), QString()}));
    // Painting waits for the event loop. Outstanding paints are run and then forgotten, so the
    // region holds just what the Down key causes.
    QApplication::processEvents();
    painted = QRegion();
    w.key(Qt::Key_Down);
    QApplication::processEvents();
    QCOMPARE(indicators(), (QStringList{QString(), browse, QString()}));
    QVERIFY(repainted(0));
    QVERIFY(repainted(1));
    painted = QRegion();
    w.grid->setSelectedIndex(2);
    w.type(QStringLiteral("7"));
    QApplication::processEvents();
    // While the row is being edited its mark changes from the triangle to "I". The cursor has not
    // moved, so the change of state alone must repaint the indicator.
    QCOMPARE(indicators(), (QStringList{QString(), QStringLiteral("I"), QString()}));
    QVERIFY(repainted(1));
    w.key(Qt::Key_Escape);
    w.key(Qt::Key_Escape);
    // A new row has a mark of its own, "*". It is looked up through the record number, because
    // Insert places the row at the cursor.
    w.key(Qt::Key_Insert);
    QCOMPARE(w.ds.state(), DataSetState::Insert);
    QCOMPARE(indicators().at(w.ds.recNo()), QStringLiteral("*"));
    QVERIFY(errors.messages.isEmpty());
}

// This creates the QApplication that the widgets need and runs the slots one after another.
QTEST_MAIN(TestDataGrid)
#include "tst_data_grid.moc"
