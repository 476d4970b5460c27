// The print's texts as tables; the entries it reads from the demo data on
// each engine started; the PDF it writes, read back as text.
#include "print/print_report.h"
#include "print_pdf_text.h"

#include "data/errors.h"
#include "db/connection.h"
#include "db/schema.h"
#include "support/scratch_database.h"

#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <memory>

using namespace est12000;

namespace {

// One demo database per engine for the whole program (the print only reads).
// Dropped in cleanupTestCase: at exit Qt SQL's own state is already gone.
std::map<QString, std::unique_ptr<est::test::ScratchDatabase>> databases;

// The connection name doubles as the cache key: the first call for an engine builds the database
// and later calls get the same connection. On failure the result is invalid and the reason goes to
// *error, which must not be null.
QSqlDatabase demoDatabase(const QString &engine, QString *error) {
    const QString connection = QStringLiteral("tst_print_report_") + engine;
    if (QSqlDatabase::contains(connection))
        return QSqlDatabase::database(connection);
    // The scratch object owns the database, so it has to outlive the connection that uses it.
    auto scratch = std::make_unique<est::test::ScratchDatabase>(engine);
    if (!scratch->isValid()) {
        *error = scratch->errorString();
        return {};
    }
    try {
        est::DbSettings settings = est::parseDbUrl(scratch->url());
        settings.password = scratch->password();
        QSqlDatabase db = est::openDatabase(settings, connection);
        est::createSchema(db);
        est::loadDemoData(db);
        // Stored only once the schema and the demo data are in. If a step before this raises, the
        // scratch object is destroyed on the way out and the map gets no half-filled database.
        databases[engine] = std::move(scratch);
        return db;
    } catch (const est::Error &e) {
        *error = e.message();
        return {};
    }
}

// Midnight of the day that lies offset days from 01/12/2026; demoDay(17) is 18/12/2026. The base
// has to agree with the demo data, where entry 0000000001 is dated demoDay(0).
QDateTime demoDay(int offset) {
    return QDateTime(QDate(2026, 12, 1).addDays(offset), QTime(0, 0));
}

// Both ends count: 0000000027 to 0000000029 gives three entries. byDate keeps its default, so the
// numbers select and not the dates.
PrintRange entries(const QString &from, const QString &to) {
    PrintRange r;
    r.branch = QStringLiteral("0001");
    r.fromEntry = from;
    r.toEntry = to;
    return r;
}

} // namespace

class TestPrintReport : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void readsEntries_data() { est::test::addEngineRows(); }
    void readsEntries();
    void pdfReadsBack();
    void cleanupTestCase();
};

void TestPrintReport::cleanupTestCase() {
    // The connections are removed before the databases they use are dropped. Qt wants no
    // QSqlDatabase copy in use at removal, which holds because the tests keep theirs in local
    // variables.
    for (const auto &entry : databases)
        QSqlDatabase::removeDatabase(QStringLiteral("tst_print_report_") + entry.first);
    databases.clear();
}

void TestPrintReport::texts_data() {
    // The functions are called while the table is built, so each row already carries the finished
    // text and texts() has only to compare two strings.
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    QTest::newRow("amount with thousands") << formatAmount(1722.63) << "1.722,63";
    // Rounded to two decimals, with a dot after each three digits of the whole part: 1234567.891
    // becomes 1.234.567,89.
    QTest::newRow("amount of millions") << formatAmount(1234567.891) << "1.234.567,89";
    QTest::newRow("amount below one") << formatAmount(0.5) << "0,50";
    // Three decimals after a comma, so "10,000" is ten.
    QTest::newRow("quantity") << formatQuantity(10) << "10,000";
    QTest::newRow("quantity with thousands") << formatQuantity(1500.25) << "1.500,250";
    QTest::newRow("CNPJ") << maskedRegistration("J", "45873291000160") << "45.873.291/0001-60";
    QTest::newRow("CPF") << maskedRegistration("F", "38917452060") << "389.174.520-60";
    QTest::newRow("undetermined kind") << maskedRegistration("I", "X-1") << "X-1";
    QTest::newRow("product code") << productCode("020102") << "02.01.02";
    QTest::newRow("date") << formatDate(demoDay(17)) << "18/12/2026";
    QTest::newRow("no date") << formatDate(QDateTime()) << "";
    QTest::newRow("settled") << installmentStatus({"01", 30, {}, 10, "B", {}}) << "Baixado";
    // With status A the bank slip number decides: an empty one reads as open, "123" in the next
    // row as released.
    QTest::newRow("open") << installmentStatus({"01", 30, {}, 10, "A", {}}) << "Em aberto";
    QTest::newRow("open with a bank slip") << installmentStatus({"01", 30, {}, 10, "A", "123"}) << "Liberado";
}

void TestPrintReport::texts() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestPrintReport::readsEntries() {
    QFETCH(QString, engine);
    QString error;
    const QSqlDatabase db = demoDatabase(engine, &error);
    // An engine that is not available skips its row and does not fail it.
    if (!db.isValid())
        QSKIP(qPrintable(error));

    QCOMPARE(readBranch(db, QStringLiteral("0001")).name, QStringLiteral("Matriz São Paulo"));
    // An unknown branch gives a record with an empty name and does not raise.
    QVERIFY(readBranch(db, QStringLiteral("0009")).name.isEmpty());

    const QList<PrintEntry> one = readEntries(db, entries(QStringLiteral("0000000001"), QStringLiteral("0000000001")));
    QCOMPARE(one.size(), 1);
    const PrintEntry &e = one.first();
    QCOMPARE(e.nrNotaFisc, QStringLiteral("000004552"));
    QCOMPARE(e.cdSerieEntr, QStringLiteral("2"));
    QCOMPARE(e.partyKind, QStringLiteral("F"));
    QCOMPARE(e.partyName, QStringLiteral("Metalúrgica Santo André S.A."));
    QCOMPARE(e.registration, QStringLiteral("61304577000181"));
    QCOMPARE(e.dtLancEstq, demoDay(0));
    QCOMPARE(e.items.size(), 4);
    QVERIFY(!e.items.first().nmProduto.isEmpty());
    // The values are sums of doubles, so they are compared to within half a cent. Items and
    // installments must both come to the document's 2726.54.
    QVERIFY(qAbs(e.itemsTotal() - 2726.54) < 0.005);
    QVERIFY(!e.installments.isEmpty());
    QVERIFY(qAbs(e.installmentsTotal() - 2726.54) < 0.005);

    // Parties of each kind, and an entry without a document.
    const QList<PrintEntry> range = readEntries(db, entries(QStringLiteral("0000000027"), QStringLiteral("0000000029")));
    QCOMPARE(range.size(), 3);
    QCOMPARE(range[0].partyName, QStringLiteral("Supermercados Bom Preço Ltda"));
    QCOMPARE(range[1].partyCode, QStringLiteral("0002"));
    QCOMPARE(range[1].partyName, QStringLiteral("Comercial Alvorada Ltda - CPS"));
    QVERIFY(range[2].nrLanctoNf.isEmpty());
    QVERIFY(range[2].installments.isEmpty());
    // The flag tells a missing document value apart from a value of zero.
    QVERIFY(!range[2].hasDocumentValue);

    // By entry date: whole days, both ends included, in number order.
    PrintRange byDate;
    byDate.branch = QStringLiteral("0001");
    byDate.byDate = true;
    byDate.fromDate = demoDay(-1);
    // This is the midnight that begins the last day, yet entries made later on that day have to be
    // included.
    byDate.toDate = demoDay(0);
    QStringList numbers;
    for (const PrintEntry &x : readEntries(db, byDate))
        numbers << x.nrLancEstq.right(2);
    // The numbers are cut to their last two digits to keep the list short: 0000000021 becomes 21.
    QCOMPARE(numbers, QStringList({"01", "02", "21", "29", "30", "33", "34", "35"}));
    // Another branch's entries stay out.
    byDate.branch = QStringLiteral("0003");
    QVERIFY(readEntries(db, byDate).isEmpty());
}

void TestPrintReport::pdfReadsBack() {
    if (!est12000::test::havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QString error;
    const QSqlDatabase db = demoDatabase(QStringLiteral("sqlite"), &error);
    // Unlike the engine rows, this test fails when the database cannot be made, as SQLite needs no
    // server.
    QVERIFY2(db.isValid(), qPrintable(error));
    const QList<PrintEntry> list = readEntries(db, entries(QStringLiteral("0000000001"), QStringLiteral("0000000002")));
    QCOMPARE(list.size(), 2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("entries.pdf"));
    QVERIFY2(writePdf(readBranch(db, QStringLiteral("0001")), list, path, &error), qPrintable(error));
    const QString text = est12000::test::pdfText(path, &error);
    QVERIFY2(!text.isEmpty(), qPrintable(error));
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 2); // one page per entry
    const QString first = pages.first();
    for (const char *expected : {"Lançamentos de Entrada", "0001 - Matriz São Paulo", "Lançamento 0000000001",
                                 "61.304.577/0001-81", "Metalúrgica Santo André S.A.", "000004552", "Série: 2",
                                 "01/12/2026", "2.726,54", "Vencimentos"})
        QVERIFY2(first.contains(QString::fromUtf8(expected)), expected);
    // Every item by its code and values; a short name fits on its line.
    const PrintItem *shortest = nullptr;
    for (const PrintItem &item : list.first().items) {
        QVERIFY2(first.contains(productCode(item.cdArvProd)), qPrintable(item.cdArvProd));
        QVERIFY(first.contains(formatQuantity(item.quantity)));
        QVERIFY(first.contains(formatAmount(item.unitValue)));
        QVERIFY(first.contains(formatAmount(item.totalValue)));
        // A long name may be broken over several lines in the extracted text, so only the shortest
        // is searched for whole. Entry 0000000001 has items, so the pointer is set by the end of
        // the loop; among names of equal length the first stays.
        if (!shortest || item.nmProduto.size() < shortest->nmProduto.size())
            shortest = &item;
    }
    QVERIFY2(first.contains(shortest->nmProduto), qPrintable(shortest->nmProduto));
    QVERIFY(pages[1].contains(QStringLiteral("Lançamento 0000000002")));
    QVERIFY(pages[1].contains(QStringLiteral("88.230.146/0001-74")));
    // A path that cannot be written is told, not taken for done.
    QVERIFY(!writePdf({}, list, dir.filePath(QStringLiteral("no/such/dir/x.pdf")), &error));
    QVERIFY(!error.isEmpty());
}

// Text drawn into the PDF needs Qt's fonts, and so a GUI application, though no window is shown.
QTEST_MAIN(TestPrintReport)
#include "tst_print_report.moc"
