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
    void entryDateWindow_data();
    void entryDateWindow();
    void documentValue_data();
    void documentValue();
    void documentNumber_data();
    void documentNumber();
    void emptyFieldList();
};

// The key is empty only for the flag N. With another flag the status chooses it: A, C and E have
// keys of their own, and anything else, the empty status included, gives STATUS_F. The comparison
// heeds case, so a lower-case a is not A.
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

// The factor multiplies the quantity and divides the unit value, so the total is kept: 10 at 20
// with factor 4 becomes 40 at 5, both 200. Factor 0 stands for no conversion and returns both
// numbers unchanged instead of dividing by zero.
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
    // QCOMPARE on doubles allows a tiny relative difference, so 10.0 / 3.0 need not agree to the
    // last bit.
    QCOMPARE(u.quantity, stockQuantity);
    QCOMPARE(u.value, stockValue);
}

// Asks a closed dataset, then an open one without rows, then one with two codes. Lib00200_2 is
// found although it is stored in lower case; Lib00200_3 differs from it in the last character and
// must not match, so the whole code counts.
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

// Gives the four fields four conditions: a text, an empty text, a zero number and, for NRLANCTONF,
// no value at all. VRNOTAFISC has to be a Float field, since its zero must count as a value.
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
    // The record is not posted after this append, so emptyFieldList() reads the values of a record
    // still being entered.
    header.append();
    header.fieldByName(QStringLiteral("NRLANCESTQ")).setAsString(QStringLiteral("NOVOCODIGO"));
    header.fieldByName(QStringLiteral("DSLANCESTQ")).setAsString(QString());
    header.fieldByName(QStringLiteral("VRNOTAFISC")).setValue(0.0);
    // In field order; a zero value is a value, an empty text is not.
    QCOMPARE(est11000::emptyFieldList(header), QStringLiteral("DSLANCESTQ|NRLANCTONF|"));
}

// Each flag of the window; P is 2026-12-18, E given as days from P. The
// settings: MEN, MENFIL, MAI, MAIFIL flags with their day counts.
void TestHeaderRules::entryDateWindow_data() {
    // An offset of -5 means the entry date 2026-12-13. Data_Men refuses an earlier date and
    // Data_Mai a later one when both flags close that direction; Data_M refuses a date beyond the
    // number of days of an open direction. An empty key accepts the date.
    QTest::addColumn<QString>("men");
    QTest::addColumn<int>("menDays");
    QTest::addColumn<QString>("menFil");
    QTest::addColumn<int>("menFilDays");
    QTest::addColumn<QString>("mai");
    QTest::addColumn<int>("maiDays");
    QTest::addColumn<QString>("maiFil");
    QTest::addColumn<int>("maiFilDays");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("key");
    // Both flags "N" close a direction.
    QTest::newRow("later closed") << "S" << 30 << "N" << 0 << "N" << 0 << "N" << 0 << 1 << "Data_Mai";
    QTest::newRow("earlier closed") << "N" << 0 << "N" << 0 << "S" << 5 << "N" << 0 << -1 << "Data_Men";
    QTest::newRow("the day itself, all closed") << "N" << 0 << "N" << 0 << "N" << 0 << "N" << 0 << 0 << "";
    // General settings.
    QTest::newRow("5 days back of 5") << "S" << 5 << "N" << 0 << "N" << 0 << "N" << 0 << -5 << "";
    // The limit is inclusive: with 5 days, 2026-12-13 passes and 2026-12-12 is refused.
    QTest::newRow("6 days back of 5") << "S" << 5 << "N" << 0 << "N" << 0 << "N" << 0 << -6 << "Data_M";
    QTest::newRow("2 days on of 2") << "N" << 0 << "N" << 0 << "S" << 2 << "N" << 0 << 2 << "";
    QTest::newRow("3 days on of 2") << "N" << 0 << "N" << 0 << "S" << 2 << "N" << 0 << 3 << "Data_M";
    // The branch's setting replaces the general one for its direction.
    QTest::newRow("branch back 2 over general 10")
        << "S" << 10 << "S" << 2 << "N" << 0 << "N" << 0 << -3 << "Data_M";
    QTest::newRow("branch back 2, 2 days") << "S" << 10 << "S" << 2 << "N" << 0 << "N" << 0 << -2 << "";
    // The branch's 10 days win over the general 2, so the branch can widen the limit as well as
    // narrow it.
    QTest::newRow("branch back 10 over general 2") << "S" << 2 << "S" << 10 << "N" << 0 << "N" << 0 << -8 << "";
    QTest::newRow("branch on 5 over general 1") << "N" << 0 << "N" << 0 << "S" << 1 << "S" << 5 << 5 << "";
    QTest::newRow("branch on 1 over general 5") << "N" << 0 << "N" << 0 << "S" << 5 << "S" << 1 << 2 << "Data_M";
    QTest::newRow("branch back opens without general")
        << "N" << 0 << "S" << 3 << "N" << 0 << "N" << 0 << -3 << "";
    // A flag neither "S" nor "N" neither opens nor closes on its own.
    QTest::newRow("empty branch flag, general N") << "S" << 30 << "N" << 0 << "N" << 0 << "" << 0 << 1 << "";
    // X does not replace the general setting, so its 3 days still hold and the fourth day is
    // refused.
    QTest::newRow("odd flag, general open")
        << "S" << 30 << "X" << 0 << "S" << 3 << "X" << 0 << 4 << "Data_M";
    // No flag closes a direction and none sets a limit, so even 400 days back is accepted.
    QTest::newRow("odd flags only") << "X" << 0 << "X" << 0 << "X" << 0 << "X" << 0 << -400 << "";
}

void TestHeaderRules::entryDateWindow() {
    QFETCH(QString, men);
    QFETCH(int, menDays);
    QFETCH(QString, menFil);
    QFETCH(int, menFilDays);
    QFETCH(QString, mai);
    QFETCH(int, maiDays);
    QFETCH(QString, maiFil);
    QFETCH(int, maiFilDays);
    QFETCH(int, offset);
    QFETCH(QString, key);
    StockDateSettings s;
    s.idLancDtMen = men;
    s.nrDiasEntr = menDays;
    s.idLancDtMenFil = menFil;
    s.nrDiasEntrFil = menFilDays;
    s.idLancDtMai = mai;
    s.nrDiasEntrPd = maiDays;
    s.idLancDtMaiFil = maiFil;
    s.nrDiasEntrPdFil = maiFilDays;
    // The processing date carries a time of day; only its day counts.
    const QDateTime p(QDate(2026, 12, 18), QTime(14, 30));
    // The entry date is at midnight, 14 and a half hours before p when the offset is 0. Compared
    // with their times it would count as earlier, and the row for the day itself with both
    // directions closed would be refused.
    QCOMPARE(entryDateRefusal(s, p, QDateTime(p.date().addDays(offset), QTime(0, 0))), key);
}

// The given column separates a missing value from a typed zero. A missing value is refused only
// when one is required, while a typed zero is refused even when the value is optional.
void TestHeaderRules::documentValue_data() {
    QTest::addColumn<bool>("given");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("required");
    QTest::addColumn<QString>("key");
    QTest::newRow("none, required") << false << 0.0 << true << "ValorDoc_inf";
    QTest::newRow("none, optional") << false << 0.0 << false << "";
    QTest::newRow("zero") << true << 0.0 << false << "ValorDoc_menor";
    QTest::newRow("negative") << true << -5.0 << true << "ValorDoc_menor";
    QTest::newRow("one cent") << true << 0.01 << true << "";
    QTest::newRow("five") << true << 5.0 << false << "";
}

void TestHeaderRules::documentValue() {
    QFETCH(bool, given);
    QFETCH(double, value);
    QFETCH(bool, required);
    QFETCH(QString, key);
    QCOMPARE(documentValueRefusal(given ? std::optional<double>(value) : std::nullopt, required), key);
}

// Blanks are removed before zeros are added on the left: 4552 with three blanks already has 7
// characters and would otherwise stay as typed. An empty text is not filled to 0000000, and a
// longer number is not cut.
void TestHeaderRules::documentNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("stored");
    QTest::newRow("padded to 9") << "123" << 9 << "000000123";
    QTest::newRow("trailing blanks") << "4552   " << 7 << "0004552";
    QTest::newRow("full") << "1234567" << 7 << "1234567";
    QTest::newRow("empty stays empty") << "" << 7 << "";
    QTest::newRow("longer kept") << "12345678" << 7 << "12345678";
}

void TestHeaderRules::documentNumber() {
    QFETCH(QString, typed);
    QFETCH(int, length);
    QFETCH(QString, stored);
    QCOMPARE(est11000::documentNumber(typed, length), stored);
    // Independent of the row: a length of 6 is used as given, while 0 and -1 fall back to 7.
    QCOMPARE(documentDigits(6), 6);
    QCOMPARE(documentDigits(0), 7);
    QCOMPARE(documentDigits(-1), 7);
}

// Starts without a GUI application, so no widget may be created in these tests.
QTEST_GUILESS_MAIN(TestHeaderRules)
#include "tst_header_rules.moc"
