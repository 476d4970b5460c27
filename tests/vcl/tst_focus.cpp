// Exit checks keep the focus: by Tab, Shift+Tab, a mouse click and code;
// enter and exit run for containers too, in the classic order.
#include "data/errors.h"
#include "support/captured_errors.h"
#include "vcl/choice_controls.h"
#include "vcl/edit.h"
#include "vcl/event_guard.h"
#include "vcl/focus_manager.h"
#include "vcl/page_control.h"
#include "vcl/panels.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include <optional>

using namespace est;

namespace {
// A form: panel A holding edits a1, a2; panel B holding edit b1 and a plain button.
struct Form {
    QWidget window;
    Panel *panA, *panB;
    Edit *a1, *a2, *b1;
    QPushButton *button;
    QStringList log;
    bool refuseA1 = false;      // a1's exit throws Abort
    bool errorA1 = false;       // a1's exit throws Error
    bool refusePanA = false;
    int buttonClicks = 0;

    Form() {
        auto *lay = new QVBoxLayout(&window);
        panA = new Panel(&window);
        panB = new Panel(&window);
        auto *la = new QVBoxLayout(panA);
        auto *lb = new QVBoxLayout(panB);
        a1 = new Edit(panA);
        a2 = new Edit(panA);
        b1 = new Edit(panB);
        button = new QPushButton(QStringLiteral("Botão"), panB);
        la->addWidget(a1);
        la->addWidget(a2);
        lb->addWidget(b1);
        lb->addWidget(button);
        lay->addWidget(panA);
        lay->addWidget(panB);
        hook(panA, "panA");
        hook(panB, "panB");
        hook(a1, "a1");
        hook(a2, "a2");
        hook(b1, "b1");
        a1->OnExit = [this] {
            log << QStringLiteral("exit a1");
            if (refuseA1)
                throw Abort();
            if (errorA1)
                throw Error(QStringLiteral("Valor inválido."));
        };
        panA->OnExit = [this] {
            log << QStringLiteral("exit panA");
            if (refusePanA)
                throw Abort();
        };
        QObject::connect(button, &QPushButton::clicked, button, [this] { ++buttonClicks; });
    }
    void hook(QWidget *w, const char *name) {
        Control *c = controlOf(w);
        const QString n = QString::fromLatin1(name);
        c->OnEnter = [this, n] { log << QStringLiteral("enter ") + n; };
        c->OnExit = [this, n] { log << QStringLiteral("exit ") + n; };
    }
    void show() {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

void clickOn(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
} // namespace

class TstFocus : public QObject {
    Q_OBJECT
    std::optional<CapturedErrors> errors;

private slots:
    void init() { errors.emplace(); }
    void cleanup() { errors.reset(); }

    void enterAndExitOrder() {
        Form f;
        f.show();
        f.a1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.a1);
        QCOMPARE(f.log, (QStringList{"enter panA", "enter a1"}));
        f.log.clear();
        QTest::keyClick(f.a1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.a2);
        QCOMPARE(f.log, (QStringList{"exit a1", "enter a2"}));
        f.log.clear();
        QTest::keyClick(f.a2, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.b1);
        QCOMPARE(f.log, (QStringList{"exit a2", "exit panA", "enter panB", "enter b1"}));
    }

    void refusedExitKeepsFocus_data() {
        QTest::addColumn<int>("how"); // 0 Tab, 1 Shift+Tab, 2 click, 3 code
        QTest::addColumn<bool>("byError");
        QTest::addColumn<bool>("panelRefuses");
        QTest::newRow("tab:abort") << 0 << false << false;
        QTest::newRow("tab:error") << 0 << true << false;
        QTest::newRow("backtab:abort") << 1 << false << false;
        QTest::newRow("click:abort") << 2 << false << false;
        QTest::newRow("click:error") << 2 << true << false;
        QTest::newRow("code:abort") << 3 << false << false;
        QTest::newRow("click:panel refuses") << 2 << false << true;
    }
    void refusedExitKeepsFocus() {
        QFETCH(int, how);
        QFETCH(bool, byError);
        QFETCH(bool, panelRefuses);
        Form f;
        f.show();
        f.a1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.a1);
        f.refuseA1 = !byError && !panelRefuses;
        f.errorA1 = byError;
        f.refusePanA = panelRefuses;
        f.log.clear();
        // Shift+Tab from a1 wraps to the button; the others go to a2 or b1.
        switch (how) {
        case 0: QTest::keyClick(f.a1, Qt::Key_Tab); break;
        case 1: QTest::keyClick(f.a1, Qt::Key_Tab, Qt::ShiftModifier); break;
        case 2: clickOn(panelRefuses ? f.b1 : f.a2); break;
        case 3: f.b1->setFocus(); break;
        }
        QCOMPARE(QApplication::focusWidget(), f.a1);
        QVERIFY(!f.log.contains("enter a2"));
        QVERIFY(!f.log.contains("enter b1"));
        QCOMPARE(errors->messages, byError ? QStringList{"Valor inválido."} : QStringList{});
        QCOMPARE(FocusManager::instance()->activeControl(f.a1), f.a1);

        // Once the check passes, the same move goes through.
        f.refuseA1 = f.errorA1 = f.refusePanA = false;
        f.log.clear();
        QTest::keyClick(f.a1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.a2);
        QCOMPARE(f.log, (QStringList{"exit a1", "enter a2"}));
    }

    void refusedExitSwallowsTheClick() {
        Form f;
        f.show();
        f.a1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.a1);
        f.refuseA1 = true;
        clickOn(f.button);
        QCOMPARE(QApplication::focusWidget(), f.a1);
        QCOMPARE(f.buttonClicks, 0);
        f.refuseA1 = false;
        clickOn(f.button);
        QCOMPARE(QApplication::focusWidget(), f.button);
        QCOMPARE(f.buttonClicks, 1);
    }

    void exitHandlerMayMoveTheFocus() {
        // A passing exit that puts the focus elsewhere wins; no enter of the
        // control Tab was heading for.
        Form f;
        f.show();
        f.a1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.a1);
        f.a1->OnExit = [&] {
            f.log << "exit a1";
            f.b1->setFocus();
        };
        f.log.clear();
        QTest::keyClick(f.a1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.b1);
        QVERIFY(!f.log.contains("enter a2"));
        QVERIFY(f.log.contains("enter b1"));
        QCOMPARE(FocusManager::instance()->activeControl(f.b1), f.b1);
    }

    void otherWindowRunsNothing() {
        Form f;
        f.show();
        f.a1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.a1);
        f.refuseA1 = true;
        f.log.clear();
        QWidget other;
        auto *e = new Edit(&other);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        e->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), e);
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QTRY_COMPARE(QApplication::focusWidget(), f.a1);
        QCOMPARE(f.log, QStringList{});
    }

    void tabClickRunsTheExitFirst() {
        QWidget w;
        auto *lay = new QVBoxLayout(&w);
        auto *pc = new PageControl(&w);
        lay->addWidget(pc);
        auto *p0 = new TabSheet(pc, QStringLiteral("Romaneio"));
        auto *p1 = new TabSheet(pc, QStringLiteral("Lançamento"));
        auto *e = new Edit(p0);
        new QVBoxLayout(p0);
        p0->layout()->addWidget(e);
        new Edit(p1);
        bool refuse = true;
        e->OnExit = [&] {
            if (refuse)
                throw Abort();
        };
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        e->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), e);
        const QPoint tab1 = pc->tabBar()->tabRect(1).center();
        QTest::mouseClick(pc->tabBar(), Qt::LeftButton, {}, tab1);
        QCOMPARE(pc->activePageIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), e);
        refuse = false;
        QTest::mouseClick(pc->tabBar(), Qt::LeftButton, {}, tab1);
        QCOMPARE(pc->activePageIndex(), 1);
    }

    void nextTabStopSkipsNonStops() {
        Form f;
        f.show();
        f.a2->setTabStop(false);
        QVERIFY(!f.a2->tabStop());
        QCOMPARE(nextTabStop(f.a1, true), f.b1);
        QCOMPARE(nextTabStop(f.b1, false), f.a1);
        f.a2->setTabStop(true);
        QCOMPARE(nextTabStop(f.a1, true), f.a2);
        // A click still focuses a control that is no tab stop.
        f.a2->setTabStop(false);
        clickOn(f.a2);
        QCOMPARE(QApplication::focusWidget(), f.a2);
    }
};

QTEST_MAIN(TstFocus)
#include "tst_focus.moc"
