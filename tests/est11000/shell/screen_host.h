#pragma once
// A host for the maintenance screen in a test: a main window with its MDI
// area, the host state pointed at a real est-appserver (through a
// FaultProxy, which counts the requests), the host's database connection on
// the server's demo database, and scripted dialogs and pick lists.
//
//   est::test::ScreenHost host;               // the shared SQLite server
//   QVERIFY2(host.isReady(), qPrintable(host.errorString()));
//   est11000::IniProc();                      // the screen opens in host.mdiArea()
//   ... drive est11000::frmEntrEstoque ...
//   host.closeScreen();                       // as the operator closes it
//
// The module's state is put back to the package's initial values at
// construction, and a screen left open is closed at destruction.
#include "shell/fault_proxy.h"
#include "support/app_server_process.h"

#include "suite/scripted_dialogs.h"
#include "suite/search_dialogs.h"

#include <QMainWindow>
#include <memory>

class QMdiArea;

namespace est::test {

class ScreenHost {
public:
    struct Options {
        bool moduFili = false;
        QString filiProc = QStringLiteral("0001");
    };
    ScreenHost() : ScreenHost(Options{}) {}
    explicit ScreenHost(const Options &options, AppServerProcess *server = nullptr);
    ~ScreenHost();

    bool isReady() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }

    QMainWindow &mainWindow() { return m_main; }
    QMdiArea *mdiArea() const { return m_mdi; }
    FaultProxy &proxy() { return *m_proxy; }
    ScriptedDialogs &dialogs() { return m_dialogs; }
    ScriptedPickDialogs &picks() { return *m_picks; }

    // Closes the screen as the operator would and lets it be deleted.
    void closeScreen();
    // Rejects every modal dialog that opens while `f` runs (the filter
    // screen the branch panel opens, for tests that are not about it).
    static void rejectModals(const std::function<void()> &f);

private:
    QString m_error;
    AppServerProcess *m_server = nullptr;
    std::unique_ptr<FaultProxy> m_proxy;
    QMainWindow m_main;
    QMdiArea *m_mdi = nullptr;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<DialogsScope> m_scope;
    std::unique_ptr<ScriptedPickDialogs> m_picks;
    QString m_connection;
};

} // namespace est::test
