// The suite's string, registration-number, rounding, date and code-picture
// helpers.
#include "data/errors.h"
#include "data/field.h"
#include "suite/consiste.h"
#include "suite/date_utils.h"
#include "suite/host_state.h"
#include "suite/picture.h"

#include <QTest>
#include <cmath>

using namespace est;

// Table-driven checks: for a slot with a matching _data slot, Qt Test calls the _data slot first,
// then runs the test once per row, and QFETCH pulls that row's columns by name and type. The class
// has no fields, so no row depends on another or on the order of the slots. Text helpers come
// first, then registration numbers, which are normalised, checked and masked for display, then
// code pictures and dates. Column names and types must match between addColumn and QFETCH, or the
// test aborts at run time.
class TestConsiste : public QObject {
    Q_OBJECT
private slots:
    void emptyString_data();
    void emptyString();
    void ajusta_data();
    void ajusta();
    void trims_data();
    void trims();
    void replicateAndPad();
    void roundDec_data();
    void roundDec();

    void ajustaInscricao_data();
    void ajustaInscricao();
    void checkDigits_data();
    void checkDigits();
    void pictPess_data();
    void pictPess();

    void picture_data();
    void picture();
    void pictureBadLevel_data();
    void pictureBadLevel();
    void demoProductPicture();

    void priDiaMes_data();
    void priDiaMes();
};

// Blank means whitespace of any sort tried here, tabs and line ends included. "0" and the mask's
// "_" count as content, so a field still holding placeholders is not empty.
void TestConsiste::emptyString_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("blanks") << "    " << true;
    QTest::newRow("tab and newline") << "\t\n " << true;
    QTest::newRow("letter among blanks") << "  a " << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("mask placeholder") << "_" << false;
}

void TestConsiste::emptyString() {
    QFETCH(QString, text);
    QFETCH(bool, empty);
    QCOMPARE(EmptyString(text), empty);
}

// The code is trimmed first and then filled with zeros on the left: " 12 " becomes "12", then
// "0012". A code longer than the length is kept whole rather than cut, and a blank one stays empty
// instead of turning into "0000", which would look like a real code.
void TestConsiste::ajusta_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("stored");
    QTest::newRow("branch 1") << "1" << 4 << "0001";
    QTest::newRow("blanks around") << " 12 " << 4 << "0012";
    QTest::newRow("already full") << "0001" << 4 << "0001";
    QTest::newRow("letters padded too") << "AB" << 4 << "00AB";
    QTest::newRow("installment number") << "3" << 2 << "03";
    QTest::newRow("document of 7") << "123" << 7 << "0000123";
    QTest::newRow("longer kept") << "12345" << 4 << "12345";
    QTest::newRow("empty stays empty") << "" << 4 << "";
    QTest::newRow("blank stays empty") << "   " << 4 << "";
}

void TestConsiste::ajusta() {
    QFETCH(QString, code);
    QFETCH(int, length);
    QFETCH(QString, stored);
    QCOMPARE(Ajusta(code, length), stored);
}

// Control characters are trimmed like blanks, while blanks inside the text stay. RTrim must leave
// the left side alone, so "\t x\r\n" keeps its leading tab.
void TestConsiste::trims_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("allTrim");
    QTest::addColumn<QString>("rTrim");
    QTest::newRow("both sides") << "  a b  " << "a b" << "  a b";
    QTest::newRow("controls") << "\t x\r\n" << "x" << "\t x";
    QTest::newRow("none") << "abc" << "abc" << "abc";
    QTest::newRow("only blanks") << "   " << "" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void TestConsiste::trims() {
    QFETCH(QString, text);
    QFETCH(QString, allTrim);
    QFETCH(QString, rTrim);
    QCOMPARE(AllTrim(text), allTrim);
    QCOMPARE(RTrim(text), rTrim);
}

void TestConsiste::replicateAndPad() {
    QCOMPARE(Replicate(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    // A count of zero or less gives empty text, so callers may pass a computed difference without
    // checking its sign. QString compares null and empty as equal, so either result passes.
    QCOMPARE(Replicate(QStringLiteral("z"), 0), QString());
    QCOMPARE(Replicate(QStringLiteral("z"), -2), QString());
    QCOMPARE(PadL(QStringLiteral("7"), 3), QStringLiteral("  7"));
    QCOMPARE(PadL(QStringLiteral("5"), 3, QLatin1Char('0')), QStringLiteral("005"));
    QCOMPARE(PadL(QStringLiteral("abcd"), 3), QStringLiteral("abcd"));
}

// Halves go away from zero, judged on the decimal as written. 1.005 is stored slightly low, and
// multiplying by 100 gives 100.49999999999999, which plain rounding would turn into 1.00 instead
// of 1.01.
void TestConsiste::roundDec_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("rounded");
    // Values whose binary form lies just below the written half.
    QTest::newRow("1.005") << 1.005 << 2 << 1.01;
    QTest::newRow("2.675") << 2.675 << 2 << 2.68;
    QTest::newRow("0.285") << 0.285 << 2 << 0.29;
    QTest::newRow("-1.005 away from zero") << -1.005 << 2 << -1.01;
    // Limits the correction for binary error: a value truly under the half must still go down.
    QTest::newRow("below half") << 1.004999 << 2 << 1.0;
    QTest::newRow("carry into units") << 9.995 << 2 << 10.0;
    QTest::newRow("half to whole") << 2.5 << 0 << 3.0;
    QTest::newRow("minus half to whole") << -0.5 << 0 << -1.0;
    QTest::newRow("whole units") << 1234.49 << 0 << 1234.0;
    QTest::newRow("fewer decimals untouched") << 1234.5 << 2 << 1234.5;
    QTest::newRow("sum of thirds") << (10.0 / 3 + 10.0 / 3 + 10.0 / 3) << 2 << 10.0;
    // Too big for a 64-bit integer even before scaling, so rounding cannot go through one.
    QTest::newRow("large") << 1e20 << 2 << 1e20;
    QTest::newRow("tiny negative to zero") << -0.001 << 2 << 0.0;
}

void TestConsiste::roundDec() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, rounded);
    const double r = RoundDec(value, decimals);
    QCOMPARE(r, rounded);
    // QCOMPARE treats -0.0 and 0.0 as equal, so the sign bit needs its own check. The -0.001 row
    // is the one that exercises it.
    QVERIFY2(!(r == 0 && std::signbit(r)), "negative zero would show as -0,00");
}

// With punctuation and blanks removed, 14 digits give "J", 11 give "F" and other lengths "I". Text
// containing letters is left as typed, hyphen included, and is also "I".
void TestConsiste::ajustaInscricao_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("kind");
    QTest::newRow("CNPJ with punctuation") << "11.222.333/0001-81" << "11222333000181" << "J";
    QTest::newRow("CNPJ bare, blanks around") << " 11222333000181 " << "11222333000181" << "J";
    QTest::newRow("CPF with punctuation") << "529.982.247-25" << "52998224725" << "F";
    QTest::newRow("CPF with blanks") << "529 982 247 25" << "52998224725" << "F";
    QTest::newRow("13 digits") << "1122233300018" << "1122233300018" << "I";
    QTest::newRow("short number") << "12-345" << "12345" << "I";
    QTest::newRow("letters kept") << "ABC-123" << "ABC-123" << "I";
    QTest::newRow("empty") << "" << "" << "I";
}

void TestConsiste::ajustaInscricao() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, kind);
    // The call rewrites its argument in place and returns the kind, so it works on a copy and must
    // run before s is compared.
    QString s = typed;
    QCOMPARE(Ajusta_Inscricao(s), kind);
    QCOMPARE(s, stored);
}

// Both check digits are weighted sums modulo 11. For 112223330001 the first sum is 102, remainder
// 3, giving 11 - 3 = 8; with that 8 appended the second is 120, remainder 10, giving 1, hence the
// ending 81.
void TestConsiste::checkDigits_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("cnpj");
    QTest::addColumn<bool>("cpf");
    QTest::newRow("CNPJ valid") << "11222333000181" << true << false;
    QTest::newRow("CNPJ valid, leading zeros") << "00000000000191" << true << false;
    QTest::newRow("CNPJ second digit wrong") << "11222333000182" << false << false;
    QTest::newRow("CNPJ first digit wrong") << "11222333000171" << false << false;
    // All zeros satisfy the arithmetic, since a zero sum yields zero check digits, so repeated
    // digits need a separate rejection. The same holds for the CPF of all ones: sums 54 and 65
    // both leave 10, giving 1.
    QTest::newRow("CNPJ repeated digit") << "00000000000000" << false << false;
    // The validators take bare digits; punctuated input has to pass through Ajusta_Inscricao
    // first.
    QTest::newRow("CNPJ punctuated") << "11.222.333/0001-81" << false << false;
    QTest::newRow("CPF valid") << "52998224725" << false << true;
    QTest::newRow("CPF valid 2") << "12345678909" << false << true;
    QTest::newRow("CPF second digit wrong") << "52998224726" << false << false;
    QTest::newRow("CPF first digit wrong") << "52998224715" << false << false;
    QTest::newRow("CPF repeated digit") << "11111111111" << false << false;
    QTest::newRow("CPF with letter") << "5299822472a" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestConsiste::checkDigits() {
    QFETCH(QString, digits);
    QFETCH(bool, cnpj);
    QFETCH(bool, cpf);
    // Both validators see every row, so a number valid as one kind must also fail as the other.
    QCOMPARE(ValidaCNPJ(digits), cnpj);
    QCOMPARE(ValidaCPF(digits), cpf);
}

void TestConsiste::pictPess_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("shown");
    QTest::newRow("J") << "J" << "11222333000181" << "11.222.333/0001-81";
    QTest::newRow("j lower case") << "j" << "11222333000181" << "11.222.333/0001-81";
    QTest::newRow("F") << "F" << "52998224725" << "529.982.247-25";
}

void TestConsiste::pictPess() {
    QFETCH(QString, kind);
    QFETCH(QString, number);
    QFETCH(QString, shown);
    const QString mask = PictPess(kind);
    QCOMPARE(FormatMaskText(mask, number), shown);
    // The way back must drop the mask's literals, so that what is stored is digits alone.
    QCOMPARE(maskedTextToValue(mask, shown), number);
    // Undetermined and unknown kinds have no mask: the operator may type punctuation.
    QCOMPARE(PictPess(QStringLiteral("I")), QString());
    QCOMPARE(PictPess(QString()), QString());
}

// A level is a run of input positions, and the expected numbers are code lengths up to and
// including that level, separators not counted: "9.99.999" gives 1, 1+2=3 and 3+3=6. The parts
// after the first semicolon add no levels.
void TestConsiste::picture_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QList<int>>("accumulated");
    QTest::newRow("demo product") << "99.99.99;0;_" << QList<int>{2, 4, 6};
    QTest::newRow("growing levels") << "9.99.999;0;_" << QList<int>{1, 3, 6};
    QTest::newRow("no mask parts") << "99-999" << QList<int>{2, 5};
    QTest::newRow("directives skipped") << ">aaaa;0; " << QList<int>{4};
    QTest::newRow("escaped literal separates") << "99\\.99" << QList<int>{2, 4};
    // A separator with nothing before it opens no level; otherwise the list would start with a
    // zero.
    QTest::newRow("leading separator") << ".99.9" << QList<int>{2, 3};
    QTest::newRow("empty") << "" << QList<int>{};
}

void TestConsiste::picture() {
    QFETCH(QString, picture);
    QFETCH(QList<int>, accumulated);
    const TDBPicture p(picture);
    QCOMPARE(p.GetTtNiveis(), accumulated.size());
    // Level "0" is valid and has length 0, so a level's own width is its length minus the previous
    // one's, the first level included.
    QCOMPARE(p.TamAcNivel(QStringLiteral("0")), 0);
    for (int level = 1; level <= accumulated.size(); ++level)
        QCOMPARE(p.TamAcNivel(QString::number(level)), accumulated.at(level - 1));
}

// The picture used with these rows has three levels, which makes "4" the first one out of range.
// "0" is absent because it is accepted.
void TestConsiste::pictureBadLevel_data() {
    QTest::addColumn<QString>("level");
    QTest::newRow("beyond the last") << "4";
    QTest::newRow("negative") << "-1";
    QTest::newRow("not a number") << "x";
    QTest::newRow("empty") << "";
}

void TestConsiste::pictureBadLevel() {
    QFETCH(QString, level);
    const TDBPicture p(QStringLiteral("99.99.99;0;_"));
    QVERIFY_THROWS_EXCEPTION(Error, p.TamAcNivel(level));
}

void TestConsiste::demoProductPicture() {
    // The host's product picture describes the demo tree ("01", "0101", "010101").
    const QString pict = defaultProductPicture();
    const TDBPicture p(pict);
    // The deepest level's length must equal that of a full code such as "010101"; changing the
    // default picture means changing the demo tree's codes with it.
    QCOMPARE(p.TamAcNivel(QString::number(p.GetTtNiveis())), 6);
    QCOMPARE(FormatMaskText(pict, QStringLiteral("010203")), QStringLiteral("01.02.03"));
    QCOMPARE(maskedTextToValue(pict, QStringLiteral("01.02.03")), QStringLiteral("010203"));
}

// The time of day is reset to midnight, and an invalid date comes back invalid instead of becoming
// some real day.
void TestConsiste::priDiaMes_data() {
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QDateTime>("first");
    const QTime midnight(0, 0);
    QTest::newRow("demo date") << QDateTime(QDate(2026, 12, 18), midnight) << QDateTime(QDate(2026, 12, 1), midnight);
    QTest::newRow("leap day") << QDateTime(QDate(2024, 2, 29), midnight) << QDateTime(QDate(2024, 2, 1), midnight);
    QTest::newRow("time dropped") << QDateTime(QDate(2026, 1, 31), QTime(15, 30))
                                  << QDateTime(QDate(2026, 1, 1), midnight);
    QTest::newRow("invalid") << QDateTime() << QDateTime();
}

void TestConsiste::priDiaMes() {
    QFETCH(QDateTime, date);
    QFETCH(QDateTime, first);
    QCOMPARE(PriDiaMes(date), first);
    // The date-only overload must agree with the other one. An invalid QDateTime yields an invalid
    // QDate, so that row covers both.
    QCOMPARE(PriDiaMes(date.date()), first.date());
}

// Runs the slots under a core application, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestConsiste)
#include "tst_consiste.moc"
