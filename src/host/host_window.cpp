/*
 * Builds the main window around one MDI area: the menus, the status line and the pointer in
 * hostState() that publishes the area. A menu entry or a caller names a screen by its code;
 * openScreen looks it up and loads its package under the event guard. Closing the window first
 * asks the child windows to close and goes on only when none is left visible.
 */
#include "host/host_window.h"

#include "data/errors.h"
#include "host/host_screens.h"
#include "suite/host_state.h"
#include "vcl/event_guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <algorithm>

namespace est {

HostWindow::HostWindow(QWidget *parent) : QMainWindow(parent), m_mdi(new QMdiArea(this)), m_status(new QLabel(this)) {
    setObjectName(QStringLiteral("frmHost"));
    setWindowTitle(QStringLiteral("Suíte EST"));
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    statusBar()->addWidget(m_status, 1);
    resize(1024, 720);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    QAction *quit = file->addAction(QStringLiteral("&Sair"), this, &QWidget::close);
    quit->setObjectName(QStringLiteral("mnuSair"));

    QMenu *modules = menuBar()->addMenu(QStringLiteral("&Módulos"));
    modules->setObjectName(QStringLiteral("mnuModulos"));
    for (const HostScreen &s : hostScreens()) {
        // s ends with the loop iteration, so the lambda keeps its own copy of the code for when
        // the action is triggered.
        const QString code = s.code;
        QAction *a = modules->addAction(QStringLiteral("%1 - %2").arg(s.code, s.caption));
        a->setObjectName(QStringLiteral("mnu") + s.code);
        connect(a, &QAction::triggered, this, [this, code] { openScreen(code); });
    }

    QMenu *windows = menuBar()->addMenu(QStringLiteral("&Janela"));
    windows->addAction(QStringLiteral("&Cascata"), m_mdi, &QMdiArea::cascadeSubWindows);
    windows->addAction(QStringLiteral("&Lado a lado"), m_mdi, &QMdiArea::tileSubWindows);
    windows->addAction(QStringLiteral("&Fechar todas"), m_mdi, &QMdiArea::closeAllSubWindows);

    hostState().mdiArea = m_mdi;
    refreshStatus();
}

HostWindow::~HostWindow() {
    // Clears the shared pointer only while it still names this window's area, so that the
    // registration of another window survives.
    if (hostState().mdiArea == m_mdi)
        hostState().mdiArea = nullptr;
}

bool HostWindow::openScreen(const QString &code) {
    return guarded([&] {
        const HostScreen *s = findHostScreen(code);
        if (!s)
            throw Error(QStringLiteral("Tela %1 desconhecida.").arg(code));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor restores the cursor on a normal return and on a throw from LoadBPL alike.
        // Override cursors stack, so each one set needs exactly one restore.
        struct RestoreCursor {
            ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
        } restore;
        LoadBPL(s->package);
    });
}

void HostWindow::closeEvent(QCloseEvent *event) {
    m_mdi->closeAllSubWindows();
    // A closed screen is hidden until its deletion runs; one still shown refused.
    const QList<QMdiSubWindow *> screens = m_mdi->subWindowList();
    if (std::any_of(screens.begin(), screens.end(), [](const QMdiSubWindow *w) { return w->isVisible(); })) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void HostWindow::refreshStatus() {
    const HostState &st = hostState();
    // The texts go into a single arg call, so a "%1" inside an operator name is not taken for a
    // placeholder.
    m_status->setText(QStringLiteral("Filial %1%2   Data %3   Operador %4   Servidor %5:%6")
                          .arg(st.filiProc, st.moduFili ? QStringLiteral(" (fixa)") : QString(),
                               DataProc(st.filiProc).toString(QStringLiteral("dd/MM/yyyy")), st.operador,
                               st.webUrl, QString::number(st.webPort)));
}

} // namespace est
