// The stock parameters' date window around the processing date.
#include "records/date_window.h"
#include "records/entry_fields.h"

#include <QtTest>

using namespace est11000;

namespace {

// The test dates are counted from this fixed day, so results don't depend on the machine's clock.
// For example, day(-3) is 15 December 2026 and day(7) is 25 December 2026.
const QDate base(2026, 12, 18);

// Midnight is the default because the window compares the time of day as well as the date; rows
// that depend on the hour pass it explicitly.
QDateTime day(int offset, QTime time = QTime(0, 0))
{
    return QDateTime(base.addDays(offset), time);
}

} // namespace

// window() runs once for each row of window_data() and asks only whether an entry date is inside.
// bounds() looks at the two ends themselves, and fromParamEstoque() goes the whole way from a
// parameter row to a window.
class TestDateWindow : public QObject {
    Q_OBJECT
private slots:
    void window_data();
    void window();
    void bounds();
    void fromParamEstoque();
};

// Flags as "MEN MAI MENFIL MAIFIL", days as "before beforeFil after afterFil".
void TestDateWindow::window_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QList<double>>("days");
    QTest::addColumn<QDateTime>("processDate");
    QTest::addColumn<QDateTime>("entryDate");
    QTest::addColumn<bool>("inside");

    // With both flags of a side at N that side is closed, and an entry has to carry exactly the
    // processing date and time: even 09:00 on the same day is refused when processing stands at
    // midnight.
    const QStringList closed{"N", "N", "N", "N"};
    const QList<double> none{0, 0, 0, 0};
    QTest::newRow("closed:same day") << closed << none << day(0) << day(0) << true;
    QTest::newRow("closed:one day before") << closed << none << day(0) << day(-1) << false;
    QTest::newRow("closed:one day after") << closed << none << day(0) << day(1) << false;
    QTest::newRow("closed:same day, later hour") << closed << none << day(0) << day(0, QTime(9, 0)) << false;

    // Three days back from 18 December is the 15th, which is still inside; the next row shows the
    // 14th is not.
    QTest::newRow("before 3:three days") << QStringList{"S", "N", "N", "N"} << QList<double>{3, 0, 0, 0} << day(0)
                                         << day(-3) << true;
    QTest::newRow("before 3:four days") << QStringList{"S", "N", "N", "N"} << QList<double>{3, 0, 0, 0} << day(0)
                                        << day(-4) << false;
    // The processing time of 17:30 is dropped before the days are taken off. If it were kept, the
    // bound would be the 15th at 17:30 and midnight of the 15th would fall outside.
    QTest::newRow("before 3:bound is the whole day")
        << QStringList{"S", "N", "N", "N"} << QList<double>{3, 0, 0, 0} << day(0, QTime(17, 30))
        << day(-3, QTime(0, 0)) << true;
    QTest::newRow("before 3:after is still closed")
        << QStringList{"S", "N", "N", "N"} << QList<double>{3, 0, 0, 0} << day(0) << day(1) << false;

    // A fil flag other than N opens the side with its own day count, here 5, although MEN is N.
    QTest::newRow("fil decides:MEN closed") << QStringList{"N", "N", "S", "N"} << QList<double>{0, 5, 0, 0} << day(0)
                                            << day(-5) << true;
    // When both flags are open the fil count replaces the other one. Here 2 days win over 10, so
    // an entry 3 days back is refused; neither the larger count nor the sum is used.
    QTest::newRow("fil decides:over MEN's days") << QStringList{"S", "N", "S", "N"} << QList<double>{10, 2, 0, 0}
                                                 << day(0) << day(-3) << false;
    // Only N closes, so an empty flag opens the side just as S does.
    QTest::newRow("fil empty flag opens") << QStringList{"N", "N", "", "N"} << QList<double>{0, 1, 0, 0} << day(0)
                                          << day(-1) << true;
    QTest::newRow("any flag but N opens") << QStringList{"X", "N", "N", "N"} << QList<double>{2, 0, 0, 0} << day(0)
                                          << day(-2) << true;

    QTest::newRow("after 2:two days") << QStringList{"N", "S", "N", "N"} << QList<double>{0, 0, 2, 0} << day(0)
                                      << day(2) << true;
    // The late bound is midnight at the start of the last day, so 01:00 on that day is already
    // outside.
    QTest::newRow("after 2:two days and an hour")
        << QStringList{"N", "S", "N", "N"} << QList<double>{0, 0, 2, 0} << day(0) << day(2, QTime(1, 0)) << false;
    QTest::newRow("after 2:three days") << QStringList{"N", "S", "N", "N"} << QList<double>{0, 0, 2, 0} << day(0)
                                        << day(3) << false;
    QTest::newRow("after fil decides") << QStringList{"N", "S", "N", "S"} << QList<double>{0, 0, 1, 4} << day(0)
                                       << day(4) << true;
    QTest::newRow("after open with 0 days keeps P") << QStringList{"N", "S", "N", "N"} << none << day(0) << day(0)
                                                    << true;
    // The count is a floating-point field. Truncating 2.9999999 would give 2 days and refuse the
    // 15th; it has to count as 3.
    QTest::newRow("day counts read whole") << QStringList{"S", "N", "N", "N"} << QList<double>{2.9999999, 0, 0, 0}
                                           << day(0) << day(-3) << true;
    // The empty flags would open both sides, but without a processing date there is nothing to
    // count from and the entry is refused.
    QTest::newRow("no processing date") << QStringList{"", "", "", ""} << none << QDateTime() << day(0) << false;
}

void TestDateWindow::window()
{
    QFETCH(QStringList, flags);
    QFETCH(QList<double>, days);
    QFETCH(QDateTime, processDate);
    QFETCH(QDateTime, entryDate);
    QFETCH(bool, inside);

    // The two lists are ordered differently: flags go before, after, before fil, after fil, while
    // days go before, before fil, after, after fil. Keep the indexes below in step with the rows.
    StockDateSettings s;
    s.idLancDtMen = flags[0];
    s.idLancDtMai = flags[1];
    s.idLancDtMenFil = flags[2];
    s.idLancDtMaiFil = flags[3];
    s.nrDiasEntr = days[0];
    s.nrDiasEntrFil = days[1];
    s.nrDiasEntrPd = days[2];
    s.nrDiasEntrPdFil = days[3];
    QCOMPARE(stockDateWindow(s, processDate).contains(entryDate), inside);
}

void TestDateWindow::bounds()
{
    StockDateSettings s;
    s.idLancDtMen = "S";
    s.nrDiasEntr = 3;
    s.idLancDtMai = "N";
    s.idLancDtMenFil = "N";
    s.idLancDtMaiFil = "N";
    const DateWindow w = stockDateWindow(s, day(0, QTime(10, 0)));
    QCOMPARE(w.earliest.value(), day(-3));
    // A closed side leaves its end unset instead of storing the processing date there.
    QVERIFY(!w.latest);

    // The empty fil flag now opens the late side with its own 7 days, so the end is 25 December at
    // midnight.
    s.idLancDtMaiFil = "";
    s.nrDiasEntrPdFil = 7;
    QCOMPARE(stockDateWindow(s, day(0)).latest.value(), day(7));
}

// Parameters not loaded yet read as empty; a loaded row is read by name.
void TestDateWindow::fromParamEstoque()
{
    est::ClientDataSet ds(QStringLiteral("cdsParamEstoque"));
    ds.addFields(paramEstoqueFields());
    // The fields are defined but the data set is not created yet; reading the settings at this
    // point must give empty flags and not throw.
    const StockDateSettings empty = StockDateSettings::fromParamEstoque(ds);
    QVERIFY(empty.idLancDtMen.isEmpty() && empty.idLancDtMaiFil.isEmpty());

    ds.createDataSet();
    ds.append();
    ds.fieldByName("CDFILIAL").setAsString("0001");
    ds.fieldByName("IDLANCDTMEN").setAsString("N");
    ds.fieldByName("NRDIASENTR").setAsFloat(9);
    ds.fieldByName("IDLANCDTMENFIL").setAsString("S");
    ds.fieldByName("NRDIASENTRFIL").setAsFloat(2);
    ds.fieldByName("IDLANCDTMAI").setAsString("S");
    ds.fieldByName("NRDIASENTRPD").setAsFloat(1);
    ds.fieldByName("IDLANCDTMAIFIL").setAsString("N");
    ds.post();
    const StockDateSettings s = StockDateSettings::fromParamEstoque(ds);
    QCOMPARE(s.idLancDtMenFil, QStringLiteral("S"));
    QCOMPARE(s.nrDiasEntrFil, 2.0);
    QCOMPARE(s.nrDiasEntr, 9.0);
    // Before, the fil count of 2 replaces the 9, so the window starts on 16 December. After, the
    // fil flag is N and the plain count of 1 applies, so it ends on the 19th.
    const DateWindow w = stockDateWindow(s, day(0));
    QVERIFY(w.contains(day(-2)));
    QVERIFY(!w.contains(day(-3)));
    QVERIFY(w.contains(day(1)));
    QVERIFY(!w.contains(day(2)));
}

QTEST_APPLESS_MAIN(TestDateWindow)
#include "tst_date_window.moc"
