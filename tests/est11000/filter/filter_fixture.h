#pragma once
// The entry filter over a real maintenance screen in a test host (real
// est-appserver, demo database, scripted dialogs and pick lists):
//
//   FilterFixture fx;                      // IniProc: branch 0001 unless told
//   QVERIFY2(fx.ready(), qPrintable(fx.error()));
//   TfrmFiltroLancEnt *f = fx.open();      // shown and active, as CriaFiltroLancEnt shows it
//   fx.type(f->medInscForn, "45873291000160");
//   fx.leave(f->medInscForn);              // Tab: the exit checks run
//   fx.confirm();
#include "entry/frm_entr_estoque.h"
#include "filter/filter_state.h"
#include "filter/frm_filtro_lanc_ent.h"
#include "shell/module_entry.h"
#include "shell/module_state.h"
#include "shell/screen_host.h"

#include "suite/frm_roti_geral.h"
#include "vcl/flat_button.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace est11000::test {

class FilterFixture {
public:
    explicit FilterFixture(const est::test::ScreenHost::Options &options = {},
                           est::test::AppServerProcess *server = nullptr)
        : m_host(options, server) {
        if (!m_host.isReady())
            return;
        // With the branch fixed by the host, the first activation opens the
        // filter by itself: that opening is closed, the tests open their own.
        est::test::ScreenHost::rejectModals([] { IniProc(); });
        m_screen = frmEntrEstoque;
    }

    bool ready() const { return m_host.isReady() && m_screen; }
    QString error() const {
        return m_host.isReady() ? QStringLiteral("no maintenance screen") : m_host.errorString();
    }

    est::test::ScreenHost &host() { return m_host; }
    est::ScriptedDialogs &dialogs() { return m_host.dialogs(); }
    est::ScriptedPickDialogs &picks() { return m_host.picks(); }
    TfrmEntrEstoque *screen() const { return m_screen; }

    // Creates the filter on first use and shows it as its opening does:
    // FormShow, then the window, then the activation.
    TfrmFiltroLancEnt *open() {
        if (!filter::frmFiltroLancEnt)
            filter::frmFiltroLancEnt = est::createDialog<TfrmFiltroLancEnt>();
        TfrmFiltroLancEnt *f = filter::frmFiltroLancEnt;
        f->FormShow();
        f->show();
        f->activateWindow();
        if (!QTest::qWaitForWindowActive(f))
            qWarning("the filter did not become active");
        return f;
    }

    // Gives w the focus (enter handlers run) and types text.
    static void type(QWidget *w, const QString &text) {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            line->selectAll();
            QTest::keyClick(w, Qt::Key_Delete);
            line->home(false);
        }
        QTest::keyClicks(w, text);
    }

    // Leaves the control with Tab; its exit checks run.
    static void leave(QWidget *w) {
        QTest::keyClick(w, Qt::Key_Tab);
        QApplication::processEvents();
    }

    void confirm() {
        filter::frmFiltroLancEnt->sbtConfirma->Click();
        QApplication::processEvents();
    }

private:
    est::test::ScreenHost m_host;
    TfrmEntrEstoque *m_screen = nullptr;
};

} // namespace est11000::test
