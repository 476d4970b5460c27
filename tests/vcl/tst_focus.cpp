// Exit checks keep the focus: by Tab, Shift+Tab, a mouse click and code;
// enter and exit run for containers too, in the classic order.
#include "data/errors.h"
#include "suite/search_button.h"
#include "support/captured_errors.h"
#include "vcl/choice_controls.h"
#include "vcl/edit.h"
#include "vcl/event_guard.h"
#include "vcl/flat_button.h"
#include "vcl/focus_manager.h"
#include "vcl/label.h"
#include "vcl/page_control.h"
#include "vcl/panels.h"

#include <QMdiArea>
#include <QMessageBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <optional>

using namespace est;

namespace {
// A form: panel A holding edits a1, a2; panel B holding edit b1 and a plain button.
struct Form {
    // The window owns the widgets through Qt's parent chain; the pointers below only refer to
    // them.
    QWidget window;
    Panel *panA, *panB;
    Edit *a1, *a2, *b1;
    QPushButton *button;
    // The handlers append "enter <name>" and "exit <name>" as they run, so the tests can compare
    // the exact order.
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
        // Replaces the handler hook() has just set, so it must come after the hook() calls. The
        // log entry is written before the throw, so a refused attempt is recorded too.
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
    // controlOf() reaches the Control side of a panel or an edit, so one function serves both. The
    // handlers keep the form's address, so the form must stay where it was built.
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

// Clicks the middle of the widget, in the widget's own coordinates; the form has to be shown and
// laid out first.
void clickOn(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// A child window of an MDI area, as the host shows a screen: a panel with an
// edit (the control the operator is in), a disabled edit, a label, a flat
// command button and a search button.
struct ChildForm {
    QWidget main;
    QMdiArea *area;
    QMdiSubWindow *sub;
    QWidget *body;
    Panel *panel;
    Edit *edit, *disabled, *other;
    Label *label;
    FlatButton *command;
    TBtnPesquisa *search;
    QStringList log;
    int commandClicks = 0;

    ChildForm() {
        auto *ml = new QVBoxLayout(&main);
        area = new QMdiArea(&main);
        ml->addWidget(area);
        // Made without a parent, because addSubWindow() below wraps it in a child window and takes
        // it over.
        body = new QWidget;
        auto *lay = new QVBoxLayout(body);
        command = new FlatButton(body);
        command->setCaption(QStringLiteral("Filtrar"));
        command->OnClick = [this] { ++commandClicks; };
        label = new Label(body);
        label->setText(QStringLiteral("Filial de Origem"));
        panel = new Panel(body);
        auto *pl = new QVBoxLayout(panel);
        // The wide margin leaves bare panel around the children, which the background test clicks
        // at (5, 5).
        pl->setContentsMargins(20, 20, 20, 20);
        edit = new Edit(panel);
        disabled = new Edit(panel);
        disabled->setEnabled(false);
        search = new TBtnPesquisa(panel);
        search->OnClick = [this] { log << QStringLiteral("search"); };
        pl->addWidget(edit);
        pl->addWidget(disabled);
        pl->addWidget(search);
        lay->addWidget(command);
        lay->addWidget(label);
        lay->addWidget(panel);
        // Stands outside the panel, so a move from edit to it leaves both the edit and the panel.
        // It has no handlers and adds nothing to the log.
        other = new Edit(body);
        lay->addWidget(other);
        sub = area->addSubWindow(body);
        edit->OnExit = [this] { log << QStringLiteral("exit edit"); };
        panel->OnExit = [this] { log << QStringLiteral("exit panel"); };
        edit->OnEnter = [this] { log << QStringLiteral("enter edit"); };
        main.resize(500, 400);
        sub->resize(400, 300);
    }
    // Returns the outcome instead of checking it here, so that the test's own QVERIFY ends the
    // test function when the window does not become active.
    bool show() {
        main.show();
        sub->show();
        main.activateWindow();
        return QTest::qWaitForWindowActive(&main);
    }
};
} // namespace

// The tests drive real widgets with simulated keys and clicks, then compare Qt's focus widget, the
// handlers' log and, in some, the FocusManager's own idea of the active control. A function ending
// in _data supplies the rows for the test of the same name. QTRY_COMPARE is used where focus
// depends on window activation, which may arrive late.
class TstFocus : public QObject {
    Q_OBJECT
    std::optional<CapturedErrors> errors;

private slots:
    // Qt Test calls init() and cleanup() around each test function and each data row. Messages are
    // therefore collected afresh each time, and a refused exit opens no modal box that would block
    // the run.
    void init() { errors.emplace(); }
    void cleanup() { errors.reset(); }

    // Exits run from the inside out and enters from the outside in, only for containers the move
    // really crosses. Going from a1 to a2 stays within panA, so the panel gets no event; going
    // from a2 to b1 leaves panA and enters panB.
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
        // Exactly one refusal is active per row. In the panel row a1's own exit passes and panA's
        // refuses afterwards, yet the focus must still stay in a1.
        f.refuseA1 = !byError && !panelRefuses;
        f.errorA1 = byError;
        f.refusePanA = panelRefuses;
        f.log.clear();
        // Shift+Tab from a1 wraps to the button; the others go to a2 or b1.
        switch (how) {
        case 0: QTest::keyClick(f.a1, Qt::Key_Tab); break;
        case 1: QTest::keyClick(f.a1, Qt::Key_Tab, Qt::ShiftModifier); break;
        // The panel row has to aim at b1: a move to a2 stays inside panA and would never run the
        // panel's exit.
        case 2: clickOn(panelRefuses ? f.b1 : f.a2); break;
        case 3: f.b1->setFocus(); break;
        }
        QCOMPARE(QApplication::focusWidget(), f.a1);
        // Only enters are ruled out. The exit that refused has run and is in the log.
        QVERIFY(!f.log.contains("enter a2"));
        QVERIFY(!f.log.contains("enter b1"));
        // Abort refuses silently, while Error also reports its text, and just once.
        QCOMPARE(errors->messages, byError ? QStringList{"Valor inválido."} : QStringList{});
        QCOMPARE(FocusManager::instance()->activeControl(f.a1), f.a1);

        // Once the check passes, the same move goes through.
        f.refuseA1 = f.errorA1 = f.refusePanA = false;
        f.log.clear();
        QTest::keyClick(f.a1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.a2);
        // The exit runs again on the new attempt, and panA gets no second enter: the refused move
        // left a1 and its panel as the active ones.
        QCOMPARE(f.log, (QStringList{"exit a1", "enter a2"}));
    }

    void refusedExitSwallowsTheClick() {
        Form f;
        f.show();
        f.a1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.a1);
        f.refuseA1 = true;
        // The refusal has to stop the press itself; keeping the focus alone would still let the
        // button act. The second click, with the check passing, both moves the focus and counts
        // once.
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
        // Takes the place of the form's own handler and moves the focus while the exit is still
        // running, so one move starts inside another. The outer one must then give up its target
        // a2.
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

    // The refusal's message is a real modal box. When it closes, no window
    // may be active (no window manager, as offscreen), or the window manager
    // gives the activation back and Qt puts the focus on the control the
    // refused move was heading for. Either way the focus ends in the refused
    // control, the window active, and the message shows once.
    void refusalWithMessageBoxShowsOnce_data() {
        QTest::addColumn<bool>("managerRestores");
        QTest::newRow("no window manager") << false;
        QTest::newRow("window manager gives the focus back") << true;
    }
    void refusalWithMessageBoxShowsOnce() {
        QFETCH(bool, managerRestores);
        ChildForm f;
        QVERIFY(f.show());
        f.edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.edit);
        // Counts the messages. Past three no further box opens, so a refusal that kept repeating
        // would fail the comparison below instead of looping on.
        int shown = 0;
        // The catcher from init() is set aside for a reporter that opens a real box. The guard
        // below puts it back before the locals captured here by reference go away.
        const ErrorReporter captured = setErrorReporter([&](const QString &message) {
            if (++shown > 3)
                return;
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Erro"), message, QMessageBox::Ok, &f.main);
            // Has to be scheduled before exec(), which blocks in its own event loop until the box
            // is closed.
            QTimer::singleShot(50, &box, &QDialog::accept);
            box.exec();
            // A zero timer runs only once control is back in an event loop, so the focus change
            // arrives after the box has closed, as one from a window manager would. The reason
            // given is the one Qt uses for window activation.
            if (managerRestores)
                QTimer::singleShot(0, f.other, [&f] { f.other->setFocus(Qt::ActiveWindowFocusReason); });
        });
        const auto restore = qScopeGuard([&] { setErrorReporter(captured); });
        f.edit->OnExit = [] { throw Error(QStringLiteral("Valor inválido.")); };
        QTest::keyClick(f.edit, Qt::Key_Tab);
        QTRY_VERIFY(f.main.isActiveWindow());
        // Leaves time for the delayed focus change and for a possible second box, which would
        // close itself after 50 ms. Without the wait, a count of 1 would prove little.
        QTest::qWait(200);
        QCOMPARE(shown, 1);
        QCOMPARE(QApplication::focusWidget(), f.edit);
        // Typing into whatever holds the focus shows that the refused edit really takes input
        // again, not only that it is named as the focus widget.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        QCOMPARE(f.edit->text(), QStringLiteral("x"));
    }

    void otherWindowRunsNothing() {
        Form f;
        f.show();
        f.a1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.a1);
        // a1 is set to refuse, so if switching windows ran its exit, the log would show it. The
        // log must stay empty on the way back too: no enter is run for a control that was never
        // left.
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
        // Reads refuse through a reference, so the test can turn the check off later without
        // setting a new handler.
        e->OnExit = [&] {
            if (refuse)
                throw Abort();
        };
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        e->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), e);
        // tabRect() is in the tab bar's coordinates, so the click goes to the bar and not to the
        // page control. A refused exit must keep both the page and the focus; the same click
        // changes the page once the exit passes.
        const QPoint tab1 = pc->tabBar()->tabRect(1).center();
        QTest::mouseClick(pc->tabBar(), Qt::LeftButton, {}, tab1);
        QCOMPARE(pc->activePageIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), e);
        refuse = false;
        QTest::mouseClick(pc->tabBar(), Qt::LeftButton, {}, tab1);
        QCOMPARE(pc->activePageIndex(), 1);
    }

    // A click on something that takes no focus is not a move: the focus
    // stays, no exit runs, and what was clicked still acts.
    void clickOnWhatTakesNoFocus_data() {
        QTest::addColumn<QString>("target");
        // Names the effect expected: "command" means one counted click, "search" one log entry,
        // and an empty text neither of them.
        QTest::addColumn<QString>("acted");
        QTest::newRow("flat command button") << "command" << "command";
        QTest::newRow("search button") << "search" << "search";
        QTest::newRow("label") << "label" << "";
        QTest::newRow("panel background") << "panel" << "";
        QTest::newRow("disabled edit") << "disabled" << "";
        QTest::newRow("form background") << "body" << "";
        QTest::newRow("child window frame") << "frame" << "";
    }
    void clickOnWhatTakesNoFocus() {
        QFETCH(QString, target);
        QFETCH(QString, acted);
        ChildForm f;
        QVERIFY(f.show());
        f.edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.edit);
        f.log.clear();

        // A name not listed, such as "frame", falls through to the child window itself.
        QWidget *w = target == "command"    ? static_cast<QWidget *>(f.command)
                     : target == "search"   ? f.search
                     : target == "label"    ? f.label
                     : target == "panel"    ? f.panel
                     : target == "disabled" ? f.disabled
                     : target == "body"     ? f.body
                                            : f.sub;
        // The panel's and the form's backgrounds are clicked beside their
        // children; the frame on its border.
        QPoint at = w->rect().center();
        // The panel is clicked inside its 20-pixel margin and the form 5 pixels from its lower
        // right corner. For the frame, x is half the width of the border left of the body: a
        // border of 4 gives x = 2.
        if (w == f.panel)
            at = QPoint(5, 5);
        else if (w == f.body)
            at = QPoint(w->width() - 5, w->height() - 5);
        else if (w == f.sub)
            at = QPoint(f.body->geometry().left() / 2, f.sub->height() / 2);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        // Lets queued events run first, so that a focus change arriving late would still be
        // noticed.
        QApplication::processEvents();

        QCOMPARE(QApplication::focusWidget(), f.edit);
        QCOMPARE(FocusManager::instance()->activeControl(f.edit), f.edit);
        // The whole log is compared, so an exit or enter of the edit, or an exit of the panel,
        // would fail here as well.
        QCOMPARE(f.log, acted == "search" ? QStringList{"search"} : QStringList{});
        QCOMPARE(f.commandClicks, acted == "command" ? 1 : 0);

        // A real move afterwards still runs the exits once.
        f.log.clear();
        // Tab passes over the disabled edit and the search button and lands on other, outside the
        // panel. The exits therefore run for the edit first and then for the panel.
        QTest::keyClick(f.edit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.other);
        QCOMPARE(f.log, (QStringList{"exit edit", "exit panel"}));
    }

    void nextTabStopSkipsNonStops() {
        Form f;
        f.show();
        // With a2 taken out, the search must pass over it in both directions: forward from a1 to
        // b1 and back from b1 to a1. Setting it again brings it back into the order.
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

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TstFocus)
#include "tst_focus.moc"
