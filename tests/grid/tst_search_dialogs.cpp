// The real Qt search dialogs, driven by keys as an operator would while
// they run modally.
#include "search_fixture.h"

#include "suite/search.h"
#include "suite/search_find_dialog.h"
#include "suite/search_pick_dialog.h"
#include "vcl/data_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace est;
using namespace searchtest;

namespace {

// Runs `script` on the modal dialog of type D once it is shown and active;
// whatever happens, the dialog is closed afterwards so the test cannot hang.
template <class D>
void whenShown(bool &ran, std::function<void(D *)> script) {
    // The zero timer fires only once an event loop runs, and here that is the loop of the modal
    // dialog. So a test must call this before the blocking search function. `script` is copied
    // into the timer, but `ran` is held by reference and must outlive the dialog.
    QTimer::singleShot(0, qApp, [&ran, script] {
        D *d = nullptr;
        QDeadlineTimer deadline(5000);
        // `d` is looked up afresh on each pass, because the dialog may not exist yet when the
        // timer fires. If it is up but never becomes active within the five seconds, the script
        // still runs on it.
        while (!deadline.hasExpired()) {
            d = qobject_cast<D *>(QApplication::activeModalWidget());
            if (d && QTest::qWaitForWindowActive(d, 100))
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // Without a dialog `ran` stays false, and the `QVERIFY(ran)` after each search call turns
        // that into a failure.
        if (!d)
            return;
        ran = true;
        script(d);
        if (d->isVisible())
            d->reject();
    });
}

// The focus widget is asked for again before each character, so the text follows the focus if a
// key moves it. Some widget must have the focus.
void keys(const QString &text) {
    for (QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}

void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

} // namespace

// Each test arms whenShown first and then calls the search function, which returns only when the
// dialog has closed. The script stores what it sees in locals, and the checks follow after the
// call.
class TestSearchDialogs : public QObject {
    Q_OBJECT
private slots:
    void pickListByKeys_data();
    void pickListByKeys();
    void multiSelectionByKeys_data();
    void multiSelectionByKeys();
    void findByKeys_data();
    void findByKeys();
};

// `code` is the product the data set must stand on afterwards. One Down from 001 gives 002, while
// Escape leaves 001 current even though "arr" would have led to 003.
void TestSearchDialogs::pickListByKeys_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("keysAfter");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QString>("code");
    QTest::newRow("type the start and Enter") << "arr" << QList<int>{Qt::Key_Return} << true << "003";
    QTest::newRow("search without case") << "PORCA S" << QList<int>{Qt::Key_Return} << true << "004";
    QTest::newRow("arrows from the search box") << "" << QList<int>{Qt::Key_Down, Qt::Key_Return} << true << "002";
    QTest::newRow("Escape cancels") << "arr" << QList<int>{Qt::Key_Escape} << false << "001";
}

void TestSearchDialogs::pickListByKeys() {
    QFETCH(QString, typed);
    QFETCH(QList<int>, keysAfter);
    QFETCH(bool, picked);
    QFETCH(QString, code);
    Products p;
    bool ran = false;
    QString window;
    whenShown<PickListDialog>(ran, [&](PickListDialog *d) {
        window = d->windowTitle();
        // The search box has the focus, and the text goes to the name column when chosen.
        d->columnBox()->setCurrentIndex(1);
        keys(typed);
        for (int k : keysAfter)
            key(Qt::Key(k));
    });
    QCOMPARE(Pesquisar_Plus(&p.source, QStringLiteral("Produto|Todos os produtos"), false, true), picked);
    QVERIFY(ran);
    QCOMPARE(window, QStringLiteral("Produto"));
    QCOMPARE(p.ds.fieldByName(QStringLiteral("CDARVPROD")).asString(), code);
}

void TestSearchDialogs::multiSelectionByKeys_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("required");
    QTest::addColumn<QString>("script"); // m marks the current row, d moves down, a marks all, n none
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("after");
    // From row 001, "m" marks it, "dd" moves to 003 and "m" marks that, hence '001','003'. In the
    // next row "dm" reaches 002, which is already marked, so Space unmarks it and the list ends
    // empty.
    QTest::newRow("marks two rows") << "" << false << "mddm" << true << "'001','003'";
    QTest::newRow("starts with the list's marks") << "'002'" << false << "dm" << true << "";
    QTest::newRow("mark all") << "" << false << "a" << true << "'001','002','003','004'";
    QTest::newRow("required needs a mark") << "'002'" << true << "n" << false << "'002'";
}

void TestSearchDialogs::multiSelectionByKeys() {
    QFETCH(QString, before);
    QFETCH(bool, required);
    QFETCH(QString, script);
    QFETCH(bool, confirmed);
    QFETCH(QString, after);
    Products p;
    bool ran = false;
    bool okEnabled = true;
    whenShown<MultiPickDialog>(ran, [&](MultiPickDialog *d) {
        // Space and Down must reach the grid, so it takes the focus before the script starts.
        d->grid()->setFocus();
        for (QChar c : script) {
            if (c == QLatin1Char('m'))
                key(Qt::Key_Space);
            else if (c == QLatin1Char('d'))
                key(Qt::Key_Down);
            else if (c == QLatin1Char('a'))
                QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("markAll")), Qt::LeftButton);
            else if (c == QLatin1Char('n'))
                QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("unmarkAll")), Qt::LeftButton);
        }
        // This is read before Return, since an accepted Return closes the dialog.
        okEnabled = d->okButton()->isEnabled();
        key(Qt::Key_Return); // refused while a mark is required and missing
        if (d->isVisible())
            key(Qt::Key_Escape);
    });
    QString list = before;
    QCOMPARE(PesquisaLista(&p.source, QStringLiteral("CDARVPROD"), QStringLiteral("Produto"), required, list),
             confirmed);
    QVERIFY(ran);
    // The two may be compared because the only unconfirmed row is the one where OK is disabled. A
    // row that cancels with OK enabled would need a column of its own.
    QCOMPARE(okEnabled, confirmed);
    QCOMPARE(list, after);
    // The rows walked through in the dialog must not show outside it: the data set is back on its
    // first record, number 0.
    QCOMPARE(p.ds.recNo(), 0);
}

void TestSearchDialogs::findByKeys_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("enters");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("status");
    QTest::newRow("first match") << "porca" << 1 << true << "002" << "";
    QTest::newRow("Enter again finds the next") << "porca" << 2 << true << "004" << "";
    QTest::newRow("not found") << "prego" << 1 << false << "003" << QStringLiteral("Registro não encontrado.");
}

void TestSearchDialogs::findByKeys() {
    QFETCH(QString, typed);
    QFETCH(int, enters);
    QFETCH(bool, found);
    QFETCH(QString, code);
    QFETCH(QString, status);
    Products p;
    // Record numbers start at 0, so this is product 003. Expecting 002 after one Enter shows that
    // the search begins at the top and not at the current record; a failed search must leave 003
    // current.
    p.ds.setRecNo(2);
    bool ran = false;
    QString shownStatus;
    whenShown<FindDialog>(ran, [&](FindDialog *d) {
        d->fieldBox()->setCurrentIndex(1); // "Nome"
        d->textBox()->setFocus();
        keys(typed);
        for (int i = 0; i < enters; ++i)
            key(Qt::Key_Return);
        // The label is read while the dialog is still open. Escape then closes it, and Procura
        // still returns true if a match was found, so the result does not depend on how the dialog
        // was left.
        shownStatus = d->statusLabel()->text();
        key(Qt::Key_Escape);
    });
    QCOMPARE(Procura(p.ds), found);
    QVERIFY(ran);
    QCOMPARE(p.ds.fieldByName(QStringLiteral("CDARVPROD")).asString(), code);
    QCOMPARE(shownStatus, status);
}

QTEST_MAIN(TestSearchDialogs)
#include "tst_search_dialogs.moc"
