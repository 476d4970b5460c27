// The suite's business library against a real application server over the
// demo data, on every engine the test script started: the inventory check,
// lot control, the stock place of an item row (with scripted pick lists),
// the product check and the product search's query.
#include "data/client_dataset.h"
#include "db/connection.h"
#include "db/dialect_query.h"
#include "net/net_connection.h"
#include "suite/business_lib_calls.h"
#include "suite/business_library.h"
#include "suite/exist_param.h"
#include "suite/host_state.h"
#include "suite/scripted_dialogs.h"
#include "suite/search_dialogs.h"
#include "support/app_server_process.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <map>
#include <memory>

using namespace est;
using est::test::AppServerProcess;

namespace {

// One engine's server, the stock connection and the host's database
// connection on the same database.
struct Session {
    // Not owned: the process comes from AppServerProcess::shared, so the session must not delete
    // it.
    AppServerProcess *server = nullptr;
    TNetConnection netEstoque;
    QString connection;
    // Why the session could not be set up. It is kept here instead of thrown, so that every test
    // of the engine can report it.
    QString error;
};

// One session per engine, made on first use and shared by all tests, because starting a server and
// connecting is slow to repeat. closeSessions empties it.
std::map<QString, std::unique_ptr<Session>> sessions;

// Returns the engine's session and builds it the first time. The slot is filled before anything
// can fail, so a server that did not start is not tried again: later calls get the same session
// with its error still set. The caller has to look at error before using the rest.
Session *session(const QString &engine) {
    auto &slot = sessions[engine];
    if (slot)
        return slot.get();
    slot = std::make_unique<Session>();
    Session &s = *slot;
    s.server = AppServerProcess::shared(engine);
    // Leaves with connection still unset, which tells closeSessions that there is no database to
    // close for this engine.
    if (!s.server->isRunning()) {
        s.error = s.server->errorString();
        return &s;
    }
    try {
        s.server->attach(s.netEstoque, QStringLiteral("Est00000.rdmEstoque"));
        // The tests reach the same database in two ways: through the application server and
        // directly. The settings come from the server's own URL, and the password is filled in
        // separately.
        DbSettings settings = parseDbUrl(s.server->database().url());
        settings.password = s.server->database().password();
        // The name is stored before the database is opened, so closeSessions also clears up after
        // an open that failed.
        s.connection = QStringLiteral("business-") + engine;
        openDatabase(settings, s.connection);
    } catch (const Error &e) {
        s.error = e.message();
    }
    return &s;
}

// Database connections must close while the drivers are still loaded.
void closeSessions() {
    // The names are copied out first because clearing the map destroys the sessions that hold
    // them.
    QStringList names;
    for (auto &[engine, s] : sessions)
        if (!s->connection.isEmpty())
            names << s->connection;
    sessions.clear();
    for (const QString &n : names) {
        // The false stops Qt from opening the connection just to fetch it. The handle is a
        // temporary that is gone by the next line, as removeDatabase warns when a connection is
        // still in use.
        QSqlDatabase::database(n, false).close();
        QSqlDatabase::removeDatabase(n);
    }
}

// What a test sees of the host: its state on the engine's database, and
// dialogs and pick lists that record what was shown.
struct Scene {
    // The dialogs, their scope and the pick lists already exist when this body runs. The reset
    // comes first so that nothing set by an earlier test is left beside the new connection name.
    explicit Scene(const Session &s) {
        resetHostState();
        hostState().databaseConnection = s.connection;
    }
    // Runs before the members are destroyed, so the host state is clean again by the time the
    // scope restores the previous dialogs.
    ~Scene() { resetHostState(); }
    ScriptedDialogs dialogs;
    // Must stay below dialogs, which it refers to: members are built in this order and destroyed
    // in reverse.
    DialogsScope scope{dialogs};
    ScriptedPickDialogs picks;
};

// Belongs directly in a test function, once: it declares the variables engine and var, and
// QVERIFY2 returns from the enclosing function when the session carries an error. The test's data
// needs a column named engine.
#define SESSION(var)                                                                                         \
    QFETCH(QString, engine);                                                                                 \
    Session *var = session(engine);                                                                          \
    QVERIFY2(var->error.isEmpty(), qPrintable(var->error))

// Rows named "engine:case" for every engine; addCase adds the case's columns.
template <typename AddCases> void engineRows(AddCases addCases) {
    // Calls addCases once per engine with a function that opens a row and streams in the engine's
    // name. That is why each data function adds the column engine first and the cases supply the
    // remaining columns in order.
    for (const QString &engine : est::test::availableEngines())
        addCases([&](const char *name) -> QTestData & {
            return QTest::addRow("%s:%s", qPrintable(engine), name) << engine;
        });
}

// Midnight at the start of the day.
QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// The screen's flag sets: the whole place, and the lot of a row that holds
// the entry's warehouse and location.
const StockDetailFlags kWholePlace{false, true, true, true, false, true, true, false, false, false};
// Differs from kWholePlace in one position: index 2, counted from 0, is true there and false here.
const StockDetailFlags kLotOnly{false, true, false, true, false, true, true, false, false, false};

// An item dataset with one row being inserted for the product.
void newItem(ClientDataSet &items, const QString &arvProd, const QString &prodMovi, const QString &almox = {},
             const QString &local = {}) {
    using K = FieldKind;
    // Codes are text throughout, so leading zeros as in 000101 survive.
    items.addFields({{QStringLiteral("CDARVPROD"), K::String, 20},
                     {QStringLiteral("NMPRODUTO"), K::String, 50},
                     {QStringLiteral("CDPRODMOVI"), K::String, 10},
                     {QStringLiteral("CDALMOXARIFE"), K::String, 6},
                     {QStringLiteral("CDLOCALESTOQ"), K::String, 6},
                     {QStringLiteral("NRLOTEESTQ"), K::String, 20},
                     {QStringLiteral("NRSUBLOTE"), K::String, 4}});
    items.createDataSet();
    // The row is left in Insert on purpose, because the tests check whether the call leaves, posts
    // or cancels it.
    items.append();
    items.fieldByName(QStringLiteral("CDARVPROD")).setAsString(arvProd);
    items.fieldByName(QStringLiteral("CDPRODMOVI")).setAsString(prodMovi);
    // Set only when given, so that a field without a value stays untouched, as in a row the
    // operator has just begun.
    if (!almox.isEmpty())
        items.fieldByName(QStringLiteral("CDALMOXARIFE")).setAsString(almox);
    if (!local.isEmpty())
        items.fieldByName(QStringLiteral("CDLOCALESTOQ")).setAsString(local);
}

// The four parts of a stock place in fixed order: warehouse, location, lot and sublot. The
// expected lists in the data follow it.
QStringList place(const ClientDataSet &items) {
    QStringList out;
    for (const char *f : {"CDALMOXARIFE", "CDLOCALESTOQ", "NRLOTEESTQ", "NRSUBLOTE"})
        out << items.fieldByName(QString::fromLatin1(f)).asString();
    return out;
}

// "FIELD=VALUE" picks that row; "cancel" cancels the list.
void script(ScriptedPickDialogs &picks, const QStringList &answers) {
    // The answers are used in the order the lists open. "NRLOTEESTQ=L261106" is cut at the first
    // equals sign into the field NRLOTEESTQ and the value L261106.
    for (const QString &a : answers) {
        if (a == QLatin1String("cancel"))
            picks.cancel();
        else
            picks.pickWhere(a.section(QLatin1Char('='), 0, 0), a.section(QLatin1Char('='), 1));
    }
}

// "Title:rows" of every pick list shown.
QStringList offered(const ScriptedPickDialogs &picks) {
    // A warehouse list with two rows reads "Almoxarifado:2", so one comparison covers which lists
    // opened, in what order and how long they were.
    QStringList out;
    for (const ScriptedPickDialogs::Shown &s : picks.shown())
        out << QStringLiteral("%1:%2").arg(s.title).arg(s.rows);
    return out;
}

// Gives the field's values as text in the packet's own order, so the comparisons check the sorting
// too.
QStringList column(const Packet &p, const QString &field) {
    QStringList out;
    const int i = p.indexOf(field);
    for (const Row &r : p.rows)
        out << r.value(i).toString();
    return out;
}

// Runs one statement for preparing or clearing data. A failure ends the whole test program through
// qFatal, since the checks after it would mean nothing. Values are bound by position, one for each
// question mark.
void exec(QSqlDatabase db, const QString &sql, const QVariantList &binds = {}) {
    QSqlQuery q(db);
    if (!q.prepare(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

} // namespace

class TestBusinessLibrary : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once after the last test, while the application object still exists.
    void cleanupTestCase() { closeSessions(); }

    void inventoryCheck_data();
    void inventoryCheck();
    void lotControl_data();
    void lotControl();
    void stockDetail_data();
    void stockDetail();
    void stockDetailRefused_data();
    void stockDetailRefused();
    void stockDetailOptions_data();
    void stockDetailOptions();
    // These tests have a single scenario, so their rows need no column besides the engine.
    void placesForExits_data() { est::test::addEngineRows(); }
    void placesForExits();
    void productCheck_data();
    void productCheck();
    void productSearch_data();
    void productSearch();
    void existParam_data();
    void existParam();
    void existParamOfDialect_data() { est::test::addEngineRows(); }
    void existParamOfDialect();
};

void TestBusinessLibrary::inventoryCheck_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<bool>("refused");
    // Branch 0002 has inventory 0000000001 pending since 29/11/2026; the one of 0001 is finished.
    engineRows([](auto row) {
        row("pending, later day") << "0002" << day(2026, 12, 18) << true;
        // The time of day plays no part: 23:59 on the 29th is refused as that day, while the 28th
        // below is still let through.
        row("pending, its own day") << "0002" << QDateTime(QDate(2026, 11, 29), QTime(23, 59)) << true;
        // With no date there is nothing to compare, and a pending inventory then refuses.
        row("pending, no date") << "0002" << QDateTime() << true;
        row("not yet started") << "0002" << day(2026, 11, 28) << false;
        row("finished inventory") << "0001" << day(2026, 12, 18) << false;
        row("no inventory") << "0003" << day(2026, 12, 18) << false;
    });
}

void TestBusinessLibrary::inventoryCheck() {
    SESSION(s);
    QFETCH(QString, branch);
    QFETCH(QDateTime, date);
    QFETCH(bool, refused);
    Scene scene(*s);
    bool aborted = false;
    try {
        // A refusal arrives in two parts, an error shown to the operator and then an Abort. Both
        // are checked, because an Abort alone would stop the screen without telling why.
        ValidaInventario(s->netEstoque, branch, date);
    } catch (const Abort &) {
        aborted = true;
    }
    QCOMPARE(aborted, refused);
    const QStringList errors = scene.dialogs.texts(DialogKind::Error);
    // The text must name the branch and the start of the inventory in day/month/year form, so the
    // operator can tell which count is in the way.
    if (refused) {
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("inventário pendente")) &&
                     errors.first().contains(QLatin1String("0002")) &&
                     errors.first().contains(QLatin1String("29/11/2026")),
                 qPrintable(errors.first()));
    } else {
        QCOMPARE(errors, QStringList());
    }
}

void TestBusinessLibrary::lotControl_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<bool>("byLot");
    engineRows([](auto row) {
        row("lots") << "0001" << true;
        row("stock without lots") << "0002" << false;
        row("no stock") << "0003" << false;
        // A branch that does not exist answers false, just like one without stock, and raises
        // nothing.
        row("unknown branch") << "9999" << false;
    });
}

void TestBusinessLibrary::lotControl() {
    SESSION(s);
    QFETCH(QString, branch);
    QFETCH(bool, byLot);
    QCOMPARE(Utiliza_ControleLote(s->netEstoque, branch), byLot);
}

void TestBusinessLibrary::stockDetail_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("product"); // CDPRODMOVI
    QTest::addColumn<bool>("wholePlace"); // else the lot only, from the given place
    QTest::addColumn<QString>("almox");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QStringList>("picks");
    // The lists expected to open, in the form made by the function offered. A choice with a single
    // candidate opens none.
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QStringList>("expected");
    // 0001 uses warehouses, locations and lots; warehouse 000003 and location
    // 000202 are closed to DEMO. 0002 keeps stock without any of them; 0003 keeps none.
    engineRows([](auto row) {
        // Two warehouses are listed because 000003 is closed. In 000002 location 000202 is closed
        // as well, which leaves 000201 to be taken without a question. The sublot 0001 comes with
        // the chosen lot.
        row("warehouse and lot asked, single location taken")
            << "0001"
            << "1011" << true << ""
            << "" << QStringList{"CDALMOXARIFE=000002", "NRLOTEESTQ=L261106"}
            << QStringList{"Almoxarifado:2", "Lote:4"} << QStringList{"000002", "000201", "L261106", "0001"};
        // Warehouse 000001 has three locations to choose from, so here all three lists open, each
        // depending on the choice before it.
        row("every choice asked") << "0001"
                                  << "1011" << true << ""
                                  << ""
                                  << QStringList{"CDALMOXARIFE=000001", "CDLOCALESTOQ=000103",
                                                 "NRLOTEESTQ=L261107"}
                                  << QStringList{"Almoxarifado:2", "Localização:3", "Lote:4"}
                                  << QStringList{"000001", "000103", "L261107", "0001"};
        // The place is found but there is no lot of product 1013 there. Lot and sublot get a
        // single blank, and no empty list is shown.
        row("no lot at the place") << "0001"
                                   << "1013" << true << ""
                                   << "" << QStringList{"CDALMOXARIFE=000002"}
                                   << QStringList{"Almoxarifado:2"}
                                   << QStringList{"000002", "000201", " ", " "};
        // The place is already in the row, and at 000001/000101 there is one lot of the product,
        // so nothing is asked.
        row("lot only, the one lot taken") << "0001"
                                           << "1011" << false << "000001"
                                           << "000101" << QStringList() << QStringList()
                                           << QStringList{"000001", "000101", "L261104", "0001"};
        // The same call with three lots at the place has to ask.
        row("lot only, asked") << "0001"
                               << "1012" << false << "000002"
                               << "000201" << QStringList{"NRLOTEESTQ=L261110"} << QStringList{"Lote:3"}
                               << QStringList{"000002", "000201", "L261110", "0001"};
        // The branch uses neither places nor lots, so all four fields are filled with a single
        // blank without any question.
        row("branch without places or lots")
            << "0002"
            << "1011" << true << ""
            << "" << QStringList() << QStringList() << QStringList{" ", " ", " ", " "};
        row("branch keeping no stock")
            << "0003"
            << "1011" << true << ""
            << "" << QStringList() << QStringList() << QStringList{" ", " ", " ", " "};
    });
}

void TestBusinessLibrary::stockDetail() {
    SESSION(s);
    QFETCH(QString, branch);
    QFETCH(QString, product);
    QFETCH(bool, wholePlace);
    QFETCH(QString, almox);
    QFETCH(QString, local);
    QFETCH(QStringList, picks);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, expected);
    Scene scene(*s);
    script(scene.picks, picks);
    ClientDataSet items(QStringLiteral("cdsItensEst"));
    // The code shown to the operator is made to differ from the internal one: CODE1011 against
    // 1011. The lookup can therefore succeed only through CDPRODMOVI, and the subtitle check below
    // proves that the lists show CDARVPROD.
    newItem(items, QStringLiteral("CODE") + product, product, almox, local);

    DescEstoqProdCli(s->netEstoque, s->netEstoque, branch, items, wholePlace ? kWholePlace : kLotOnly, {}, {},
                     {});

    QVERIFY2(scene.picks.failures().isEmpty(), qPrintable(scene.picks.failures().join(QLatin1Char('\n'))));
    // Nothing may be left in the queue: an unused pick means that a list expected by the case did
    // not open.
    QCOMPARE(scene.picks.pendingAnswers(), 0);
    // The leading colons reach the function, which the fetched variable of the same name hides.
    QCOMPARE(::offered(scene.picks), offered);
    for (const ScriptedPickDialogs::Shown &shown : scene.picks.shown())
        QVERIFY2(shown.subtitle.contains(QStringLiteral("CODE") + product), qPrintable(shown.subtitle));
    QCOMPARE(place(items), expected);
    QCOMPARE(items.state(), DataSetState::Insert); // completed, not dealt with: the screen posts it
    QCOMPARE(scene.dialogs.texts(), QStringList());
}

void TestBusinessLibrary::stockDetailRefused_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<bool>("keepRow");
    engineRows([](auto row) {
        // The three cases cancel at the first list, at the lot after one pick, and at the lot
        // after two picks. The later the refusal, the more chosen values there are to undo.
        row("warehouse refused") << QStringList{"cancel"} << true;
        row("lot refused after a warehouse") << QStringList{"CDALMOXARIFE=000002", "cancel"} << true;
        row("refused, row cancelled")
            << QStringList{"CDALMOXARIFE=000001", "CDLOCALESTOQ=000102", "cancel"} << false;
    });
}

void TestBusinessLibrary::stockDetailRefused() {
    SESSION(s);
    QFETCH(QStringList, picks);
    QFETCH(bool, keepRow);
    Scene scene(*s);
    script(scene.picks, picks);
    ClientDataSet items(QStringLiteral("cdsItensEst"));
    newItem(items, QStringLiteral("010101"), QStringLiteral("1011"));
    // A value already in the row before the call, to show that a refusal brings the old contents
    // back and does not just blank the fields.
    items.fieldByName(QStringLiteral("NRLOTEESTQ")).setAsString(QStringLiteral("TYPED"));
    // A copy of the shared flag set, so changing one flag here does not affect other tests.
    StockDetailFlags flags = kWholePlace;
    flags[sdKeepRowOnCancel] = keepRow;

    bool aborted = false;
    try {
        DescEstoqProdCli(s->netEstoque, s->netEstoque, QStringLiteral("0001"), items, flags, {}, {}, {});
    } catch (const Abort &) {
        aborted = true;
    }
    QVERIFY2(scene.picks.failures().isEmpty(), qPrintable(scene.picks.failures().join(QLatin1Char('\n'))));
    QCOMPARE(scene.picks.pendingAnswers(), 0);
    // The flag decides how a refusal ends. When the row is kept, Abort tells the screen to stop;
    // when it is not, the row is cancelled and the call returns normally.
    QCOMPARE(aborted, keepRow);
    if (keepRow) {
        // Still being inserted, holding what it held before: nothing chosen stays.
        QCOMPARE(items.state(), DataSetState::Insert);
        QCOMPARE(place(items), (QStringList{"", "", "TYPED", ""}));
    } else {
        // Cancelling the insert leaves the dataset browsing with no rows, as the inserted one was
        // the only one.
        QCOMPARE(items.state(), DataSetState::Browse);
        QCOMPARE(items.recordCount(), 0);
    }
    QCOMPARE(scene.dialogs.texts(), QStringList());
}

void TestBusinessLibrary::stockDetailOptions_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("flags"); // T/F by position
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("almox");
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("posted");
    const QStringList none;
    engineRows([&](auto row) {
        // The flags spell out kWholePlace. The place comes ready in the texts, so no list opens,
        // and the lot LX is taken as given although it is not among the lots offered elsewhere.
        row("texts taken") << "0001"
                           << "FTTTFTTFFF" << QStringList{"000002", "000201", "LX", "01", ""} << "1011"
                           << "" << none << QStringList{"000002", "000201", "LX", "01"} << "" << false;
        // Index 3 is F here, unlike in kWholePlace. Where several places fit, the first of each
        // list is taken in silence: warehouse 000001, location 000101, lot L261104.
        row("first taken without asking")
            << "0001"
            << "FTTFFTTFFF" << none << "1011"
            << "" << none << QStringList{"000001", "000101", "L261104", "0001"} << "" << false;
        // Index 4 is T. The warehouse 000002 already in the row is kept, its single open location
        // follows without a question, and the lot is the one thing asked.
        row("filled warehouse kept") << "0001"
                                     << "FTTTTTTFFF" << none << "1011"
                                     << "000002" << QStringList{"NRLOTEESTQ=L261107"}
                                     << QStringList{"000002", "000201", "L261107", "0001"} << "" << false;
        // Index 0 and index 8 are T. Product 3013 has no stock anywhere, so there is no warehouse
        // to take it from. The call shows an error and aborts, and the row remains in Insert with
        // its place unfilled.
        row("exit without stock refused")
            << "0001"
            << "TTTTFTTFTF" << none << "3013"
            << "" << none << QStringList{"", "", "", ""} << "Não há almoxarifado" << false;
        // Index 7 is T, so the call posts the row itself once it is complete. The dataset is then
        // in Browse, with the row counted.
        row("posted when completed") << "0002"
                                     << "FTTTFTTTFF" << none << "1011"
                                     << "" << none << QStringList{" ", " ", " ", " "} << "" << true;
    });
}

void TestBusinessLibrary::stockDetailOptions() {
    SESSION(s);
    QFETCH(QString, branch);
    QFETCH(QString, flags);
    QFETCH(QStringList, texts);
    QFETCH(QString, product);
    QFETCH(QString, almox);
    QFETCH(QStringList, picks);
    QFETCH(QStringList, expected);
    QFETCH(QString, refusal);
    QFETCH(bool, posted);
    Scene scene(*s);
    script(scene.picks, picks);
    ClientDataSet items(QStringLiteral("cdsItensEst"));
    newItem(items, product, product, almox);
    StockDetailFlags f{};
    // Character i of the string sets flag i, so the string needs at least as many characters as
    // there are flags, which is ten.
    for (int i = 0; i < int(f.size()); ++i)
        f[size_t(i)] = flags.at(i) == QLatin1Char('T');
    StockDetailTexts t;
    // Texts that the case does not give keep their default. A case must not list more than the
    // array holds.
    for (int i = 0; i < texts.size(); ++i)
        t[size_t(i)] = texts.at(i);

    bool aborted = false;
    try {
        DescEstoqProdCli(s->netEstoque, s->netEstoque, branch, items, f, t, {}, {});
    } catch (const Abort &) {
        aborted = true;
    }
    QVERIFY2(scene.picks.failures().isEmpty(), qPrintable(scene.picks.failures().join(QLatin1Char('\n'))));
    QCOMPARE(scene.picks.pendingAnswers(), 0);
    QCOMPARE(aborted, !refusal.isEmpty());
    const QStringList errors = scene.dialogs.texts(DialogKind::Error);
    QCOMPARE(errors.size(), refusal.isEmpty() ? 0 : 1);
    if (!refusal.isEmpty())
        QVERIFY2(errors.first().contains(refusal), qPrintable(errors.first()));
    // Without posting the row is still in Insert, which goes for the refused case too: an abort
    // does not cancel it.
    QCOMPARE(items.state(), posted ? DataSetState::Browse : DataSetState::Insert);
    // The row counts as one whether it has been posted or is still being inserted.
    QCOMPARE(items.recordCount(), 1);
    QCOMPARE(place(items), expected);
}

void TestBusinessLibrary::placesForExits() {
    SESSION(s);
    QSqlDatabase db = QSqlDatabase::database(s->connection);
    // A spent lot of 1012 where it has no other (removed again at the end).
    exec(db,
         QStringLiteral(
             "INSERT INTO POSESTOQUE (CDFILIAL, CDPRODUTO, CDALMOXARIFE, CDLOCALESTOQ, NRLOTEESTQ,"
             " NRSUBLOTE, QTESTOQUE, DTULTMOVI) VALUES ('0001', '1012', '000001', '000102', 'L261199',"
             " '0001', 0, ?)"),
         {day(2026, 11, 20)});
    // Runs on every way out of the function, including the return inside a failing QCOMPARE. The
    // database is shared by the whole program, so a leftover row would change the lists that other
    // tests count.
    auto removeRow = qScopeGuard([&] {
        exec(db, QStringLiteral("DELETE FROM POSESTOQUE WHERE CDFILIAL = '0001' AND NRLOTEESTQ = 'L261199'"));
    });
    const QString b = QStringLiteral("0001"), op = QStringLiteral("DEMO");
    using namespace business;
    // A null date stands for no limit on when a lot last moved.
    const QDateTime none;
    // The last argument tells an entry from an exit. An entry may go to any of the three
    // locations, also to 000102, where the only lot of the product has a quantity of 0.
    QCOMPARE(column(productLocations(s->netEstoque, b, op, "000001", "1012", false), "CDLOCALESTOQ"),
             (QStringList{"000101", "000102", "000103"}));
    // For an exit 000102 drops out, since there is nothing left in it to take.
    QCOMPARE(column(productLocations(s->netEstoque, b, op, "000001", "1012", true), "CDLOCALESTOQ"),
             (QStringList{"000101", "000103"}));
    QCOMPARE(
        column(productLots(s->netEstoque, b, "1012", "000001", "000102", false, none, none), "NRLOTEESTQ"),
        QStringList{"L261199"});
    // The same place and product as above, but for an exit: the spent lot is no longer offered.
    QCOMPARE(
        column(productLots(s->netEstoque, b, "1012", "000001", "000102", true, none, none), "NRLOTEESTQ"),
        QStringList());
    // Lots last moved within the days given (the demo positions moved on 01/12/2026).
    QCOMPARE(column(productLots(s->netEstoque, b, "1012", "000001", "000102", false, day(2026, 11, 1),
                                day(2026, 11, 20)),
                    "NRLOTEESTQ"),
             QStringList{"L261199"});
    // First and last day are the same and the lots of that day are still found, so both ends of
    // the range count.
    QCOMPARE(column(productLots(s->netEstoque, b, "1011", "000001", "000103", false, day(2026, 12, 1),
                                day(2026, 12, 1)),
                    "NRLOTEESTQ"),
             (QStringList{"L261103", "L261107", "L261110", "L261111"}));
    // A product without stock anywhere: every open warehouse for an entry, none for an exit.
    QCOMPARE(column(productWarehouses(s->netEstoque, b, op, "3013", false), "CDALMOXARIFE"),
             (QStringList{"000001", "000002"}));
    // The exit list is empty and raises no error here. The refusal with a message, tested in
    // stockDetailOptions, is made by DescEstoqProdCli.
    QCOMPARE(column(productWarehouses(s->netEstoque, b, op, "3013", true), "CDALMOXARIFE"), QStringList());
    // Another operator is not kept out of warehouse 000003.
    QCOMPARE(column(productWarehouses(s->netEstoque, b, "OTHER", "1011", false), "CDALMOXARIFE"),
             (QStringList{"000001", "000002", "000003"}));
}

void TestBusinessLibrary::productCheck_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("flag"); // IDBLPRCOMEST
    QTest::addColumn<QString>("cdProduto");
    QTest::addColumn<QString>("refusal"); // part of the message; empty: accepted
    engineRows([](auto row) {
        // A correct code is answered with the internal one: 010101 becomes 1011.
        row("complete and active") << "0001"
                                   << "010101"
                                   << "N"
                                   << "1011"
                                   << "";
        row("active where not inactive") << "0001"
                                         << "010203"
                                         << "N"
                                         << "1023"
                                         << "";
        // The same product passed for branch 0001 just above, so being inactive is a matter of the
        // branch and not of the product.
        row("inactive in the branch") << "0002"
                                      << "010203"
                                      << "N"
                                      << ""
                                      << "inativo para a filial 0002";
        // 0101 is a code from a higher level that gathers products such as 010101. It exists but
        // cannot be moved itself, so it gets a message other than the unknown code.
        row("a group") << "0001"
                       << "0101"
                       << "N"
                       << ""
                       << "grupo";
        row("unknown") << "0001"
                       << "999999"
                       << "N"
                       << ""
                       << "não cadastrado";
        row("keeps no stock, allowed") << "0001"
                                       << "030103"
                                       << "N"
                                       << "3013"
                                       << "";
        // The flag S demands that the product keeps stock. With N, as in the case before, 030103
        // is accepted.
        row("keeps no stock, refused") << "0002"
                                       << "030103"
                                       << "S"
                                       << ""
                                       << "não controla estoque";
    });
}

void TestBusinessLibrary::productCheck() {
    SESSION(s);
    QFETCH(QString, branch);
    QFETCH(QString, code);
    QFETCH(QString, flag);
    QFETCH(QString, cdProduto);
    QFETCH(QString, refusal);
    Scene scene(*s);
    QString answer;
    bool aborted = false;
    try {
        // The call takes no connection, so it relies on the host state that Scene has pointed at
        // this engine's database.
        answer = Validacao_Produto(branch, code, flag);
    } catch (const Abort &) {
        aborted = true;
    }
    QCOMPARE(aborted, !refusal.isEmpty());
    // On a refusal the exception leaves before the assignment, so answer still has its initial
    // value and the case expects just that.
    QCOMPARE(answer, cdProduto);
    const QStringList errors = scene.dialogs.texts(DialogKind::Error);
    if (refusal.isEmpty()) {
        QCOMPARE(errors, QStringList());
    } else {
        QCOMPARE(errors.size(), 1);
        // The message has to give the reason and repeat the code typed, so that the operator can
        // see which entry was refused.
        QVERIFY2(errors.first().contains(refusal) && errors.first().contains(code),
                 qPrintable(errors.first()));
    }
}

void TestBusinessLibrary::productSearch_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("byBranch");
    QTest::addColumn<QVariant>("level"); // a value the query held before; invalid: none
    QTest::addColumn<QStringList>("codes");
    // The twelve complete products of the demo data in code order, which is the order the query
    // returns them in.
    const QStringList all{"010101", "010102", "010103", "010201", "010202", "010203",
                          "020101", "020102", "020201", "030101", "030102", "030103"};
    // Works on a copy of the full list, so each case states just what should be missing.
    auto without = [&](QStringList codes) {
        QStringList l = all;
        for (const QString &c : codes)
            l.removeAll(c);
        return l;
    };
    engineRows([&](auto row) {
        row("every complete product") << "0001"
                                      << "N" << true << QVariant() << all;
        // Product 010203 is inactive in branch 0002, which leaves eleven codes.
        row("inactive in the branch left out") << "0002"
                                               << "N" << true << QVariant() << without({"010203"});
        // S also drops 030103, which keeps no stock, so ten remain.
        row("and those without stock") << "0002"
                                       << "S" << true << QVariant() << without({"010203", "030103"});
        // Without the branch, 010203 comes back because being inactive is recorded per branch.
        // 030103 stays out, as that depends on the flag.
        row("not by branch") << "0002"
                             << "S" << false << QVariant() << without({"030103"});
        // A level set before the call is respected: 2 lists the four-digit groups in place of the
        // six-digit products.
        row("the level the query held")
            << "0001"
            << "N" << true << QVariant(2) << QStringList{"0101", "0102", "0201", "0202", "0301"};
    });
}

void TestBusinessLibrary::productSearch() {
    SESSION(s);
    QFETCH(QString, branch);
    QFETCH(QString, flag);
    QFETCH(bool, byBranch);
    QFETCH(QVariant, level);
    QFETCH(QStringList, codes);
    Scene scene(*s);
    // The search list as the screen stores it.
    DialectQuery q(HostDatabase(),
                   QStringLiteral("SELECT CDPRODUTO, NMPRODUTO, CDNVPRODUTO, SGUNIDADE, CDPRODESTO, "
                                  "CDARVPROD\nFROM PRODUTO\nWHERE CDNVPRODUTO = :P_CDNVPRODUTO\n"
                                  "ORDER BY CDARVPROD"));
    // When the case has no level the parameter is left unset, and the search has to supply the
    // level of complete products itself.
    if (level.isValid())
        q.setParam(QStringLiteral("P_CDNVPRODUTO"), level);
    // Changes q in place and returns the title for the search window.
    const QString title = SQL_Pesquisa_Produto(branch, flag, q, byBranch);

    // The branch parameter may exist only when the search goes by branch, since a screen that
    // binds it asks ExistParam first.
    QCOMPARE(ExistParam(q, QStringLiteral("P_CDFILIAL")), byBranch);
    QCOMPARE(title.contains(branch), byBranch);
    QCOMPARE(title.contains(QLatin1String("estoque")), flag == QLatin1String("S"));
    // The query is prepared but left closed, so the caller decides when it runs.
    QVERIFY(!q.isOpen());
    q.open();
    QStringList listed;
    for (q.first(); !q.eof(); q.next())
        listed << q.asString(QStringLiteral("CDARVPROD"));
    QCOMPARE(listed, codes);
    // The added conditions must not add or reorder columns, because the search list is laid out
    // for these six.
    QCOMPARE(q.fieldNames(),
             (QStringList{"CDPRODUTO", "NMPRODUTO", "CDNVPRODUTO", "SGUNIDADE", "CDPRODESTO", "CDARVPROD"}));
}

void TestBusinessLibrary::existParam_data() {
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    // The whole name has to match, without regard to case. The two prefix rows below try both
    // directions, a stored name longer than the one asked for and the reverse, so a plain
    // substring search would fail them.
    QTest::newRow("same case") << QStringList{"P_CDNVPRODUTO", "P_CDFILIAL"} << "P_CDFILIAL" << true;
    QTest::newRow("other case") << QStringList{"P_CDNVPRODUTO", "P_CDFILIAL"} << "p_cdfilial" << true;
    QTest::newRow("a prefix only") << QStringList{"P_CDFILIALX"} << "P_CDFILIAL" << false;
    QTest::newRow("longer name") << QStringList{"P_CDFILIAL"} << "P_CDFILIALX" << false;
    QTest::newRow("empty list") << QStringList() << "P_CDFILIAL" << false;
}

void TestBusinessLibrary::existParam() {
    QFETCH(QStringList, params);
    QFETCH(QString, name);
    QFETCH(bool, exists);
    // The overload for a plain list of names, which needs no database.
    QCOMPARE(ExistParam(params, name), exists);
}

void TestBusinessLibrary::existParamOfDialect() {
    SESSION(s);
    const QSqlDatabase db = QSqlDatabase::database(s->connection);
    // One query with two texts, the general one and one for InterBase, each with a parameter of
    // its own. It is not opened; only its parameter list matters.
    DialectQuery q(
        db, QStringLiteral("SELECT CDFILIAL FROM FILIAL WHERE CDFILIAL = NVL(:P_DEFAULT, CDFILIAL)"), {},
        QStringLiteral("SELECT CDFILIAL FROM FILIAL, PARAM(:P_INTERBASE) P WHERE CDFILIAL = P.P"));
    const bool interBase = dialectOf(db) == Dialect::InterBase;
    // Exactly one of the two names exists on each engine: the parameters come from the text chosen
    // for the connection, not from both texts together.
    QCOMPARE(ExistParam(q, QStringLiteral("P_DEFAULT")), !interBase);
    QCOMPARE(ExistParam(q, QStringLiteral("p_interbase")), interBase);
}

QTEST_MAIN(TestBusinessLibrary)
#include "tst_business_library.moc"
