// The item rules as tables: the price tolerance, the amounts a post refuses
// in order, the GTIN check digit and the scanner's burst against typing.
#include "records/item_rules.h"

#include <QtTest>

using namespace est11000;

// addColumn and QFETCH carry each cell in a QVariant, so the optional type has to be declared as a
// metatype before the amounts table uses it.
Q_DECLARE_METATYPE(std::optional<double>)

class TestItemRules : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs slots by name: a slot ending in _data fills the table, then its namesake runs
    // once per row. Renaming one without the other breaks the pair.
    void tolerance_data();
    void tolerance();
    void amounts_data();
    void amounts();
    void gtin_data();
    void gtin();
    void burst_data();
    void burst();
    void seqText();
};

void TestItemRules::tolerance_data() {
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("pct");
    QTest::addColumn<double>("last");
    QTest::addColumn<double>("unit");
    QTest::addColumn<bool>("outside");
    QTest::newRow("inside") << 110.0 << 10.0 << 0.0 << 10.0 << 12.0 << 11.0 << false;
    QTest::newRow("above") << 110.0 << 10.0 << 0.0 << 10.0 << 12.5 << 11.0 << true;
    QTest::newRow("below") << 110.0 << 10.0 << 0.0 << 10.0 << 9.8 << 11.0 << true;
    QTest::newRow("upper bound is inside") << 100.0 << 10.0 << 1.0 << 10.0 << 11.0 << 10.0 << false;
    QTest::newRow("lower bound is inside") << 100.0 << 10.0 << 1.0 << 10.0 << 9.0 << 10.0 << false;
    // 110 / 10 / 2 gives 5.5 and a band from 4.95 to 6.05, so this last price sits on the upper
    // bound.
    QTest::newRow("factor 2 inside") << 110.0 << 10.0 << 2.0 << 10.0 << 6.05 << 5.5 << false;
    QTest::newRow("factor 2 above") << 110.0 << 10.0 << 2.0 << 10.0 << 6.06 << 5.5 << true;
    QTest::newRow("factor 2 below") << 110.0 << 10.0 << 2.0 << 10.0 << 4.94 << 5.5 << true;
    // A last price of 0 means there is nothing to compare with. Taken as a price, it would fall
    // below 10.89 and be outside.
    QTest::newRow("no last purchase") << 110.0 << 10.0 << 0.0 << 1.0 << 0.0 << 11.0 << false;
}

void TestItemRules::tolerance() {
    QFETCH(double, total);
    QFETCH(double, quantity);
    QFETCH(double, factor);
    QFETCH(double, pct);
    QFETCH(double, last);
    QFETCH(double, unit);
    QFETCH(bool, outside);
    const PriceTolerance t = priceTolerance(total, quantity, factor, pct, last);
    QCOMPARE(t.unitPerStock, unit);
    QCOMPARE(t.outside, outside);
}

void TestItemRules::amounts_data() {
    using O = std::optional<double>;
    QTest::addColumn<O>("quantity");
    QTest::addColumn<O>("unit");
    QTest::addColumn<O>("total");
    QTest::addColumn<QString>("key");
    QTest::addColumn<O>("unitAfter");
    QTest::addColumn<O>("totalAfter");
    // An empty key means the amounts pass. The given total of 5 is replaced by 2 × 10 = 20.
    QTest::newRow("passes, total follows") << O(2) << O(10) << O(5) << "" << O(10) << O(20);
    // With the quantity or the unit value missing there is no product to compute, so the total
    // stays as given.
    QTest::newRow("no quantity") << O() << O(10) << O(20) << "QuantProd" << O(10) << O(20);
    QTest::newRow("quantity 0") << O(0) << O(10) << O(0) << "Quant_Inv" << O(10) << O(0);
    QTest::newRow("negative quantity") << O(-1) << O(10) << O(-10) << "Quant_Inv" << O(10) << O(-10);
    QTest::newRow("no unit value") << O(2) << O() << O(20) << "Vr_Inf" << O() << O(20);
    // The total is recomputed even when the amounts are refused: 3 becomes 2 × -1 = -2.
    QTest::newRow("negative unit value") << O(2) << O(-1) << O(3) << "Vr_Inv" << O(-1) << O(-2);
    QTest::newRow("unit value 0") << O(2) << O(0) << O(0) << "Vr_Inv" << O(0) << O(0);
}

void TestItemRules::amounts() {
    using O = std::optional<double>;
    QFETCH(O, quantity);
    QFETCH(O, unit);
    QFETCH(O, total);
    QFETCH(QString, key);
    QFETCH(O, unitAfter);
    QFETCH(O, totalAfter);
    ItemAmounts a{quantity, unit, total};
    // This call also rewrites the total inside a, so it must run before the two comparisons below.
    QCOMPARE(amountRefusal(a), key);
    QCOMPARE(a.unitValue, unitAfter);
    QCOMPARE(a.total, totalAfter);
}

void TestItemRules::gtin_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    // Weights 1 and 3 alternate over the first twelve digits: 17 + 3 × 16 = 65, and 5 more reaches
    // the next multiple of ten.
    QTest::newRow("demo rice") << "7896000100115" << true;
    QTest::newRow("check digit 0") << "4006381333931" << true;
    QTest::newRow("wrong check digit") << "7896000100116" << false;
    QTest::newRow("twelve digits") << "789600010011" << false;
    QTest::newRow("letter") << "78960001001A5" << false;
    QTest::newRow("tree code") << "010101" << false;
}

void TestItemRules::gtin() {
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QCOMPARE(validGtin13(code), valid);
}

// Gaps in ms between the characters, then between the last one and Enter.
void TestItemRules::burst_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("enterGap");
    QTest::addColumn<QString>("taken");
    QTest::newRow("scanner") << "7896000100115" << 5 << 5 << "7896000100115";
    QTest::newRow("typing") << "010101" << 150 << 150 << "";
    QTest::newRow("fast typist, slow Enter") << "010101" << 20 << 400 << "";
    // The gaps equal the scanner row's, so only the length refuses this one.
    QTest::newRow("too short a burst") << "01" << 5 << 5 << "";
}

void TestItemRules::burst() {
    QFETCH(QString, text);
    QFETCH(int, gap);
    QFETCH(int, enterGap);
    QFETCH(QString, taken);
    WedgeBurst b;
    // The times are passed in by the test, so no row has to wait for real.
    qint64 t = 1000;
    for (QChar c : text) {
        b.character(c, t);
        t += gap;
    }
    // The loop adds one gap too many after the last character, so it is taken off first. With six
    // characters 20 ms apart the last comes at 1100, and an Enter gap of 400 gives 1500.
    QCOMPARE(b.enter(t - gap + enterGap), taken);
    // Enter empties the buffer whether or not the burst was taken, so leftovers can't join the
    // next one.
    QVERIFY(b.pending().isEmpty());
}

void TestItemRules::seqText() {
    QCOMPARE(itemSeqText(1), QStringLiteral("0001"));
    QCOMPARE(itemSeqText(8), QStringLiteral("0008"));
    QCOMPARE(itemSeqText(1234), QStringLiteral("1234"));
    QCOMPARE(itemSeqText(9999), QStringLiteral("9999"));
    // A fifth digit would be cut to a number already used.
    QCOMPARE(itemSeqText(10000), QString());
}

// No application object is created, so these tests must stay free of widgets and the event loop.
QTEST_APPLESS_MAIN(TestItemRules)
#include "tst_item_rules.moc"
