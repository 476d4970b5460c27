// Masked edits: classic masks become Qt masks, and the edit reads and takes
// values as the mask's save-literals part says.
#include "vcl/edit.h"
#include "vcl/edit_mask.h"

#include <QtTest>

using namespace est;

class TstMaskEdit : public QObject {
    Q_OBJECT
private slots:
    void translation_data() {
        QTest::addColumn<QString>("classic");
        QTest::addColumn<QString>("qt");
        QTest::newRow("branch") << ">aaaa;0; " << ">nnnn; ";
        QTest::newRow("warehouse") << ">aaaaaa;0; " << ">nnnnnn; ";
        QTest::newRow("digits") << "9999999;0; " << "0000000; ";
        QTest::newRow("cnpj") << "99.999.999/9999-99;0;_" << "00.000.000/0000-00;_";
        QTest::newRow("required digits") << "000.000.000-00;1;_" << "999.999.999-99;_";
        QTest::newRow("letters") << "LLl" << "AAa;_";
        QTest::newRow("any") << "Cc" << "Xx;_";
        QTest::newRow("no case") << "<>aa" << "!nn;_";
        QTest::newRow("escaped") << "\\A00" << "\\A99;_";
        QTest::newRow("qt special literal") << "00h" << "99\\h;_";
        QTest::newRow("empty") << "" << "";
    }
    void translation() {
        QFETCH(QString, classic);
        QFETCH(QString, qt);
        QCOMPARE(qtInputMask(classic), qt);
    }

    void parts_data() {
        QTest::addColumn<QString>("classic");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QChar>("blank");
        QTest::newRow("branch") << ">aaaa;0; " << ">aaaa" << false << QChar(' ');
        QTest::newRow("cnpj") << "99.999.999/9999-99;0;_" << "99.999.999/9999-99" << false << QChar('_');
        QTest::newRow("save") << "999;1;*" << "999" << true << QChar('*');
        QTest::newRow("mask only") << "999" << "999" << true << QChar('_');
        QTest::newRow("escaped separator") << "9\\;9;0;_" << "9\\;9" << false << QChar('_');
    }
    void parts() {
        QFETCH(QString, classic);
        QFETCH(QString, mask);
        QFETCH(bool, save);
        QFETCH(QChar, blank);
        const ClassicMask m = parseClassicMask(classic);
        QCOMPARE(m.mask, mask);
        QCOMPARE(m.saveLiterals, save);
        QCOMPARE(m.blank, blank);
    }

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
