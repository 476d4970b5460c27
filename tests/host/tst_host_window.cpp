// The host shell: its menu, LoadBPL of a missing and of a real package, and a
// whole session on a demo SQLite database.
#include "data/errors.h"
#include "db/schema.h"
#include "host/host_session.h"
#include "host/host_window.h"
#include "suite/consiste.h"
#include "suite/host_state.h"
#include "suite/scripted_dialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace est;

// Each test builds its own HostWindow or HostSession on the host state shared by the process.
// Where errors are expected, ScriptedDialogs records them, so the tests can check their number and
// text without anyone closing a message box.
class TestHostWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void menuOpensScreens();
    void missingPackageIsReported();
    void packageSharesHostState();
    void sessionOnDemoDatabase();
    void msgEventFormForwardsKeys();

private:
    QTemporaryDir m_dir;
};

namespace {

// Compares the menu title without its "&" shortcut mark; text() returns a copy, so the action
// keeps its own. Only direct entries of the menu are searched, and the result is null when none
// matches.
QAction *findMenuAction(QMainWindow &w, const QString &menuTitle, const QString &name) {
    for (QAction *top : w.menuBar()->actions())
        if (top->menu() && top->text().remove(QLatin1Char('&')) == menuTitle)
            for (QAction *a : top->menu()->actions())
                if (a->objectName() == name)
                    return a;
    return nullptr;
}

// A package that sees a host state of its own fails with an Error; say so
// instead of letting the exception end the test run.
#define LOAD_PACKAGE(...)                                                                                    \
    do {                                                                                                     \
        try {                                                                                                \
            LoadBPL(__VA_ARGS__);                                                                            \
        } catch (const Error &e) {                                                                           \
            QFAIL(qPrintable(QStringLiteral("the package does not share the host state: ") + e.message()));  \
        }                                                                                                    \
    } while (false)

// The list comes in order of creation, so index 1 is the second window opened.
QStringList subWindowTitles(QMdiArea *mdi) {
    QStringList titles;
    for (QMdiSubWindow *s : mdi->subWindowList())
        titles << s->windowTitle();
    return titles;
}

} // namespace

void TestHostWindow::init() {
    // The tests change the operator, the branch and the package folders, so each must start from
    // the defaults.
    resetHostState();
    hostState().packageDirs = {m_dir.path()}; // no packages there
}

void TestHostWindow::menuOpensScreens() {
    HostWindow w;
    // Creating the window is enough to make its MDI area the one the suite hands out; it need not
    // be shown.
    QCOMPARE(HostMdiArea(), w.mdiArea());
    QAction *a = findMenuAction(w, QStringLiteral("Módulos"), QStringLiteral("mnuEST11000"));
    QVERIFY(a);
    QVERIFY(a->text().startsWith(QLatin1String("EST11000")));
    QVERIFY(a->isEnabled());
}

void TestHostWindow::missingPackageIsReported() {
    ScriptedDialogs d;
    DialogsScope scope(d);
    HostWindow w;
    w.show();

    // The menu reports the missing package and returns normally. The direct LoadBPL call further
    // down reports it too, but throws Abort to its caller.
    findMenuAction(w, QStringLiteral("Módulos"), QStringLiteral("mnuEST11000"))->trigger();
    const QStringList errors = d.texts(DialogKind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QLatin1String("Pkg_Est11000")), qPrintable(errors.first()));
    QVERIFY(errors.first().contains(QStringLiteral("não está instalado")));
    QVERIFY(w.mdiArea()->subWindowList().isEmpty());
    QVERIFY(w.isVisible()); // the host goes on

    // Empties the record, so that the count below covers the direct call alone.
    d.clear();
    QVERIFY_THROWS_EXCEPTION(Abort, LoadBPL(QStringLiteral("Est12000"), {QStringLiteral("M")}));
    QCOMPARE(d.texts(DialogKind::Error).size(), 1);
    // An unknown screen code is refused with false and a message naming the code, not with an
    // exception.
    QVERIFY(!w.openScreen(QStringLiteral("EST99999")));
    QVERIFY(d.lastText().contains(QLatin1String("EST99999")));
    EST_VERIFY_DIALOGS(d);
}

void TestHostWindow::packageSharesHostState() {
    ScriptedDialogs d;
    DialogsScope scope(d);
    // The first folder holds no package, so the search has to go on to the second.
    hostState().packageDirs = {m_dir.path(), QStringLiteral(EST_PROBE_DIR)};
    // These differ from a new host's 0001 and DEMO, so the title built inside the package tells
    // whether it reads this state or one of its own.
    hostState().operador = QStringLiteral("ANA");
    hostState().filiProc = QStringLiteral("0007");
    HostWindow w;
    w.show();

    LOAD_PACKAGE(QStringLiteral("Pkg_HostProbe"));
    // The title joins operator, branch, date picture, database state and entry name. No database
    // is open here, hence "nodb"; without parameters the package is entered through IniProc.
    QCOMPARE(subWindowTitles(w.mdiArea()), QStringList{"ANA|0007|99.99.99;0;_|nodb|IniProc"});
    // Found by its short name too, with parameters for the entry that takes them.
    LOAD_PACKAGE(QStringLiteral("HostProbe"), {QStringLiteral("M")});
    // The first probe window is still open, so the new one is at index 1. value() gives an empty
    // string if it is missing, which fails the comparison instead of reading past the end.
    QCOMPARE(subWindowTitles(w.mdiArea()).value(1), QStringLiteral("ANA|0007|99.99.99;0;_|nodb|M"));
    // The package's MensErro reaches the host's dialogs, and its abort the caller.
    QVERIFY_THROWS_EXCEPTION(Abort, LoadBPL(QStringLiteral("Pkg_HostProbe"), {QStringLiteral("fail")}));
    QCOMPARE(d.texts(DialogKind::Error), QStringList{"Falha no pacote de teste."});
    EST_VERIFY_DIALOGS(d);
}

void TestHostWindow::sessionOnDemoDatabase() {
    const QString dbPath = m_dir.filePath(QStringLiteral("demo.db"));
    {
        // The block ends the life of `db` before removeDatabase() is called. Qt warns that the
        // connection is still in use if a handle to it remains.
        DbSettings s;
        s.engine = DbEngine::SQLite;
        s.database = dbPath;
        QSqlDatabase db = openDatabase(s, QStringLiteral("tst_host_setup"));
        initDemoIfEmpty(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tst_host_setup"));

    ScriptedDialogs d;
    DialogsScope scope(d);
    // No server is started in this test; the address is there because a start without one is
    // refused. Branch "1" is expected back as 0001.
    HostOptions o = parseHostArguments({QStringLiteral("est-host"), QStringLiteral("--config"),
                                        m_dir.filePath(QStringLiteral("none.ini")), QStringLiteral("--server"),
                                        QStringLiteral("127.0.0.1:8090"), QStringLiteral("--db"),
                                        QStringLiteral("sqlite:") + dbPath, QStringLiteral("--open"),
                                        QStringLiteral("EST11000"), QStringLiteral("--branch"), QStringLiteral("1")});
    {
        // The session lives in its own block so that the checks after it see the state once it has
        // ended. The query is declared after the session and is therefore destroyed first, before
        // the connection is closed.
        HostSession session(o);
        QVERIFY(HostDatabase().isOpen());
        QSqlQuery q(HostDatabase());
        QVERIFY(q.exec(QStringLiteral("SELECT NMFILIAL FROM FILIAL WHERE CDFILIAL = '0001'")));
        QVERIFY(q.next());
        QCOMPARE(HostMdiArea(), session.window()->mdiArea());
        QCOMPARE(FiliProc(), QStringLiteral("0001"));
        // Without dates in the settings each branch works on the processing
        // date of its stock set-up; a branch without one keeps the default.
        QCOMPARE(DataProc(QStringLiteral("0002")), QDateTime(QDate(2026, 11, 30), QTime(0, 0)));
        QCOMPARE(DataProc(QStringLiteral("0001")), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        QCOMPARE(DataProc(QStringLiteral("9999")), hostState().defaultDataProc);

        session.window()->show();
        // The package folders still point to the test's own directory, so opening EST11000 gives
        // one recorded error and the session carries on.
        session.openRequestedScreens(); // no package in the test's folder
        QCOMPARE(d.texts(DialogKind::Error).size(), 1);
        QVERIFY(d.lastText().contains(QLatin1String("Pkg_Est11000")));
        QVERIFY(ValidaFilial(QStringLiteral("0001"), true));
    }
    // Ending the session must take back both things it gave the suite, the database connection and
    // the MDI area.
    QVERIFY(!HostDatabase().isValid());
    QVERIFY(!HostMdiArea());
    EST_VERIFY_DIALOGS(d);
}

void TestHostWindow::msgEventFormForwardsKeys() {
    HostWindow w;
    auto *form = new QWidget;
    auto *first = new QLineEdit(form);
    auto *second = new QLineEdit(form);
    // Moves the second field below the first, so they do not lie on top of each other.
    second->move(0, 40);
    w.mdiArea()->addSubWindow(form)->show();
    w.show();
    // Focus is only given to widgets of the active window, so the test waits for that before it
    // sets and checks the focus.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    first->setFocus();
    QCOMPARE(QApplication::focusWidget(), first);

    // As the screen's OnMessage does: Enter becomes Tab.
    setMsgEventForm(
        [](KeyMessage &m, bool &) {
            // The message is passed by reference, so the changed key is the one that gets
            // delivered. Only the key press is rewritten.
            if (m.isKeyDown() && m.key == Qt::Key_Return)
                m.key = Qt::Key_Tab;
        },
        form);
    QVERIFY(hasMsgEventForm());
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), second);

    clearMsgEventForm(&w); // another owner's clear leaves it
    QVERIFY(hasMsgEventForm());
    // The handler is removed only by the owner it was set with, here `form`.
    clearMsgEventForm(form);
    QVERIFY(!hasMsgEventForm());
    // With the handler gone Enter stays Enter, so the focus does not move; a handler still in
    // place would have sent it on to the next field.
    QTest::keyClick(second, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), second);
}

QTEST_MAIN(TestHostWindow)
#include "tst_host_window.moc"
