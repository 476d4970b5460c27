// A flag raised for a scope gets its previous value back, also when scopes
// nest and when the inner one ends by an exception.
#include "shell/flag_scope.h"

#include <QtTest>
#include <stdexcept>

using est11000::FlagScope;

class TestFlagScope : public QObject {
    Q_OBJECT
private slots:
    void restoresThePreviousValue_data() {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("throws");
        QTest::newRow("lowered, ends normally") << false << false;
        QTest::newRow("lowered, ends by an exception") << false << true;
        QTest::newRow("already raised, ends normally") << true << false;
        QTest::newRow("already raised, ends by an exception") << true << true;
    }
    void restoresThePreviousValue() {
        QFETCH(bool, before);
        QFETCH(bool, throws);
        bool flag = before;
        try {
            FlagScope outer(flag);
            try {
                FlagScope inner(flag);
                QVERIFY(flag);
                if (throws)
                    throw std::runtime_error("refused");
            } catch (const std::runtime_error &) {
            }
            // The inner scope ended: the outer one still holds the flag.
            QVERIFY(flag);
            if (throws)
                throw std::runtime_error("refused");
        } catch (const std::runtime_error &) {
        }
        QCOMPARE(flag, before);
    }
};

QTEST_APPLESS_MAIN(TestFlagScope)
#include "tst_flag_scope.moc"
