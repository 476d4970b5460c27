// Masked edits: typing through a classic mask, and values read and taken as
// the mask's save-literals part says.
#include "vcl/edit.h"

#include <QtTest>

using namespace est;

class TstMaskEdit : public QObject {
    Q_OBJECT
private slots:
    void branchCodeUpperCasesAndStopsAtFour() {
        MaskEdit e;
        e.setEditMask(QStringLiteral(">aaaa;0; "));
        e.show();
        e.setFocus();
        QVERIFY(e.isEmpty());
        e.home(false);
        QTest::keyClicks(&e, QStringLiteral("ab1c9"));
        QCOMPARE(e.text(), QStringLiteral("AB1C"));
        QVERIFY(!e.isEmpty());
        e.setText(QString());
        QVERIFY(e.isEmpty());
        e.home(false);
        QTest::keyClicks(&e, QStringLiteral("x-1"));
        // '-' is neither letter nor digit: it is refused.
        QCOMPARE(e.text().trimmed(), QStringLiteral("X1"));
    }

    void valueWithoutLiterals() {
        MaskEdit e;
        e.setEditMask(QStringLiteral("99.999.999/9999-99;0;_"));
        e.setText(QStringLiteral("11222333000181"));
        QCOMPARE(e.editText(), QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(e.text(), QStringLiteral("11222333000181"));
        // Changing the mask keeps the value.
        e.setEditMask(QStringLiteral("99999999999999;0;_"));
        QCOMPARE(e.text(), QStringLiteral("11222333000181"));
        e.setText(QString());
        QVERIFY(e.isEmpty());
    }
};

QTEST_MAIN(TstMaskEdit)
#include "tst_mask_edit.moc"
