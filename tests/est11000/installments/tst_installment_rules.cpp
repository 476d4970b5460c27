// The installments' rules over plain values, as tables: the split in cents,
// the editing condition, days and due dates and the schedule answer's shape.
#include "records/installment_rules.h"

#include "data/cent_split.h"

#include <QtTest>
#include <numeric>

using namespace est11000;

using Cents = QList<qint64>;
using Shares = QList<double>;

namespace {
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }
} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data, runs that one first and
// then calls the test once per row. A new test needs both names to agree, and each QFETCH must
// repeat its column's name and type.
class TestInstallmentRules : public QObject {
    Q_OBJECT
private slots:
    void splitCents_data();
    void splitCents();
    void editable_data();
    void editable();
    void dueDateAndDays_data();
    void dueDateAndDays();
    void scheduleAnswer_data();
    void scheduleAnswer();
};

void TestInstallmentRules::splitCents_data() {
    QTest::addColumn<double>("amount");
    QTest::addColumn<Shares>("shares");
    QTest::addColumn<Cents>("parts");
    QTest::newRow("100.00 in three") << 100.00 << Shares{33.33, 33.33, 33.34} << Cents{3333, 3333, 3334};
    // Shares are weights relative to their sum, not percentages: 1 of 3 takes 10000 / 3 = 3333
    // cents, and the last part takes the remaining 3334.
    QTest::newRow("100.00 in three equal shares") << 100.00 << Shares{1, 1, 1} << Cents{3333, 3333, 3334};
    // 10001 cents halve to 5000.5. The first part drops the fraction and the last takes the rest;
    // rounding each part would swap the two.
    QTest::newRow("odd cent in two") << 100.01 << Shares{50, 50} << Cents{5000, 5001};
    QTest::newRow("one cent in three") << 0.01 << Shares{33.33, 33.33, 33.34} << Cents{0, 0, 1};
    QTest::newRow("tiny value in one") << 0.01 << Shares{100} << Cents{1};
    QTest::newRow("large value in three")
        << 9876543210987.65 << Shares{33.33, 33.33, 33.34}
        << Cents{329185185222218, 329185185222218, 329283950654329};
    // The amount becomes whole cents before it is split: 1234.56789 gives 123457, then 61728 and
    // the remaining 61729.
    QTest::newRow("many decimals typed") << 1234.56789 << Shares{50, 50} << Cents{61728, 61729};
    // 0.125 is exact in binary, so this is a true tie at 12.5 cents, not one blurred by the
    // double.
    QTest::newRow("half a cent rounds up") << 0.125 << Shares{100} << Cents{13};
    QTest::newRow("zero value") << 0.0 << Shares{100} << Cents{};
    QTest::newRow("negative value") << -10.0 << Shares{100} << Cents{};
    // 0.4 of a cent rounds to 0 cents, which gives no parts at all rather than one part of zero.
    QTest::newRow("less than a cent") << 0.004 << Shares{100} << Cents{};
    QTest::newRow("no shares") << 10.0 << Shares{} << Cents{};
    QTest::newRow("shares of nothing") << 10.0 << Shares{0, 0} << Cents{};
    // 1e18 is 1e20 cents, beyond the roughly 9.2e18 that a qint64 holds.
    QTest::newRow("too large to count") << 1e18 << Shares{100} << Cents{};
    QTest::newRow("not a number") << std::nan("") << Shares{100} << Cents{};
}

// Whatever the value, the parts add up to it to the cent.
void TestInstallmentRules::splitCents() {
    QFETCH(double, amount);
    QFETCH(Shares, shares);
    QFETCH(Cents, parts);
    const Cents got = est::splitCents(amount, shares);
    QCOMPARE(got, parts);
    // An empty split is exempt from the sum: 10.0 without shares is still 1000 cents, while no
    // parts add up to 0.
    if (!got.isEmpty())
        QCOMPARE(std::accumulate(got.cbegin(), got.cend(), qint64(0)), est::toCents(amount));
}

void TestInstallmentRules::editable_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("valueKnown");
    QTest::addColumn<bool>("editable");
    QTest::newRow("A with value") << "A" << true << true;
    QTest::newRow("A without value") << "A" << false << false;
    QTest::newRow("M with value") << "M" << true << false;
    QTest::newRow("N with value") << "N" << true << false;
    QTest::newRow("empty setting") << "" << true << false;
    // The setting is matched with its case.
    QTest::newRow("lower-case a") << "a" << true << false;
}

void TestInstallmentRules::editable() {
    QFETCH(QString, setting);
    QFETCH(bool, valueKnown);
    QFETCH(bool, editable);
    QCOMPARE(installmentsEditable(setting, valueKnown), editable);
}

void TestInstallmentRules::dueDateAndDays_data() {
    QTest::addColumn<QDateTime>("issue");
    QTest::addColumn<QDateTime>("entry");
    QTest::addColumn<double>("days");
    QTest::addColumn<QDateTime>("due");
    // Both dates are given and the issue date wins; counting from the entry date would end on 11
    // April.
    QTest::newRow("from the issue date") << day(2026, 3, 10) << day(2026, 3, 12) << 30.0 << day(2026, 4, 9);
    QTest::newRow("from the entry date") << QDateTime() << day(2026, 3, 12) << 30.0 << day(2026, 4, 11);
    QTest::newRow("same day") << day(2026, 3, 10) << QDateTime() << 0.0 << day(2026, 3, 10);
    QTest::newRow("leap day") << day(2028, 2, 1) << QDateTime() << 28.0 << day(2028, 2, 29);
    QTest::newRow("over the year end") << day(2026, 12, 1) << QDateTime() << 60.0 << day(2027, 1, 30);
    // 730 days reach 1 January 2028, and the other 270 cross that year's 29 February to end on 27
    // September.
    QTest::newRow("most days") << day(2026, 1, 1) << QDateTime() << 1000.0 << day(2028, 9, 27);
    QTest::newRow("no date at all") << QDateTime() << QDateTime() << 30.0 << QDateTime();
}

// Days give the due date, and the due date gives the days back.
void TestInstallmentRules::dueDateAndDays() {
    QFETCH(QDateTime, issue);
    QFETCH(QDateTime, entry);
    QFETCH(double, days);
    QFETCH(QDateTime, due);
    QCOMPARE(installmentDueDate(issue, entry, days), due);
    const std::optional<int> back = installmentDays(issue, entry, due);
    // With neither date there is no base to count from, so the due date is invalid and the days
    // come back empty, not as 0.
    QCOMPARE(back.has_value(), due.isValid());
    if (back)
        QCOMPARE(*back, int(days));
}

void TestInstallmentRules::scheduleAnswer_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("count"); // -1: refused
    // The answer lies by column: all days, then all due dates, then all values, with one
    // installment at the same index of each.
    QTest::newRow("two installments")
        << QByteArray(R"([[30,60],["2026-12-31T00:00:00.000","2027-01-30T00:00:00.000"],[50.0,50.01]])") << 2;
    QTest::newRow("empty schedule") << QByteArray("[[],[],[]]") << 0;
    // The shortest of the three lists sets the count: lengths 2, 1 and 2 give one installment, and
    // the unmatched days and value are dropped.
    QTest::newRow("rows of different length")
        << QByteArray(R"([[30,60],["2026-12-31T00:00:00.000"],[50.0,50.0]])") << 1;
    QTest::newRow("not an array") << QByteArray(R"({"fields":[],"rows":[]})") << -1;
    QTest::newRow("two rows only") << QByteArray("[[30],[1.0]]") << -1;
    // One value of the wrong type refuses the whole answer, not just its installment.
    QTest::newRow("a value as text")
        << QByteArray(R"([[30],["2026-12-31T00:00:00.000"],["50,00"]])") << -1;
    QTest::newRow("not a date") << QByteArray(R"([[30],["amanhã"],[50.0]])") << -1;
    QTest::newRow("not JSON") << QByteArray("[[30") << -1;
}

void TestInstallmentRules::scheduleAnswer() {
    QFETCH(QByteArray, json);
    QFETCH(int, count);
    const auto schedule = readSchedule(json);
    // A refusal maps to -1 so that it stays distinct from a valid schedule of size 0.
    QCOMPARE(schedule ? int(schedule->size()) : -1, count);
    // Only the first row expects two installments, so these figures are its own; another row with
    // count 2 would be held to them as well.
    if (count == 2) {
        QCOMPARE(schedule->at(1).days, 60.0);
        QCOMPARE(schedule->at(1).dueDate, day(2027, 1, 30));
        QCOMPARE(schedule->at(1).value, 50.01);
    }
}

// The rules take plain values, so no application object is created; a test needing widgets or an
// event loop would not fit here.
QTEST_APPLESS_MAIN(TestInstallmentRules)
#include "tst_installment_rules.moc"
