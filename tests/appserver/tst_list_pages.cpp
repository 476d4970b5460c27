// The entry list page by page on every engine, against a real server: the
// pages loaded into one dataset hold the rows of the whole answer in its
// order, across page boundaries and entries that share their date; a list
// above the server's limit is refused on its first page.
#include "data/client_dataset.h"
#include "data/errors.h"
#include "entry_fields.h"
#include "net/check_result.h"
#include "net/net_connection.h"
#include "server/list_pages.h"
#include "shell/fault_proxy.h"
#include "support/app_server_process.h"
#include "support/volume_generator.h"

#include <QSqlQuery>
#include <QtTest>

using namespace est;
using est::test::AppServerProcess;
using est11000::rdmEntrEstoque::RomaEntradaRequest;

namespace {

// The remote object that answers the list calls; both attach() and the hand-made connection of the
// lost-link test name it.
const QString kEntr = QStringLiteral("Est11000.rdmEntrEstoque");
constexpr int kPage = 5;
// Passed to the server as --max-list-rows, so a list of 20 entries must still load and one of 21
// must be refused.
constexpr int kLimit = 20;

// Each window of entry dates holds `entries` volume entries of branch 0001
// and nothing else; `tied` puts them all on one date and time.
struct Window {
    const char *name;
    // End of the range asked for. requestFor() reaches 70 days back from it, so windows whose ends
    // lie a year apart cannot share an entry.
    QDate last;
    int entries;
    bool tied;
};
// The order counts: the data rows carry an index into this table, and failedPageLeavesNoPartList()
// takes element 4 by position. With kPage at 5 that window has 3 * 5 - 3 = 12 entries, loaded as
// pages of 5, 5 and 2.
const Window kWindows[] = {
    {"empty", QDate(2034, 1, 1), 0, false},
    {"one row", QDate(2035, 1, 1), 1, false},
    {"exactly one page", QDate(2031, 1, 1), kPage, false},
    {"one page and one row", QDate(2032, 1, 1), kPage + 1, false},
    {"pages of entries on one date", QDate(2033, 1, 1), 3 * kPage - 3, true},
    {"at the limit", QDate(2036, 1, 1), kLimit, false},
};
// Kept out of kWindows because pagesHoldTheWholeList() expects each window there to load;
// serverFor() fills this one separately.
const Window kOverLimit{"over the limit", QDate(2037, 1, 1), kLimit + 1, false};

// Both ends of the range are midnights. fillWindow() moves tied entries to 10:30 on the day before
// the last one, which stays inside it.
RomaEntradaRequest requestFor(const Window &w) {
    RomaEntradaRequest r;
    r.cdFilial = QStringLiteral("0001");
    r.idOrigDest = QStringLiteral("T");
    r.todasFiliais = r.todasInscricoes = r.todasSeries = QStringLiteral("T");
    r.dtEntradaIni = QDateTime(w.last.addDays(-70), QTime(0, 0));
    r.dtEntradaFim = QDateTime(w.last, QTime(0, 0));
    r.semEmissao = QStringLiteral("S");
    r.cdAlmoxarife = r.cdLocalEstoq = QStringLiteral("T");
    r.todosDocumentos = r.todosProdutos = QStringLiteral("T");
    return r;
}

// Every row of a dataset, every field as text.
QStringList rowsOf(ClientDataSet &ds) {
    // Rows and cells keep the order of the dataset, so comparing two of these lists also compares
    // the order of the records.
    QStringList rows;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < ds.fieldCount(); ++f)
            cells << ds.valueAt(r, f).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

void fillWindow(QSqlDatabase &db, const Window &w) {
    if (w.entries == 0)
        return;
    VolumeSpec spec;
    spec.entries = w.entries;
    spec.itemsPerEntry = 1;
    spec.installmentsPerEntry = 0;
    spec.lastDate = w.last;
    // The year as seed gives each window its own data and the same data on every run.
    spec.seed = quint32(w.last.year());
    const VolumeResult made = generateVolume(db, spec);
    if (w.tied) {
        QSqlQuery q(db);
        // Only the numbers the generator has just handed out are moved; entries of the other
        // windows keep their dates. With equal dates, a page boundary falls between rows that the
        // date alone cannot put in order.
        q.prepare(QStringLiteral("UPDATE LANCESTQ SET DTLANCESTQ = ? WHERE CDFILIAL = '0001' AND NRLANCESTQ BETWEEN ? AND ?"));
        q.addBindValue(QDateTime(w.last.addDays(-1), QTime(10, 30)));
        q.addBindValue(made.firstEntry);
        q.addBindValue(made.lastEntry);
        // Reaches the test through serverFor(), where the two data-driven tests turn it into a
        // failure with this message.
        if (!q.exec())
            throw Error(QStringLiteral("UPDATE: falhou"));
    }
}

} // namespace

class TstListPages : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase();
    void pagesHoldTheWholeList_data();
    void pagesHoldTheWholeList();
    void listOverTheLimitIsRefusedFirst_data();
    void listOverTheLimitIsRefusedFirst();
    void failedPageLeavesNoPartList();

private:
    AppServerProcess *serverFor(const QString &engine);
    // Owns the servers, keyed by engine. They outlive the single test row, so the windows are
    // filled once and the tests only read them.
    QHash<QString, AppServerProcess *> m_servers;
};

void TstListPages::cleanupTestCase() {
    qDeleteAll(m_servers);
    m_servers.clear();
}

// One server per engine with the limit set low, its windows filled once.
AppServerProcess *TstListPages::serverFor(const QString &engine) {
    // value() gives null for an engine not seen yet. A server that failed to start is kept as
    // well, so later rows get the same one and fail on their isRunning() check without starting
    // another.
    if (AppServerProcess *s = m_servers.value(engine))
        return s;
    AppServerProcess::Options o;
    o.engine = engine;
    o.extraArgs = {QStringLiteral("--max-list-rows"), QString::number(kLimit)};
    auto *server = new AppServerProcess(o);
    // Stored before anything else can fail, so cleanupTestCase() deletes the server even when
    // filling a window throws.
    m_servers.insert(engine, server);
    if (!server->isRunning())
        return server;
    DbSettings settings = parseDbUrl(server->database().url());
    settings.password = server->database().password();
    const QString name = QStringLiteral("fill-") + engine;
    {
        // The handle has to be gone before removeDatabase() below, since Qt warns about a
        // connection still in use; hence the inner block.
        QSqlDatabase db = openDatabase(settings, name);
        for (const Window &w : kWindows)
            fillWindow(db, w);
        fillWindow(db, kOverLimit);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return server;
}

void TstListPages::pagesHoldTheWholeList_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("window");
    for (const QString &e : test::availableEngines())
        for (int i = 0; i < int(std::size(kWindows)); ++i)
            QTest::addRow("%s: %s", qPrintable(e), kWindows[i].name) << e << i;
}

void TstListPages::pagesHoldTheWholeList() {
    QFETCH(QString, engine);
    QFETCH(int, window);
    const Window &w = kWindows[window];
    AppServerProcess *server = nullptr;
    try {
        server = serverFor(engine);
    } catch (const Error &e) {
        QFAIL(qPrintable(e.message()));
    }
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
    TNetConnection c;
    server->attach(c, kEntr);
    const RomaEntradaRequest request = requestFor(w);

    // Both datasets get the same fields in the same order, so their rows can be compared as text.
    ClientDataSet whole(QStringLiteral("cdsRomaEntrada")), paged(QStringLiteral("cdsRomaEntrada"));
    whole.addFields(est11000::romaEntradaFields());
    paged.addFields(est11000::romaEntradaFields());
    QList<QPair<qint64, qint64>> progress;
    try {
        whole.setData(CheckResultServText(est11000::rdmEntrEstoque::GetRomaEntrada(c, request), true, 0));
        est11000::LoadRomaEntrada(c, request, paged, [&](qint64 loaded, qint64 total) { progress << qMakePair(loaded, total); },
                                  kPage);
    } catch (const Error &e) {
        QFAIL(qPrintable(e.message()));
    }
    // Checked against the table first: two lists that both missed the same rows would still equal
    // each other.
    QCOMPARE(whole.recordCount(), w.entries);
    QCOMPARE(rowsOf(paged), rowsOf(whole));
    // Progress after every page that more follow; a list that ends on a page
    // boundary needs no empty page after it.
    QList<QPair<qint64, qint64>> expected;
    // For 12 entries this gives (5, 12) and (10, 12), with no report for the last 2 rows. For 5
    // entries it gives nothing, and for 20 it stops at (15, 20).
    for (int loaded = kPage; loaded < w.entries; loaded += kPage)
        expected << qMakePair(qint64(loaded), qint64(w.entries));
    QCOMPARE(progress, expected);
    // After loading, the cursor stands on the first record, or at -1 when there is none, and the
    // loaded rows do not count as changes.
    QCOMPARE(paged.recNo(), w.entries ? 0 : -1);
    QCOMPARE(paged.changeCount(), 0);
}

void TstListPages::listOverTheLimitIsRefusedFirst_data() {
    test::addEngineRows();
}

void TstListPages::listOverTheLimitIsRefusedFirst() {
    QFETCH(QString, engine);
    AppServerProcess *server = nullptr;
    try {
        server = serverFor(engine);
    } catch (const Error &e) {
        QFAIL(qPrintable(e.message()));
    }
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
    TNetConnection c;
    server->attach(c, kEntr);
    ClientDataSet paged(QStringLiteral("cdsRomaEntrada"));
    paged.addFields(est11000::romaEntradaFields());
    int pages = 0;
    try {
        est11000::LoadRomaEntrada(c, requestFor(kOverLimit), paged, [&](qint64, qint64) { ++pages; }, kPage);
        QFAIL("a list over the limit was loaded");
    } catch (const TransportError &e) {
        // A broken link is not the refusal under test, so it is told apart from the server's own
        // error and fails here.
        QFAIL(qPrintable(e.message()));
    } catch (const Error &e) {
        // The message must name the full count, 21, beside the limit of 20.
        QVERIFY2(e.message().contains(QStringLiteral("%1 lançamentos, acima do máximo de %2").arg(kLimit + 1).arg(kLimit)),
                 qPrintable(e.message()));
    }
    // The refusal came before any progress report, left the new dataset closed and did not cost
    // the connection.
    QCOMPARE(pages, 0);
    QVERIFY(!paged.active());
    QVERIFY(c.connected());
}

// A link lost after the first page: the call fails, and the dataset holds
// neither the earlier list nor the part of the new one already loaded.
void TstListPages::failedPageLeavesNoPartList() {
    AppServerProcess *server = serverFor(QStringLiteral("sqlite"));
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
    test::FaultProxy proxy(server->port());
    QVERIFY(proxy.isListening());
    TNetConnection c;
    // Set up by hand instead of through attach(), because the port must be the proxy's and not the
    // server's.
    c.setServerName(kEntr);
    c.setHost(QStringLiteral("127.0.0.1"));
    c.setPort(proxy.port());
    ClientDataSet paged(QStringLiteral("cdsRomaEntrada"));
    paged.addFields(est11000::romaEntradaFields());
    const Window &window = kWindows[4]; // three pages
    // Guards the index above: with more than two pages, the page after the first is not yet the
    // last one.
    QVERIFY(window.entries > 2 * kPage);
    int pages = 0;
    try {
        c.open();
        // This first load goes through undisturbed and leaves 12 rows in the dataset, which the
        // failing load must then clear.
        est11000::LoadRomaEntrada(c, requestFor(window), paged, {}, kPage);
        QCOMPARE(paged.recordCount(), window.entries);
        proxy.aimAt(QStringLiteral("GetRomaEntradaPagina"));
        est11000::LoadRomaEntrada(c, requestFor(window), paged, [&](qint64 loaded, qint64) {
            // The fault is armed from the first page's report, when that page has already arrived,
            // so the loss hits a later page request.
            if (++pages == 1) {
                QCOMPARE(loaded, qint64(kPage));
                proxy.failNext(8, test::FaultProxy::Fault::Drop);
            }
        }, kPage);
        QFAIL("the list loaded through a lost link");
    } catch (const Error &e) {
        // Exactly one report proves that the first page was loaded and the second never was.
        QVERIFY2(pages == 1, qPrintable(e.message()));
    }
    // The dataset stays open from the earlier load, but without rows.
    QVERIFY(paged.active());
    QCOMPARE(paged.recordCount(), 0);
}

QTEST_GUILESS_MAIN(TstListPages)
#include "tst_list_pages.moc"
