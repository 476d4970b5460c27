// Matching invoice items to products: GTIN first, then the supplier's
// remembered codes with their factor, else left for the operator.
#include "data/errors.h"
#include "db_engines.h"
#include "nfe/nfe_matching.h"

#include <QFile>
#include <QTest>

using namespace est11000;
using Source = NfeItemMatch::Source;
// Checks how invoice items find their product, first on hand-made lookup tables and then on sample
// invoices read from disk. The second test goes the whole way: the file is parsed by readNfe, the
// supplier's links and the GTIN table come from the database, and matchNfeItems joins them. As
// matchNfeItems gets both tables as arguments, the first test needs no database. Source is a test
// column, so its type is registered here.
Q_DECLARE_METATYPE(NfeItemMatch::Source)

class TstNfeMatching : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this once after the last test, so the databases can serve all rows before they
    // are dropped.
    void cleanupTestCase() { m_engines.dropAll(); }
    void matches_data();
    void matches();
    void demoInvoices_data();
    void demoInvoices();

private:
    est::test::DbEngines m_engines;
};

void TstNfeMatching::matches_data() {
    QTest::addColumn<QString>("gtin");
    QTest::addColumn<QString>("code");
    QTest::addColumn<Source>("source");
    QTest::addColumn<QString>("product");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("unitValue");
    // Item: 4 supplier units at 60.00.
    QTest::newRow("GTIN wins over the code") << "7890000000017" << "CX12" << Source::Gtin << "1021" << 4.0 << 60.0;
    // This GTIN is not in the table, so the code decides. Its factor of 12 turns 4 units at 60.00
    // into 48 at 5.00, which leaves the item's value at 240; a GTIN match keeps 4 at 60.00.
    QTest::newRow("code with its factor") << "7890000000024" << "CX12" << Source::Mapping << "1022" << 48.0 << 5.0;
    QTest::newRow("no GTIN, code") << "" << "CX12" << Source::Mapping << "1022" << 48.0 << 5.0;
    // Blanks around the supplier's code are ignored in the lookup, since the link is stored under
    // CX12 without them.
    QTest::newRow("code with blanks") << "" << " CX12 " << Source::Mapping << "1022" << 48.0 << 5.0;
    // The link exists and names product 1011, but a factor of 0 cannot convert a price, so the
    // item stays unknown with its own quantity and value.
    QTest::newRow("a zero factor is no mapping") << "" << "BAD0" << Source::Unknown << "" << 4.0 << 60.0;
    QTest::newRow("unknown") << "7890000000031" << "XYZ" << Source::Unknown << "" << 4.0 << 60.0;
}

void TstNfeMatching::matches() {
    QFETCH(QString, gtin);
    QFETCH(QString, code);
    QFETCH(Source, source);
    QFETCH(QString, product);
    QFETCH(double, quantity);
    QFETCH(double, unitValue);
    NfeItem item;
    item.cProd = code;
    item.cEan = gtin;
    item.qCom = 4;
    item.vUnCom = 60;
    item.vProd = 240;
    const QHash<QString, QString> byGtin{{QStringLiteral("7890000000017"), QStringLiteral("1021")}};
    const QHash<QString, NfeProductLink> links{{QStringLiteral("CX12"), {QStringLiteral("1022"), 12}},
                                               {QStringLiteral("BAD0"), {QStringLiteral("1011"), 0}}};
    const QList<NfeItemMatch> m = matchNfeItems({item}, byGtin, links);
    QCOMPARE(m.size(), 1);
    QCOMPARE(m[0].source, source);
    QCOMPARE(m[0].cdProduto, product);
    QCOMPARE(m[0].quantity, quantity);
    QCOMPARE(m[0].unitValue, unitValue);
}

// The demo invoices against the demo's remembered codes, on each engine.
void TstNfeMatching::demoInvoices_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QStringList>("products"); // "G|M product quantity" by GTIN or mapping, "" when unknown
    for (const QString &engine : est::test::engineNames()) {
        // The engine is part of the row name, so a failure shows which database it came from.
        QTest::newRow(qPrintable(engine + QStringLiteral(":F00001"))) << engine << "nfe-f00001-000012345.xml" << "F00001"
                                                        << QStringList{"G 1011 20", "M 1013 4", "G 1012 30"};
        QTest::newRow(qPrintable(engine + QStringLiteral(":F00005"))) << engine << "nfe-f00005-000004410.xml" << "F00005"
                                                        << QStringList{"M 1021 120", ""};
    }
}

void TstNfeMatching::demoInvoices() {
    QFETCH(QString, engine);
    QFETCH(QString, file);
    QFETCH(QString, supplier);
    QFETCH(QStringList, products);
    ENGINE_DB(db, m_engines, engine, true);
    QFile f(QStringLiteral(EST_NFE_SAMPLES "/") + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const NfeReadResult r = readNfe(f.readAll());
    // The invoice is dereferenced below, so a failed read has to end the test here with the
    // reader's own message.
    QVERIFY2(r.invoice, qPrintable(r.error));
    QHash<QString, NfeProductLink> links;
    QHash<QString, QString> byGtin;
    // Remembered codes are loaded for one supplier, so the supplier in the row must be the one
    // that issued the file.
    EST_NO_THROW(links = supplierLinks(db, supplier));
    EST_NO_THROW(byGtin = productsByGtin(db, r.invoice->items));
    QStringList got;
    // Each match adds one entry, an empty one when no product was found, so the comparison also
    // covers the order and number of items. A quantity of 20.0 is written as 20, the form the
    // expected texts use.
    for (const NfeItemMatch &m : matchNfeItems(r.invoice->items, byGtin, links))
        got << (m.cdProduto.isEmpty() ? QString()
                                      : QStringLiteral("%1 %2 %3")
                                            .arg(m.source == Source::Gtin ? QStringLiteral("G") : QStringLiteral("M"))
                                            .arg(m.cdProduto)
                                            .arg(m.quantity));
    QCOMPARE(got, products);
}

// Provides a core application without a GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(TstNfeMatching)
#include "tst_nfe_matching.moc"
