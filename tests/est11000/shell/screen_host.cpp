/*
 * Sets up what the screen expects from its host, then publishes it in hostState(): the proxy's
 * port, the database connection and the MDI area. A failure ends up in m_error, so a test must
 * check isReady() first. Destruction runs the other way: the screen goes while its connection
 * still exists, then the host state is cleared, then the connection is removed.
 */
#include "shell/screen_host.h"

#include "entry/frm_entr_estoque.h"
#include "shell/module_state.h"

#include "db/connection.h"
#include "suite/host_state.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>

namespace est::test {

ScreenHost::ScreenHost(const Options &options, AppServerProcess *server)
    : m_server(server ? server : AppServerProcess::shared()) {
    resetHostState();
    est11000::initModuleState();
    m_scope = std::make_unique<DialogsScope>(m_dialogs);
    m_picks = std::make_unique<ScriptedPickDialogs>();
    if (!m_server->isRunning()) {
        m_error = m_server->errorString();
        // Leaves m_proxy and m_mdi null, so proxy() must not be called on a host that is not
        // ready.
        return;
    }
    m_proxy = std::make_unique<FaultProxy>(m_server->port());
    m_mdi = new QMdiArea(&m_main);
    m_main.setCentralWidget(m_mdi);
    m_main.resize(1024, 720);

    static int serial = 0;
    // Qt replaces a connection when its name is added again, so each host gets its own.
    m_connection = QStringLiteral("est_screen_host_%1").arg(++serial);
    try {
        DbSettings settings = parseDbUrl(m_server->database().url());
        settings.password = m_server->database().password(); // the test servers ask for one
        openDatabase(settings, m_connection);
    } catch (const Error &e) {
        m_error = e.message();
        return;
    }
    HostState &st = hostState();
    st.moduFili = options.moduFili;
    st.filiProc = options.filiProc;
    st.webUrl = QStringLiteral("127.0.0.1");
    st.webPort = m_proxy->port();
    st.databaseConnection = m_connection;
    st.mdiArea = m_mdi;
    m_main.show();
    if (!QTest::qWaitForWindowActive(&m_main))
        m_error = QStringLiteral("a janela principal não ficou ativa");
}

ScreenHost::~ScreenHost() {
    if (est11000::frmEntrEstoque)
        closeScreen();
    delete est11000::frmEntrEstoque; // one that refused to close
    est11000::frmEntrEstoque = nullptr;
    clearMsgEventForm();
    hostState().mdiArea = nullptr;
    hostState().databaseConnection.clear();
    if (!m_connection.isEmpty()) {
        // The false keeps database() from opening the connection just to close it.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

void ScreenHost::closeScreen() {
    if (est11000::TfrmEntrEstoque *f = est11000::frmEntrEstoque)
        f->Close();
    // processEvents() alone does not reliably carry out deferred deletes, so they are sent
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void ScreenHost::rejectModals(const std::function<void()> &f) {
    // f() may block in a dialog's own event loop; the timer still fires there and rejects it.
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
    timer.start();
    f();
}

} // namespace est::test
