// The application message hook: keys are offered before the widget sees
// them and can be rewritten, swallowed or acted on.
#include "data/errors.h"
#include "support/captured_errors.h"
#include "vcl/edit.h"
#include "vcl/event_guard.h"
#include "vcl/focus_manager.h"
#include "vcl/message_hook.h"

#include <QVBoxLayout>
#include <QtTest>
#include <optional>

using namespace est;

namespace {
// Three edits whose creation order is also their tab order, so focus moves can be read as steps
// between 1, 2 and 3.
struct Form {
    QWidget window;
    Edit *e1, *e2, *e3;
    Form() {
        auto *lay = new QVBoxLayout(&window);
        e1 = new Edit(&window);
        e2 = new Edit(&window);
        e3 = new Edit(&window);
        lay->addWidget(e1);
        lay->addWidget(e2);
        lay->addWidget(e3);
        // This only asks for activation; each test waits until the window is active before setting
        // the focus.
        window.show();
        window.activateWindow();
    }
};

// The key table of a maintenance screen, reduced to what the hook must allow.
void screenKeys(KeyMessage &m, bool &) {
    // The hook is also offered key releases. Without this return, each keystroke would be handled
    // twice and Up would move the focus two steps.
    if (!m.isKeyDown())
        return;
    // Key and text are rewritten together, so that the event is a consistent Tab. Enter with Ctrl
    // is left out and passes through unchanged.
    if (m.key == Qt::Key_Return && !m.ctrl()) {
        m.key = Qt::Key_Tab;
        m.text = QStringLiteral("\t");
    } else if (m.key == Qt::Key_Up) {
        // The key is not cleared here, so it still goes on after the focus has moved, unlike Page
        // Down below.
        focusNextControl(false);
    } else if (m.key == Qt::Key_PageDown) {
        // Two steps forward: from e2 to e3, then round the end to e1, which is why the table
        // expects focus 1.
        focusNextControl(true);
        focusNextControl(true);
        // A key of 0 tells the hook to swallow the event, so the widget never sees it.
        m.key = 0;
    } else if (m.key == Qt::Key_Period) {
        m.key = Qt::Key_Comma;
        m.text = QStringLiteral(",");
    } else if (m.key == Qt::Key_X) {
        m.key = 0;
    }
}
} // namespace

class TstMessageHook : public QObject {
    Q_OBJECT
    std::optional<CapturedErrors> errors;

private slots:
    void init() {
        errors.emplace();
        // The test object is passed as the handler's owner. Tests that need another handler simply
        // set one, which replaces this one until the next init.
        MessageHook::instance()->setHandler(screenKeys, this);
    }
    void cleanup() {
        // The hook is one shared instance, so a handler left in place would reach into the next
        // test. One of them captures a test's local variables by reference and must not be called
        // after that test ends.
        MessageHook::instance()->clearHandler();
        errors.reset();
    }

    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("focusAfter"); // 1, 2, 3
        QTest::addColumn<QString>("typedInE2");
        QTest::newRow("enter becomes tab") << int(Qt::Key_Return) << 0 << 3 << "";
        QTest::newRow("ctrl+enter unchanged") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 2 << "";
        QTest::newRow("up goes back") << int(Qt::Key_Up) << 0 << 1 << "";
        QTest::newRow("page down jumps and is swallowed") << int(Qt::Key_PageDown) << 0 << 1 << "";
        QTest::newRow("swallowed letter") << int(Qt::Key_X) << 0 << 2 << "";
        QTest::newRow("point becomes comma") << int(Qt::Key_Period) << 0 << 2 << ",";
    }
    // Sends each key to the middle edit, so that a move forwards, a move backwards and no move at
    // all give different results.
    void keys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, focusAfter);
        QFETCH(QString, typedInE2);
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.e2->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.e2);
        QTest::keyClick(f.e2, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The table counts the edits from 1 and the array from 0, hence the subtraction.
        Edit *expected[] = {f.e1, f.e2, f.e3};
        QCOMPARE(QApplication::focusWidget(), expected[focusAfter - 1]);
        QCOMPARE(f.e2->text(), typedInE2);
    }

    // Enter turned into Tab must go through the same exit check as a real Tab: the focus stays on
    // e1 and the error is reported once.
    void rewrittenTabRunsTheExitCheck() {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.e1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.e1);
        f.e1->OnExit = [] { throw Error(QStringLiteral("Filial deve ser informada.")); };
        QTest::keyClick(f.e1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.e1);
        QCOMPARE(errors->messages, QStringList{"Filial deve ser informada."});
    }

    void releasesAreOfferedToo() {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.e1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.e1);
        QList<QEvent::Type> seen;
        MessageHook::instance()->setHandler([&](KeyMessage &m, bool &) {
            // A failed QCOMPARE returns from the lambda only. The event is then not recorded, so
            // the comparison of seen below fails as well.
            QCOMPARE(m.target, f.e1);
            seen << m.type;
        });
        QTest::keyClick(f.e1, Qt::Key_A);
        QCOMPARE(seen, (QList<QEvent::Type>{QEvent::KeyPress, QEvent::KeyRelease}));
        // The handler changed nothing, so the letter arrives as typed.
        QCOMPARE(f.e1->text(), QStringLiteral("a"));
    }

    void noHandlerNoChange() {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.e1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.e1);
        // A separate owner stands in for a form that is closed while its handler is set. Deleting
        // it must remove the handler, so Enter stays Enter and the focus does not move.
        auto *owner = new QObject;
        MessageHook::instance()->setHandler(screenKeys, owner);
        delete owner; // the form that set it went away
        QTest::keyClick(f.e1, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.e1);
        QVERIFY(!MessageHook::instance()->hasHandler());
    }

    void handlerThatThrowsSwallowsItsKey() {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.e1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.e1);
        MessageHook::instance()->setHandler([](KeyMessage &m, bool &) {
            // Only the press throws, so b gives a single message although its release is offered
            // too.
            if (m.isKeyDown() && m.key == Qt::Key_B)
                throw Error(QStringLiteral("Tecla inválida."));
        });
        QTest::keyClicks(f.e1, QStringLiteral("abc"));
        // Just the key that threw is lost; a and c on either side are typed as usual.
        QCOMPARE(f.e1->text(), QStringLiteral("ac"));
        QCOMPARE(errors->messages, QStringList{"Tecla inválida."});
    }
};

QTEST_MAIN(TstMessageHook)
#include "tst_message_hook.moc"
