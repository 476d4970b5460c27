// The package as the host loads it: libPkg_Est11000.so found and loaded by
// LoadBPL, its exported entries and module variables, and IniProc opening one
// maintenance screen inside the host's window against a real server. This
// program does not link the module: everything of it comes from the package.
#include "support/app_server_process.h"

#include "db/connection.h"
#include "host/host_window.h"
#include "suite/host_state.h"
#include "suite/scripted_dialogs.h"

#include <QLibrary>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlDatabase>
#include <QtTest>

using namespace est;

namespace {

QString packagePath() { return QStringLiteral(EST_PACKAGE_DIR "/libPkg_Est11000.so"); }

// A module variable by its C++ name in namespace est11000.
template <class T>
T *moduleVariable(QLibrary &lib, const char *name) {
    // Builds the Itanium mangled name of a namespace variable: the 8 is the length of est11000,
    // then come the variable's own length and name, and E closes it. boFecha becomes
    // _ZN8est110007boFechaE. Renaming the namespace means changing both the number and the text.
    const QByteArray symbol = QByteArray("_ZN8est11000") + QByteArray::number(int(qstrlen(name))) + name + 'E';
    // The mangled name of a variable carries no type, so a wrong T still resolves and is misread
    // silently. A missing symbol gives null, which callers check before dereferencing.
    return reinterpret_cast<T *>(lib.resolve(symbol.constData()));
}

} // namespace

// Qt Test runs the slots in declaration order, and the order matters: the package's variables live
// as long as the process keeps it loaded, so their initial values must be read before a screen has
// been opened.
class TestPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void exportsAndInitialValues();
    void iniProcOpensOneScreen();

private:
    test::AppServerProcess *m_server = nullptr;
};

void TestPackage::initTestCase() {
    m_server = test::AppServerProcess::shared();
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorString()));
    // The reset precedes the assignments so that it cannot undo them.
    resetHostState();
    hostState().packageDirs = {QStringLiteral(EST_PACKAGE_DIR)};
    hostState().webUrl = m_server->host();
    hostState().webPort = m_server->port();
    openDatabase(parseDbUrl(m_server->database().url()), QStringLiteral("tst_package"));
    hostState().databaseConnection = QStringLiteral("tst_package");
}

void TestPackage::cleanupTestCase() {
    // The host state lets go of the name first. The temporary QSqlDatabase dies with its
    // statement, so no handle is left when removeDatabase runs; Qt warns about a connection still
    // in use otherwise.
    hostState().databaseConnection.clear();
    QSqlDatabase::database(QStringLiteral("tst_package"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("tst_package"));
}

void TestPackage::exportsAndInitialValues() {
    QLibrary lib(packagePath());
    QVERIFY2(lib.load(), qPrintable(lib.errorString()));
    // Resolved by plain name, so these entries need C linkage; a mangled export would not be
    // found.
    for (const char *entry : {"IniProc", "CriaLancEstEntra", "CriaFiltroLancEnt", "CriaVisualizaErros"})
        QVERIFY2(lib.resolve(entry), entry);

    const struct {
        const char *name;
        bool initial;
    } flags[] = {{"boStCriado", false}, {"boFecha", false},      {"boClose", false},   {"boPrimVez", true},
                 {"boVerifLiber", true}, {"boTestaNovoCodigo", true}, {"boManipStatus", false}, {"boIdCriado", false}};
    for (const auto &f : flags) {
        bool *v = moduleVariable<bool>(lib, f.name);
        QVERIFY2(v, f.name);
        QVERIFY2(*v == f.initial, f.name);
    }
    char *chValid = moduleVariable<char>(lib, "chValid");
    QVERIFY(chValid);
    QCOMPARE(*chValid, 'U');
    qint32 *inNrSeqVenc = moduleVariable<qint32>(lib, "inNrSeqVenc");
    QVERIFY(inNrSeqVenc);
    QCOMPARE(*inNrSeqVenc, 0);
}

void TestPackage::iniProcOpensOneScreen() {
    // Declared before the window, so the scripted dialogs outlive it and still serve whatever its
    // destruction triggers.
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);
    HostWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    QVERIFY(w.openScreen(QStringLiteral("EST11000")));
    // Opening again must find the existing screen: the count stays at 1.
    QVERIFY(w.openScreen(QStringLiteral("EST11000")));
    QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow *sub = w.mdiArea()->subWindowList().first();
    QCOMPARE(sub->windowTitle(), QStringLiteral("Lançamentos de Entrada "));
    QCOMPARE(sub->height(), w.height() - 105);

    // A library file is mapped once per process, so this handle reaches the same variables that
    // the host's copy of the screen has just changed.
    QLibrary lib(packagePath());
    QVERIFY(lib.load());
    bool *boStCriado = moduleVariable<bool>(lib, "boStCriado");
    QVERIFY(boStCriado && *boStCriado);
    QVERIFY(hasMsgEventForm()); // the screen's hook, set through the host's state

    // Closed, it is gone; the host opens a new one.
    QPointer<QMdiSubWindow> closing = sub;
    sub->close();
    // Deferred deletes wait for an event loop, and none runs here; without this call the QPointer
    // would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!closing);
    QVERIFY(!*boStCriado);
    QVERIFY(w.mdiArea()->subWindowList().isEmpty());
    QVERIFY(w.openScreen(QStringLiteral("EST11000")));
    QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    QVERIFY(*boStCriado);
    // Closed and deleted before the dialog checks, so that errors raised on the way out are
    // counted too.
    w.mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EST_VERIFY_DIALOGS(dialogs);
    QVERIFY2(dialogs.texts(DialogKind::Error).isEmpty(), qPrintable(dialogs.texts(DialogKind::Error).join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestPackage)
#include "tst_package.moc"
