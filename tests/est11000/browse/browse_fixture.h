#pragma once
// The maintenance screen browsing the demo entries of a branch, in a test
// host against a real est-appserver:
//
//   BrowseFixture fx;                          // branch 0001, not fixed by the host
//   QVERIFY2(fx.ready(), qPrintable(fx.error()));
//   QVERIFY(fx.chooseBranch("1"));             // typed, Tab: the filter opens and is confirmed
//   fx.screen()->cdsRomaEntrada.next();        // the next entry is loaded
//
// The host's processing date of each demo branch is the branch's own
// (DTPROCESSA of its stock parameters), so both dates the screen judges a
// listed entry by agree unless a test says otherwise.
#include "entry/frm_entr_estoque.h"
#include "filter/filter_state.h"
#include "filter/frm_filtro_lanc_ent.h"
#include "shell/module_entry.h"
#include "shell/module_state.h"
#include "shell/screen_host.h"

#include "suite/host_state.h"
#include "vcl/date_edit.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/page_control.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>

namespace est11000::test {

inline QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// The demo data's day (the base of its dates).
inline QDateTime demoDay(int offset = 0) {
    return day(2026, 12, 1).addDays(offset);
}

class BrowseFixture {
public:
    using FilterAction = std::function<void(TfrmFiltroLancEnt *)>;

    // onOpen: what to do with the filter that opens as the screen shows when
    // the host fixes the branch (by default it is closed unconfirmed).
    explicit BrowseFixture(const est::test::ScreenHost::Options &options = {},
                           const FilterAction &onOpen = {})
        : m_host(options) {
        if (!m_host.isReady())
            return;
        est::HostState &st = est::hostState();
        st.dataProc.insert(QStringLiteral("0001"), demoDay(0));
        st.dataProc.insert(QStringLiteral("0002"), demoDay(-1));
        st.dataProc.insert(QStringLiteral("0003"), demoDay(0));
        // A branch fixed by the host opens the filter as the screen shows.
        whileFilterOpen(onOpen, [] { IniProc(); });
        m_screen = frmEntrEstoque;
        reactivate();
    }

    // The main window active again after a modal dialog, as the window
    // system gives it back.
    void reactivate() {
        QApplication::processEvents();
        if (!m_host.mainWindow().isActiveWindow()) {
            m_host.mainWindow().activateWindow();
            if (!QTest::qWaitForWindowActive(&m_host.mainWindow()))
                qWarning("the main window did not become active again");
        }
        QApplication::processEvents();
    }

    bool ready() const { return m_host.isReady() && m_screen; }
    QString error() const {
        return m_host.isReady() ? QStringLiteral("no maintenance screen") : m_host.errorString();
    }

    est::test::ScreenHost &host() { return m_host; }
    est::ScriptedDialogs &dialogs() { return m_host.dialogs(); }
    TfrmEntrEstoque *screen() const { return m_screen; }
    int requests(const char *method) const {
        return int(
            const_cast<est::test::ScreenHost &>(m_host).proxy().methods().count(QString::fromLatin1(method)));
    }

    // Runs f; when the entry filter opens meanwhile, `act` is done on it and
    // the filter is closed if it is still shown.
    static void whileFilterOpen(const FilterAction &act, const std::function<void()> &f) {
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            TfrmFiltroLancEnt *filtro = filter::frmFiltroLancEnt;
            if (!filtro || !filtro->isVisible() || QApplication::activeModalWidget() != filtro)
                return;
            timer.stop();
            if (act)
                act(filtro);
            if (filtro->isVisible())
                filtro->Close();
        });
        timer.start();
        f();
    }

    // Confirms the filter over every entry date of the demo data.
    static FilterAction confirmAllDates() {
        return [](TfrmFiltroLancEnt *filtro) {
            filtro->depEntrIni->SetDate(day(2026, 1, 1));
            filtro->depEntrFim->SetDate(day(2026, 12, 31));
            filtro->sbtConfirma->Click();
        };
    }

    // Types the branch code and leaves the branch edit with Tab, as the
    // operator does; the filter that opens gets `act`. True when the list
    // was filled.
    bool chooseBranch(const QString &code, const FilterAction &act = confirmAllDates()) {
        est::MaskEdit *edit = m_screen->medCdFilial;
        focus(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, code);
        whileFilterOpen(act, [&] { QTest::keyClick(edit, Qt::Key_Tab); });
        reactivate();
        return m_screen->cdsRomaEntrada.active() && !m_screen->cdsRomaEntrada.isEmpty();
    }

    // Makes the entry current as a move in the list does (the list first
    // leaves it, so the move always scrolls).
    bool showEntry(const QString &nrLancEstq) {
        est::ClientDataSet &list = m_screen->cdsRomaEntrada;
        if (list.fieldByName(QStringLiteral("NRLANCESTQ")).asString() == nrLancEstq)
            list.recNo() == 0 ? list.next() : list.first();
        return list.locate(QStringLiteral("NRLANCESTQ"), nrLancEstq);
    }

    // Clicks the page's tab, as the operator changes pages.
    void clickPage(est::TabSheet *page) {
        QTabBar *tabs = m_screen->pgcPadrao->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page->pageIndex()).center());
        QApplication::processEvents();
    }

    static void focus(QWidget *w) {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }

private:
    est::test::ScreenHost m_host;
    TfrmEntrEstoque *m_screen = nullptr;
};

} // namespace est11000::test
