// A fresh demo database, made on any day, shows the operator a screenful of
// entries in the first filter of branch 0001: its proposed dates run from the
// first day of the processing date's month to that date or the latest entry.
#include "data/packet.h"
#include "db/demo_data.h"
#include "net/check_result.h"
#include "net/net_connection.h"
#include "support/app_server_process.h"

#include <QtTest>

using namespace est;
using est::test::AppServerProcess;

namespace {

QDateTime dateOf(const Packet &p, const char *field) {
    const int i = p.indexOf(QLatin1String(field));
    return p.rows.isEmpty() || i < 0 ? QDateTime() : p.rows.first().at(i).toDateTime();
}

} // namespace

class TstDemoDates : public QObject {
    Q_OBJECT
private slots:
    void firstFilterShowsAScreenful_data();
    void firstFilterShowsAScreenful();
};

void TstDemoDates::firstFilterShowsAScreenful_data() {
    QTest::addColumn<QDate>("setUpDay");
    QTest::addColumn<bool>("serverChooses"); // no --demo-date: the server dates them from today
    QTest::newRow("first of a month") << QDate(2027, 1, 1) << false;
    QTest::newRow("ninth") << QDate(2027, 3, 9) << false;
    QTest::newRow("tenth") << QDate(2027, 3, 10) << false;
    QTest::newRow("leap day") << QDate(2028, 2, 29) << false;
    QTest::newRow("first after a leap day") << QDate(2028, 3, 1) << false;
    QTest::newRow("last of a year") << QDate(2026, 12, 31) << false;
    QTest::newRow("today, as the server dates them") << QDate::currentDate() << true;
}

void TstDemoDates::firstFilterShowsAScreenful() {
    QFETCH(QDate, setUpDay);
    QFETCH(bool, serverChooses);
    const QDate base = demoBaseDateFor(setUpDay);
    // The data stay recent: "@0" is the set-up day or one of the days just before it.
    QVERIFY(base <= setUpDay && base.daysTo(setUpDay) < 10);

    AppServerProcess::Options o;
    o.demoDate = serverChooses ? QDate() : base;
    AppServerProcess server(o);
    QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
    TNetConnection entr, estq;
    server.attach(entr, QStringLiteral("Est11000.rdmEntrEstoque"));
    server.attach(estq, QStringLiteral("Est00000.rdmEstoque"));

    // The host takes the branch's processing date from its stock set-up.
    const QList<RemoteArg> param{RemoteArg::string("0001", true), RemoteArg::string("E", true),
                                 RemoteArg::string("10", true)};
    const QDateTime proc = dateOf(CheckResultServ(estq.call("GetParamEstoque", param), true, 0), "DTPROCESSA");
    QCOMPARE(proc.date(), base); // branch 0001 works on the data's day 0
    const QDateTime latest =
        dateOf(CheckResultServ(entr.call("GetMaxData", {RemoteArg::string("0001")}), true, 0), "DTENTRSAID");
    const QDateTime from(QDate(proc.date().year(), proc.date().month(), 1), QTime(0, 0));
    const QDateTime to = std::max(proc, latest);

    const auto r = [](const char *v) { return RemoteArg::string(QString::fromLatin1(v), true); };
    const QList<RemoteArg> filter{r("0001"), r("T"), r(""), r("T"), r(""), r("T"), r(""), r("T"),
                                  RemoteArg::date(from, true), RemoteArg::date(to, true),
                                  RemoteArg::date(QDateTime(), true), RemoteArg::date(QDateTime(), true),
                                  r("S"), r("T"), r("T"), r(""), r("T"), r(""), r(""), r(""), r("T")};
    const Packet list = CheckResultServ(entr.call("GetRomaEntrada", filter), true, 0);
    QVERIFY2(list.rows.size() >= 15, qPrintable(QStringLiteral("%1 entries from %2 to %3")
                                                    .arg(list.rows.size())
                                                    .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate))));
}

QTEST_GUILESS_MAIN(TstDemoDates)
#include "tst_demo_dates.moc"
