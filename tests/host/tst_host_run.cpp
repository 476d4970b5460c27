// A whole run of the host as `make run` starts it: the session over a demo
// database and a real server, the maintenance screen opened from the
// package, then the window closed and the session ended. Nothing of it may
// print a warning.
#include "host/host_session.h"
#include "host/host_window.h"
#include "suite/host_state.h"
#include "suite/scripted_dialogs.h"
#include "support/app_server_process.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace est;

namespace {

QStringList *captured = nullptr;

void capture(QtMsgType type, const QMessageLogContext &, const QString &text) {
    if (type != QtDebugMsg && captured)
        captured->append(text);
}

} // namespace

class TestHostRun : public QObject {
    Q_OBJECT
private slots:
    void startAndExitWithoutWarnings();
};

void TestHostRun::startAndExitWithoutWarnings() {
    test::AppServerProcess server;
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    resetHostState();
    hostState().packageDirs = {QStringLiteral(EST_PACKAGE_DIR)};
    ScriptedDialogs dialogs;
    DialogsScope scope(dialogs);

    QTemporaryDir home; // no settings file: the defaults of a new host
    QStringList warnings;
    captured = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    const auto restore = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        captured = nullptr;
    });
    {
        HostSession session(parseHostArguments(
            {QStringLiteral("est-host"), QStringLiteral("--config"), home.filePath(QStringLiteral("host.ini")),
             QStringLiteral("--server"), QStringLiteral("127.0.0.1:%1").arg(server.port()), QStringLiteral("--db"),
             server.database().url(), QStringLiteral("--open"), QStringLiteral("EST11000"),
             QStringLiteral("--fixed-branch")}));
        session.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(session.window()));
        // With the branch fixed the screen's first activation opens the entry
        // filter; the operator closes it, and it stays, hidden, with the screen.
        bool filterShown = false;
        QTimer closeFilter; // stops with this scope, whatever the test's outcome
        closeFilter.setInterval(10);
        QObject::connect(&closeFilter, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                filterShown = true;
                closeFilter.stop();
                modal->close();
            }
        });
        closeFilter.start();
        session.openRequestedScreens();
        QTRY_VERIFY(filterShown);
        QCOMPARE(session.window()->mdiArea()->subWindowList().size(), 1);
        // As est-host ends: the main window closed with the screen still open,
        // and the session ended once the event loop has returned.
        QVERIFY(session.window()->close());
        for (const QMdiSubWindow *w : session.window()->mdiArea()->subWindowList())
            QVERIFY(!w->isVisible());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Offscreen windows report a size hint they cannot propagate: not the host's.
    warnings.removeIf([](const QString &w) { return w.contains(QLatin1String("propagateSizeHints")); });
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    QVERIFY2(dialogs.texts(DialogKind::Error).isEmpty(),
             qPrintable(dialogs.texts(DialogKind::Error).join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestHostRun)
#include "tst_host_run.moc"
