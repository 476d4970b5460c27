// The confirmation's rules over error rows and plain values, as tables.
#include "records/confirm_rules.h"
#include "records/error_rows.h"

#include "data/client_dataset.h"

#include <QtTest>

using namespace est11000;

namespace {

// Rows "CODE:OBJECT:OBJECT2" separated by "|".
void load(est::ClientDataSet &errors, const QString &rows) {
    // Only the first three fields of a row are kept, and empty pieces between bars are skipped, so
    // "" loads a packet with no rows instead of one blank error.
    est::Packet p;
    p.fields = {{QStringLiteral("CDERRO")}, {QStringLiteral("CDOBJETO")}, {QStringLiteral("CDOBJETO2")}};
    for (const QString &row : rows.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        QStringList cols = row.split(QLatin1Char(':'));
        // The append below reads three columns by index, so a short row must be padded first:
        // "EST11000_3" becomes the code followed by two empty objects.
        while (cols.size() < 3)
            cols << QString();
        p.rows.append({cols[0], cols[1], cols[2]});
    }
    errors.setData(p);
}

} // namespace

// Qt Test pairs a slot with its table by name, so refusal() runs once per row of refusal_data();
// renaming one without the other breaks the pairing. The slots build their own dataset wherever
// they need one, so no row sees errors left by an earlier row.
class TestConfirmRules : public QObject {
    Q_OBJECT
private slots:
    void refusal_data();
    void refusal();
    void entryErrors_data();
    void entryErrors();
    void stockDates_data();
    void stockDates();
    void installmentCheck_data();
    void installmentCheck();
    void monthKey_data();
    void monthKey();
    void viewerKeys_data();
    void viewerKeys();
};

// Codes in the accepted list are wrapped in "#" and joined without a separator, and "0" stands for
// an empty list. The "irregular" column uses the same form because that result can be passed back
// as the accepted list.
void TestConfirmRules::refusal_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("aceitos");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("irregular");
    QTest::newRow("empty") << ""
                           << "0" << false << "0";
    QTest::newRow("only numbers") << "NRLANCESTQ:0000000040|NRLANCTONF:0000000050"
                                  << "0" << false << "0";
    QTest::newRow("irregular, nothing accepted") << "LIB00200_3:0101:P1"
                                                 << "0" << true << "#LIB00200_3#";
    // The value the previous row reports is handed back here as accepted, and the same error no
    // longer refuses.
    QTest::newRow("irregular accepted") << "LIB00200_3:0101:P1"
                                        << "#LIB00200_3#" << false << "#LIB00200_3#";
    // Case is ignored when matching, and the reported code comes out in upper case.
    QTest::newRow("lower-case code") << "lib00200_3:0101:P1"
                                     << "#LIB00200_3#" << false << "#LIB00200_3#";
    // Accepting one code does not cover the others: EST11000_2 still refuses, while the acceptable
    // code is reported all the same.
    QTest::newRow("irregular and inactive") << "LIB00200_3:0101:P1|EST11000_2:0101:P1"
                                            << "#LIB00200_3#" << true << "#LIB00200_3#";
    QTest::newRow("location whatever accepted") << "Local_Erro:0101:P1"
                                                << "#LIB00200_3##EST11000_2#" << true << "0";
    QTest::newRow("warehouse") << "ALMOX_ERRO:0101:P1"
                               << "0" << true << "0";
    // This code and the ORA one below do not count as a refusal when they are the only row.
    QTest::newRow("financial index alone") << "INDICEFIN:IDX"
                                           << "0" << false << "0";
    QTest::newRow("settled installment alone") << "ORA-20501:texto"
                                               << "0" << false << "0";
    QTest::newRow("unnamed refusal") << "EST11000_3"
                                     << "0" << true << "0";
    QTest::newRow("access key already received") << "NFE_CHAVE:35261145873291000160550010000123451405023118"
                                                 << "0" << true << "0";
}

void TestConfirmRules::refusal() {
    QFETCH(QString, rows);
    QFETCH(QString, aceitos);
    est::ClientDataSet errors;
    load(errors, rows);
    // QTEST looks up the expected value by column name, so the string must match the one given to
    // addColumn.
    QTEST(answerRefuses(errors, aceitos), "refused");
    QTEST(acceptableRefusal(errors), "irregular");
}

void TestConfirmRules::entryErrors_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<QStringList>("viewer");
    QTest::newRow("none") << "EST11000_2:0101:P1" << false << QStringList();
    // Both rows are entry errors but the viewer gives one key, that of whichever row comes first;
    // the next case swaps them to show it.
    QTest::newRow("document first") << "EST11000_1:123|LIB00200_4:0002" << true << QStringList{"Doc_cad"};
    QTest::newRow("inventory first") << "LIB00200_4:0002|EST11000_1:123" << true
                                     << QStringList{"Invent_Pendente"};
    // The menu finds any case; the viewer lists exact codes only.
    QTest::newRow("lower-case document") << "est11000_1:123" << true << QStringList();
}

void TestConfirmRules::entryErrors() {
    QFETCH(QString, rows);
    QFETCH(QStringList, viewer);
    est::ClientDataSet errors;
    load(errors, rows);
    QTEST(entryHasErrors(errors), "entry");
    // With "L" the entry's own errors are listed, so the item's codes and description stay empty.
    QCOMPARE(errorViewerKeys(errors, QStringLiteral("L"), {}, {}, {}), viewer);
}

// The lower limit is the earlier of entry and reference, the upper the later of entry and
// processing day. In the first row, entry on the 1st, reference on the 5th and processing on the
// 8th at 14:30 give the 1st and the 8th at midnight; a deletion's upper limit keeps the 14:30.
void TestConfirmRules::stockDates_data() {
    QTest::addColumn<QString>("online");
    QTest::addColumn<QDateTime>("entry");
    QTest::addColumn<QDateTime>("reference");
    QTest::addColumn<QDateTime>("processing");
    QTest::addColumn<QDateTime>("lower");
    QTest::addColumn<QDateTime>("upper");
    QTest::addColumn<QDateTime>("deleteUpper");
    const QDateTime d1(QDate(2026, 12, 1), QTime(0, 0));
    const QDateTime d5(QDate(2026, 12, 5), QTime(0, 0));
    const QDateTime d8(QDate(2026, 12, 8), QTime(0, 0));
    const QDateTime d8late(QDate(2026, 12, 8), QTime(14, 30));
    QTest::newRow("entry before reference") << "S" << d1 << d5 << d8late << d1 << d8 << d8late;
    QTest::newRow("entry after processing")
        << "S" << d8.addDays(2) << d5 << d8late << d5 << d8.addDays(2) << d8.addDays(2);
    // Off line there is no period at all: null dates come back, whatever dates go in.
    QTest::newRow("not online") << "N" << d1 << d5 << d8 << QDateTime() << QDateTime() << QDateTime();
}

void TestConfirmRules::stockDates() {
    QFETCH(QString, online);
    QFETCH(QDateTime, entry);
    QFETCH(QDateTime, reference);
    QFETCH(QDateTime, processing);
    const StockDates c = confirmStockDates(online, entry, reference, processing);
    QTEST(c.lower, "lower");
    QTEST(c.upper, "upper");
    const StockDates d = deleteStockDates(online, entry, processing);
    // A deletion takes no reference date, so its lower limit is simply the entry's date and needs
    // no column of its own.
    QCOMPARE(d.lower, online == QLatin1String("N") ? QDateTime() : entry);
    QTEST(d.upper, "deleteUpper");
}

void TestConfirmRules::installmentCheck_data() {
    QTest::addColumn<double>("document");
    QTest::addColumn<double>("installments");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<double>("difference");
    // The comparison is made on rounded units: 100.30 and 100.00 both give 100 and pass.
    QTest::newRow("same whole units") << 100.30 << 100.00 << false << 0.0;
    // 100.60 rounds to 101 against 100 and is refused, yet the difference returned is the
    // unrounded 0.60.
    QTest::newRow("rounds to another unit") << 100.60 << 100.00 << true << 0.60;
    // The difference is document minus installments, hence negative when the installments are
    // higher.
    QTest::newRow("installments above") << 100.00 << 101.00 << true << -1.0;
}

void TestConfirmRules::installmentCheck() {
    QFETCH(double, document);
    QFETCH(double, installments);
    QFETCH(bool, refused);
    QFETCH(double, difference);
    const std::optional<double> d = installmentDifference(document, installments);
    QCOMPARE(d.has_value(), refused);
    // Compared as formatted text, since 100.60 - 100.00 in binary floating point is not exactly
    // 0.60. An accepted pair has no difference to read.
    if (d)
        QCOMPARE(formatAmount(*d), formatAmount(difference));
}

// The month may arrive as text or as a floating number; the key is the plain number, without a
// leading zero or decimals.
void TestConfirmRules::monthKey_data() {
    QTest::addColumn<QVariant>("month");
    QTest::addColumn<QString>("key");
    QTest::newRow("text") << QVariant(QStringLiteral("3")) << "3";
    QTest::newRow("number") << QVariant(12.0) << "12";
    QTest::newRow("padded") << QVariant(QStringLiteral("03")) << "3";
}

void TestConfirmRules::monthKey() {
    QFETCH(QVariant, month);
    // The namespace is required: inside this slot the bare name would find the slot itself, which
    // hides the function under test.
    QTEST(est11000::monthKey(month), "key");
}

void TestConfirmRules::viewerKeys_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("keys");
    // The item: movement code M1, product code P1.
    QTest::newRow("inactive by product") << "EST11000_2:010203:P1"
                                         << "" << QStringList{"Prod_inativo"};
    // Either object column may identify the item: here M1 matches in CDOBJETO although CDOBJETO2
    // holds something else, while the row above matches by P1 in CDOBJETO2.
    QTest::newRow("by movement code in CDOBJETO") << "EST11000_4:M1:xx"
                                                  << "" << QStringList{"Prod_NEst"};
    QTest::newRow("other item") << "EST11000_2:0999:P9"
                                << "" << QStringList();
    QTest::newRow("places") << "Almox_Erro:0101:P1|Local_Erro:0101:P1"
                            << "" << QStringList{"Almox_Erro", "Local_Erro"};
    // The description starts with the stock product's code, here 0102. The error names only P1, so
    // it is listed once.
    QTest::newRow("irregular once") << "LIB00200_3:0101:P1"
                                    << "0102  UNIDADE" << QStringList{"Oper_Bloq"};
    // With P1 as the stock product too, the same row matches both as the item and as its stock
    // product, and the key is listed twice.
    QTest::newRow("irregular also by stock product")
        << "LIB00200_3:0101:P1"
        << "P1  UNIDADE" << QStringList{"Oper_Bloq", "Oper_Bloq"};
    QTest::newRow("irregular of the stock product only") << "LIB00200_3:x:0102"
                                                         << "0102  UNIDADE" << QStringList{"Oper_Bloq"};
    // Same error as the row above, but with an empty description there is no stock product code to
    // match 0102.
    QTest::newRow("no stock product") << "LIB00200_3:x:0102"
                                      << "" << QStringList();
    QTest::newRow("codes are exact") << "est11000_2:0101:P1"
                                     << "" << QStringList();
    // P1 does match the item, but the code is a returned number and not an error, so nothing is
    // listed.
    QTest::newRow("numbers skipped") << "NRLANCESTQ:P1"
                                     << "" << QStringList();
}

void TestConfirmRules::viewerKeys() {
    QFETCH(QString, rows);
    QFETCH(QString, description);
    est::ClientDataSet errors;
    load(errors, rows);
    // "I" asks for the item's errors. The item's codes are fixed here, so changing M1 or P1 means
    // revisiting the rows of the table.
    QTEST(
        errorViewerKeys(errors, QStringLiteral("I"), QStringLiteral("M1"), QStringLiteral("P1"), description),
        "keys");
}

// Runs on a core application without a GUI, so these tests need no display; a widget could not be
// created here.
QTEST_GUILESS_MAIN(TestConfirmRules)
#include "tst_confirm_rules.moc"
