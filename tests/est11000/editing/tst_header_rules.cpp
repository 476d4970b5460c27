// The header's rules over plain values, as tables.
#include "records/header_rules.h"

#include "data/client_dataset.h"

#include <QtTest>

using namespace est11000;

class TestHeaderRules : public QObject {
    Q_OBJECT
private slots:
    void statusBlock_data();
    void statusBlock();
    void stockUnitConversion_data();
    void stockUnitConversion();
    void errorCodeIgnoresCase();
    void emptyFieldList();
};

void TestHeaderRules::statusBlock_data() {
    QTest::addColumn<QString>("idBloqueado");
    QTest::addColumn<QString>("idStatus");
    QTest::addColumn<QString>("key");
    QTest::newRow("free") << "N" << "A" << "";
    QTest::newRow("approved") << "S" << "A" << "STATUS_A";
    QTest::newRow("cancelled") << "S" << "C" << "STATUS_C";
    QTest::newRow("issued") << "S" << "E" << "STATUS_E";
    QTest::newRow("other status") << "S" << "X" << "STATUS_F";
    QTest::newRow("no status") << "S" << "" << "STATUS_F";
    // Only "N" frees: an empty or unknown flag blocks.
    QTest::newRow("empty flag") << "" << "A" << "STATUS_A";
    QTest::newRow("lower-case status") << "S" << "a" << "STATUS_F";
}

void TestHeaderRules::statusBlock() {
    QFETCH(QString, idBloqueado);
    QFETCH(QString, idStatus);
    QFETCH(QString, key);
    QCOMPARE(statusBlockKey(idBloqueado, idStatus), key);
}

void TestHeaderRules::stockUnitConversion_data() {
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("unitValue");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("stockQuantity");
    QTest::addColumn<double>("stockValue");
    QTest::newRow("factor 4") << 10.0 << 20.0 << 4.0 << 40.0 << 5.0;
    QTest::newRow("no factor") << 10.0 << 20.0 << 0.0 << 10.0 << 20.0;
    QTest::newRow("factor 1") << 3.5 << 7.25 << 1.0 << 3.5 << 7.25;
    QTest::newRow("fraction, no rounding") << 1.0 << 10.0 << 3.0 << 3.0 << 10.0 / 3.0;
    QTest::newRow("factor below 1") << 8.0 << 2.0 << 0.5 << 4.0 << 4.0;
}

void TestHeaderRules::stockUnitConversion() {
    QFETCH(double, quantity);
    QFETCH(double, unitValue);
    QFETCH(double, factor);
    QFETCH(double, stockQuantity);
    QFETCH(double, stockValue);
    const StockUnits u = stockUnits(quantity, unitValue, factor);
    QCOMPARE(u.quantity, stockQuantity);
    QCOMPARE(u.value, stockValue);
}

void TestHeaderRules::errorCodeIgnoresCase() {
    est::ClientDataSet errors;
    QVERIFY(!hasErrorCode(errors, QStringLiteral("Lib00200_2"))); // closed
    est::FieldSpec code;
    code.name = QStringLiteral("CDERRO");
    code.size = 20;
    errors.addFields({code});
    errors.createDataSet();
    QVERIFY(!hasErrorCode(errors, QStringLiteral("Lib00200_2")));
    for (const char *c : {"LIB00200_1", "lib00200_2"}) {
        errors.append();
        errors.fieldByName(QStringLiteral("CDERRO")).setAsString(QLatin1String(c));
        errors.post();
    }
    QVERIFY(hasErrorCode(errors, QStringLiteral("Lib00200_2")));
    QVERIFY(hasErrorCode(errors, QStringLiteral("LIB00200_1")));
    QVERIFY(!hasErrorCode(errors, QStringLiteral("Lib00200_3")));
}

void TestHeaderRules::emptyFieldList() {
    est::ClientDataSet header;
    QList<est::FieldSpec> specs;
    for (const char *n : {"NRLANCESTQ", "DSLANCESTQ", "VRNOTAFISC", "NRLANCTONF"}) {
        est::FieldSpec f;
        f.name = QLatin1String(n);
        f.size = 20;
        if (QLatin1String(n) == QLatin1String("VRNOTAFISC"))
            f.kind = est::FieldKind::Float;
        specs << f;
    }
    header.addFields(specs);
    header.createDataSet();
    header.append();
    header.fieldByName(QStringLiteral("NRLANCESTQ")).setAsString(QStringLiteral("NOVOCODIGO"));
    header.fieldByName(QStringLiteral("DSLANCESTQ")).setAsString(QString());
    header.fieldByName(QStringLiteral("VRNOTAFISC")).setValue(0.0);
    // In field order; a zero value is a value, an empty text is not.
    QCOMPARE(est11000::emptyFieldList(header), QStringLiteral("DSLANCESTQ|NRLANCTONF|"));
}

QTEST_GUILESS_MAIN(TestHeaderRules)
#include "tst_header_rules.moc"
