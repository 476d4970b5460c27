// The boundary between Qt's event loop and the handlers: Abort is silent,
// anything else is reported once, and nothing escapes.
#include "data/errors.h"
#include "support/captured_errors.h"
#include "vcl/event_guard.h"
#include "vcl/flat_button.h"

#include <QtTest>
#include <stdexcept>
#include <optional>

using namespace est;

// QtTest calls init and cleanup around each data row, so no messages carry over from one row to
// the next.
class TstEventGuard : public QObject {
    Q_OBJECT
    std::optional<CapturedErrors> errors;

private slots:
    void init() { errors.emplace(); }
    // QtTest runs this after a failed row too, because QCOMPARE only returns from the test
    // function.
    void cleanup() { errors.reset(); }

    void boundary_data() {
        QTest::addColumn<int>("what");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("nothing") << 0 << true << QStringList{};
        QTest::newRow("abort") << 1 << false << QStringList{};
        QTest::newRow("error") << 2 << false << QStringList{"Filial não cadastrada."};
        QTest::newRow("std exception") << 3 << false << QStringList{"índice fora"};
        QTest::newRow("unknown") << 4 << false << QStringList{"Erro inesperado."};
    }
    // guarded returns true only for the row that throws nothing. With what = 0 no case matches, so
    // the lambda ends normally.
    void boundary() {
        QFETCH(int, what);
        QFETCH(bool, result);
        QFETCH(QStringList, shown);
        const bool r = guarded([what] {
            switch (what) {
            case 1: throw Abort();
            case 2: throw Error(QStringLiteral("Filial não cadastrada."));
            case 3: throw std::out_of_range("índice fora");
            // An int does not derive from std::exception, so it has no text of its own and the
            // general message is expected.
            case 4: throw 42;
            }
        });
        QCOMPARE(r, result);
        QCOMPARE(errors->messages, shown);
    }

    void buttonHandlerRunsGuarded() {
        // A click whose handler throws reaches the reporter, not the event loop.
        FlatButton b;
        int runs = 0;
        // The count goes up before the throw, so it proves that the handler ran.
        b.OnClick = [&] {
            ++runs;
            throw Error(QStringLiteral("Operação bloqueada!"));
        };
        b.show();
        QTest::mouseClick(&b, Qt::LeftButton);
        QCOMPARE(runs, 1);
        QCOMPARE(errors->messages, QStringList{"Operação bloqueada!"});
        b.setEnabled(false);
        // Click() from code sends no mouse event, yet the disabled button must still ignore it:
        // runs stays 1.
        b.Click();
        QCOMPARE(runs, 1);
    }
};

QTEST_MAIN(TstEventGuard)
#include "tst_event_guard.moc"
