// The totals a confirmation checks: the items' value without the items
// marked for deletion, the installments' sum, and the two comparisons, each
// rounding only for itself.
#include "records/entry_datasets.h"
#include "records/entry_totals.h"

#include <QtTest>

using namespace est11000;

// The sums are tested on real data sets and must come back unrounded. The comparisons are tested
// on plain numbers: document against items to the cent, document against installments in whole
// units.
class TestEntryTotals : public QObject {
    Q_OBJECT
private slots:
    void itemsTotal_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<double>("expected");
        QTest::newRow("no items") << QList<double>{} << QStringList{} << 0.0;
        // A sum rounded to cents would be 1722.63 and not 1722.633, and the comparison would fail.
        QTest::newRow("unrounded sum") << QList<double>{0.1, 0.2, 1722.333} << QStringList{"", "", ""}
                                       << 0.1 + 0.2 + 1722.333;
        // Only status D leaves an item out: 100 + 10 = 110, without the 50.5. An item with status
        // A still counts.
        QTest::newRow("marked items left out") << QList<double>{100.0, 50.5, 10.0} << QStringList{"", "D", "A"}
                                               << 110.0;
    }
    void itemsTotal() {
        QFETCH(QList<double>, values);
        QFETCH(QStringList, statuses);
        QFETCH(double, expected);
        EntryDataSets d;
        est::ClientDataSet &items = d.cdsItensEst;
        items.createDataSet();
        for (int i = 0; i < values.size(); ++i) {
            items.append();
            items.fieldByName(QStringLiteral("CDARVPROD")).setAsString(QString::number(i));
            items.fieldByName(QStringLiteral("VRTOTLANCTO")).setAsFloat(values[i]);
            // An empty status leaves the field null, as on an item nobody has marked, and such an
            // item must be counted.
            if (!statuses[i].isEmpty())
                items.fieldByName(QStringLiteral("IDSTATUS")).setAsString(statuses[i]);
            items.post();
        }
        const int at = items.recNo();
        QCOMPARE(est11000::itemsTotal(items), expected);
        // Adding up walks through the rows, so the function has to bring the cursor back to the
        // item it found.
        QCOMPARE(items.recNo(), at);
    }

    void installmentsTotal() {
        EntryDataSets d;
        est::ClientDataSet &inst = d.cdsContaPagar;
        QCOMPARE(est11000::installmentsTotal(inst), 0.0); // not open yet
        inst.createDataSet();
        // The half cent shows whether the sum is rounded: the result must be 161.045.
        for (double v : {80.52, 80.52, 0.005}) {
            inst.append();
            inst.fieldByName(QStringLiteral("VRORIGPAG")).setAsFloat(v);
            inst.post();
        }
        QCOMPARE(est11000::installmentsTotal(inst), 80.52 + 80.52 + 0.005);
    }

    void documentMatchesItems_data() {
        QTest::addColumn<double>("document");
        QTest::addColumn<double>("items");
        QTest::addColumn<bool>("matches");
        QTest::newRow("equal") << 1722.63 << 1722.63 << true;
        // In binary 0.1 + 0.2 is slightly more than 0.3, so a plain equality test would refuse it.
        QTest::newRow("float noise below a cent") << 0.3 << 0.1 + 0.2 << true;
        QTest::newRow("rounds to the same cent") << 10.004 << 10.001 << true;
        // 1.005 is stored slightly below its decimal value, so multiplying by 100 and rounding
        // plainly would give 1.00. It has to round to 1.01.
        QTest::newRow("half a cent rounds up") << 1.005 << 1.01 << true;
        QTest::newRow("one cent apart") << 1722.63 << 1722.64 << false;
    }
    void documentMatchesItems() {
        QFETCH(double, document);
        QFETCH(double, items);
        QFETCH(bool, matches);
        QCOMPARE(est11000::documentMatchesItems(document, items), matches);
    }

    void installmentsMatchDocument_data() {
        QTest::addColumn<double>("document");
        QTest::addColumn<double>("installments");
        QTest::addColumn<bool>("matches");
        QTest::newRow("equal") << 161.04 << 161.04 << true;
        // 161.04 and 160.51 both round to 161, so a difference of 53 cents is accepted.
        QTest::newRow("cents vanish in whole units") << 161.04 << 160.51 << true;
        // 2.5 rounds to 2, the even neighbour; rounding halves up would give 3 and no match. In
        // the next row 3.5 goes to 4 for the same reason.
        QTest::newRow("halves go to the even unit") << 2.5 << 2.0 << true;
        QTest::newRow("the other half goes up") << 3.5 << 4.0 << true;
        // 159.9 rounds to 160 against 161.
        QTest::newRow("a unit apart") << 161.04 << 159.9 << false;
        QTest::newRow("no installments against a value") << 10.0 << 0.0 << false;
    }
    void installmentsMatchDocument() {
        QFETCH(double, document);
        QFETCH(double, installments);
        QFETCH(bool, matches);
        QCOMPARE(est11000::installmentsMatchDocument(document, installments), matches);
    }
};

QTEST_APPLESS_MAIN(TestEntryTotals)
#include "tst_entry_totals.moc"
