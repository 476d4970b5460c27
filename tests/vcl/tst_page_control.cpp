// The page control: a vetoable change by the operator, no events from code,
// hidden and disabled pages.
#include "data/errors.h"
#include "support/captured_errors.h"
#include "vcl/event_guard.h"
#include "vcl/edit.h"
#include "vcl/page_control.h"

#include <QTabBar>
#include <QVBoxLayout>
#include <QtTest>
#include <optional>

using namespace est;

namespace {
// A page control with three pages and a log of its events. The pages get the indexes 0, 1 and 2 in
// the order they are created, and the first is active at the start.
struct Pages {
    QWidget window;
    PageControl *pc;
    TabSheet *list, *form, *venc;
    QStringList log;
    int refuse = 0; // 1: allowChange = false, 2: Abort, 3: Error

    Pages() {
        auto *lay = new QVBoxLayout(&window);
        pc = new PageControl(&window);
        lay->addWidget(pc);
        list = new TabSheet(pc, QStringLiteral("Romaneio"));
        form = new TabSheet(pc, QStringLiteral("Lançamento"));
        venc = new TabSheet(pc, QStringLiteral("Vencimento"));
        pc->OnChanging = [this](bool &allow) {
            // Logged before any refusal, while the old page is still active. A refused change
            // therefore leaves "changing from 0" and no second entry.
            log << QStringLiteral("changing from %1").arg(pc->activePageIndex());
            if (refuse == 1)
                allow = false;
            if (refuse == 2)
                throw Abort();
            if (refuse == 3)
                throw Error(QStringLiteral("Nº de dias deve ser maior ou igual a zero."));
        };
        // Runs after the change, so the index read here is already that of the new page.
        pc->OnChange = [this] { log << QStringLiteral("change to %1").arg(pc->activePageIndex()); };
        window.show();
    }
    // Clicks through the tab bar as the operator would, so the change takes the path that can be
    // vetoed.
    void clickTab(int i) {
        QTest::mouseClick(pc->tabBar(), Qt::LeftButton, {}, pc->tabBar()->tabRect(i).center());
    }
};
} // namespace

class TstPageControl : public QObject {
    Q_OBJECT
    std::optional<CapturedErrors> errors;

private slots:
    void init() { errors.emplace(); }
    void cleanup() { errors.reset(); }

    void operatorChangeAsksFirst_data() {
        QTest::addColumn<int>("refuse");
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("allowed:click") << 0 << false;
        // Ctrl+Tab from page 0 leads to page 1, the page the other rows click, so all rows can
        // share the same expected results.
        QTest::newRow("allowed:ctrl+tab") << 0 << true;
        QTest::newRow("flag:click") << 1 << false;
        QTest::newRow("abort:click") << 2 << false;
        QTest::newRow("error:click") << 3 << false;
        QTest::newRow("error:ctrl+tab") << 3 << true;
    }
    // The three ways of refusing have the same effect on the page, and only the Error is also
    // reported. A change that is allowed logs the question first and the change second.
    void operatorChangeAsksFirst() {
        QFETCH(int, refuse);
        QFETCH(bool, byKeys);
        Pages p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        p.refuse = refuse;
        if (byKeys) {
            p.pc->tabBar()->setFocus();
            QTest::keyClick(p.pc->tabBar(), Qt::Key_Tab, Qt::ControlModifier);
        } else {
            p.clickTab(1);
        }
        if (refuse == 0) {
            QCOMPARE(p.pc->activePage(), p.form);
            QCOMPARE(p.log, (QStringList{"changing from 0", "change to 1"}));
        } else {
            QCOMPARE(p.pc->activePage(), p.list);
            // The tab bar has its own current index. It has to stay on the old tab as well, or the
            // highlighted tab would not match the page shown.
            QCOMPARE(p.pc->tabBar()->currentIndex(), 0);
            QCOMPARE(p.log, QStringList{"changing from 0"});
        }
        QCOMPARE(errors->messages, refuse == 3 ? QStringList{"Nº de dias deve ser maior ou igual a zero."}
                                       : QStringList{});
    }

    // Tab on the tabs goes into the page shown, whichever page it is.
    void tabGoesIntoThePageShown_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("first page") << 0;
        QTest::newRow("last page") << 2;
    }
    void tabGoesIntoThePageShown() {
        QFETCH(int, page);
        Pages p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        // Filled in page order, so edits[page] is the edit on the page with that index.
        QList<Edit *> edits;
        for (TabSheet *t : {p.list, p.form, p.venc}) {
            auto *l = new QVBoxLayout(t);
            edits << new Edit(t);
            l->addWidget(edits.last());
            edits.last()->show(); // added after the window was shown
        }
        // An edit outside the pages comes first in the chain.
        auto *outside = new Edit(&p.window);
        p.window.layout()->addWidget(outside);
        outside->show();
        // Puts the outside edit straight after the tab bar in Qt's focus chain. A plain Tab would
        // go there, so reaching the page's edit proves that the page control chooses the target
        // itself.
        QWidget::setTabOrder(p.pc->tabBar(), outside);
        p.clickTab(page);
        QCOMPARE(p.pc->activePageIndex(), page);
        p.pc->tabBar()->setFocus();
        QTest::keyClick(p.pc->tabBar(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), edits[page]);
    }

    // Setting the page from code switches the page and the tab together but asks no permission and
    // reports no change. The empty log covers both OnChanging and OnChange.
    void codeChangeRunsNoEvents() {
        Pages p;
        p.pc->setActivePage(p.venc);
        QCOMPARE(p.pc->activePageIndex(), 2);
        QCOMPARE(p.pc->tabBar()->currentIndex(), 2);
        QVERIFY(p.venc->isVisible());
        QCOMPARE(p.log, QStringList{});
    }

    void hiddenAndDisabledPages() {
        Pages p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.window));
        // Disabling the page must carry over to its tab, so that neither a click nor the keyboard
        // can reach it.
        p.form->setEnabled(false);
        QVERIFY(!p.pc->tabBar()->isTabEnabled(1));
        p.clickTab(1);
        QCOMPARE(p.pc->activePage(), p.list);
        // Ctrl+Tab skips the disabled page.
        p.pc->tabBar()->setFocus();
        // From page 0 the next one is 1, which is disabled, so the step ends on 2. That also makes
        // venc the active page for the hiding test below.
        QTest::keyClick(p.pc->tabBar(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(p.pc->activePage(), p.venc);
        p.form->setEnabled(true);
        QVERIFY(p.pc->tabBar()->isTabEnabled(1));

        // Hiding the active page shows another one, without events.
        p.log.clear();
        p.venc->setTabVisible(false);
        QVERIFY(!p.pc->tabBar()->isTabVisible(2));
        // Does not fix which page takes over, only that the hidden one is no longer active.
        QVERIFY(p.pc->activePage() != p.venc);
        // The tab bar and the page control must still name the same page after the automatic
        // change.
        QCOMPARE(p.pc->tabBar()->currentIndex(), p.pc->activePageIndex());
        QCOMPARE(p.log, QStringList{});
        // A hidden page cannot be chosen by the operator.
        QVERIFY(!p.pc->selectPage(p.venc));
        p.venc->setTabVisible(true);
        // Once its tab is visible again the same call succeeds, so hiding a page blocks it only
        // while it is hidden.
        QVERIFY(p.pc->selectPage(p.venc));
        QCOMPARE(p.pc->activePage(), p.venc);
    }
};

QTEST_MAIN(TstPageControl)
#include "tst_page_control.moc"
