// The write rules, each on its own, over the demo data on every engine the
// test script started. A plan is built from a stored entry and changed where
// a case needs it; every case runs in a transaction that is rolled back.
#include "appserver/server_objects.h"
#include "appserver/writes/rules/rules.h"
#include "db/demo_data.h"
#include "db_engines.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace est;
using namespace est::appserver;

using Tweak = std::function<void(WritePlan &)>;
using Rule = void (*)(CallContext &, const WritePlan &, RuleAnswer &);
// Qt Test stores column values as QVariant, so both function types must be known to the meta-type
// system before addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(Tweak)
Q_DECLARE_METATYPE(Rule)

namespace {

// The demo data are dated relative to a base date, so cases count in days from it. The budget
// cases show where it lies: day(0) belongs to 12/2026 and day(-1) to 11/2026.
QDateTime day(int offset, QTime time = QTime(0, 0)) {
    return QDateTime(demoBaseDate().addDays(offset), time);
}

// The form in which the rules write dates into their rows, so expected rows can be put together
// from an offset.
QString dayText(int offset) {
    return demoBaseDate().addDays(offset).toString(QStringLiteral("dd/MM/yyyy"));
}

// The binds are positional and must follow the order of the question marks. The query comes back
// executed but not yet on a row, so the caller has to call next() first. Errors are thrown and end
// up as test failures in inTransaction.
QSqlQuery select(QSqlDatabase &db, const QString &sql, const QVariantList &binds) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw Error(q.lastError().text());
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        throw Error(q.lastError().text());
    return q;
}

// A stored entry as a confirmation of it without changes would plan it.
WritePlan storedPlan(QSqlDatabase &db, const QString &branch, const QString &number) {
    WritePlan p;
    QSqlQuery h = select(
        db,
        QStringLiteral("SELECT CDFILIMOVI, NRLANCTONF, IDORIGDESTNF, CDFORNECED, CDCLIENTE, CDFILIEMIT,"
                       " CDSERIEENTR, NRNOTAFISC, DTLANCESTQ, VRNOTAFISC, CDTIPOOPER FROM LANCESTQ"
                       " WHERE CDFILIAL = ? AND NRLANCESTQ = ?"),
        {branch, number});
    // A wrong entry in a data row should stop the case here; an empty plan would pass the rules
    // that expect no rows.
    if (!h.next())
        throw Error(QStringLiteral("no entry %1/%2").arg(branch, number));
    p.cdFilial = branch;
    p.nrLancEstq = number;
    p.cdFiliMovi = h.value(0).toString();
    p.nrLanctoNf = h.value(1).toString();
    p.idOrigDestNf = h.value(2).toString();
    // The kind of party decides which column holds its code: C takes column 4, the customer, L
    // column 5, the issuing branch, and the rest column 3, the supplier.
    const int party = p.idOrigDestNf == u"C" ? 4 : p.idOrigDestNf == u"L" ? 5 : 3;
    p.partyCode = h.value(party).toString();
    p.cdSerieEntr = h.value(6).toString();
    p.nrNotaFisc = h.value(7).toString();
    p.dtLancEstq = h.value(8).toDateTime();
    p.vrNotaFisc = h.value(9).toDouble();
    p.cdTipoOper = h.value(10).toString();
    // These are the values of a first call that has accepted nothing. `moves` stays empty, as an
    // unchanged confirmation shifts no stock, and the stock window stays unset until a case sets
    // it.
    p.idEstOnline = QStringLiteral("S");
    p.accepted = QStringLiteral("0");
    // Sorted by sequence number because the cases address items by index, such as `items[1]`, and
    // the rules answer in item order.
    QSqlQuery i =
        select(db,
               QStringLiteral("SELECT NRSEQUITEM, CDARVPROD, CDPRODUTO, CDPRODMOVI, QTLANCTOEST, VRTOTLANCTO,"
                              " CDALMOXARIFE, CDLOCALESTOQ, NRLOTEESTQ, NRSUBLOTE, CDFILIMOVI, DTLANCMOVI"
                              " FROM ITLANCESTQ WHERE CDFILIAL = ? AND NRLANCESTQ = ? ORDER BY NRSEQUITEM"),
               {branch, number});
    while (i.next()) {
        PlannedItem it;
        it.nrSequItem = i.value(0).toString();
        it.cdArvProd = i.value(1).toString();
        it.cdProduto = i.value(2).toString();
        // The order is branch, product, warehouse, location, lot and sublot. The branch is the
        // item's CDFILIMOVI, column 10, and the product is CDPRODMOVI where it is set and
        // otherwise the item's own product.
        it.position = {i.value(10).toString(), i.value(3).isNull() ? it.cdProduto : i.value(3).toString(),
                       i.value(6).toString(),  i.value(7).toString(),
                       i.value(8).toString(),  i.value(9).toString()};
        it.qtEstoque = i.value(4).toDouble();
        it.vrTotal = i.value(5).toDouble();
        it.dtLancMovi = i.value(11).toDateTime();
        p.items << it;
    }
    return p;
}

// The same entry as a deletion plans it: no items, every quantity taken back.
WritePlan deletionPlan(QSqlDatabase &db, const QString &branch, const QString &number) {
    WritePlan p = storedPlan(db, branch, number);
    p.kind = WriteKind::Delete;
    // The moves are built from the items, so this must come before the items are cleared. An item
    // of 10 units worth 75.40 becomes a move of −10 and −75.40.
    for (const PlannedItem &i : p.items)
        p.moves << PlannedMove{i.position, i.cdArvProd, -i.qtEstoque, -i.vrTotal};
    p.items.clear();
    return p;
}

// One text per row, "code|object|object2", so a whole answer can be compared in a single step,
// order included, and a failure shows it readably.
QStringList rowsOf(const RuleAnswer &a) {
    QStringList out;
    for (const ErrorRow &e : a.errors)
        out << QStringList{e.cdErro, e.cdObjeto, e.cdObjeto2}.join(u'|');
    return out;
}

// QString::number leaves out trailing zeros, so a use of exactly one hundred percent is expected
// as "100" and not "100.00".
QStringList budgetRowsOf(const RuleAnswer &a) {
    QStringList out;
    for (const BudgetRow &b : a.budget)
        out << QStringList{b.cdErro,    b.cdObjeto,  b.cdObjeto2,
                           b.cdObjeto3, b.cdObjeto4, QString::number(b.cdObjeto5)}
                   .join(u'|');
    return out;
}

// The position is taken as given, and its product is not adjusted to `product`. Sequence number
// and quantity are the same for all items made here, so these items suit rules that look at the
// product or the value.
PlannedItem newItem(const QString &arv, const QString &product, double value, const PositionKey &at) {
    PlannedItem i;
    i.nrSequItem = QStringLiteral("0001");
    i.cdArvProd = arv;
    i.cdProduto = product;
    i.position = at;
    i.qtEstoque = 1;
    i.vrTotal = value;
    return i;
}

// A new entry of the demo's branch on a day, with the given items.
Tweak asNew(int offset, QList<PlannedItem> items) {
    // Offset and items are captured by value, since the tweak runs long after the data function
    // has returned. Party and series still come from the stored entry; the document number is
    // replaced so that it does not repeat that entry's.
    return [offset, items](WritePlan &p) {
        p.isNew = true;
        p.nrLancEstq = p.nrLanctoNf = QStringLiteral("NOVOCODIGO");
        p.nrNotaFisc = QStringLiteral("000999999");
        p.dtLancEstq = day(offset, QTime(9, 0));
        p.items = items;
    };
}

// Branch 0001 keeps stock by warehouse, location and lot, so all parts of the position are filled
// in.
const PositionKey kPlace1{"0001", "1011", "000001", "000101", "L261104", "0001"};
// Branch 0002 uses none of these parts, and a part not in use is stored as a single space rather
// than as an empty text or null.
const PositionKey kPlace2{"0002", "1011", " ", " ", " ", " "};

} // namespace

// Most cases share one path: ENGINE_DB supplies the engine's database, inTransaction opens the
// transaction and a CallContext, the plan is loaded and tweaked, one rule fills a RuleAnswer, and
// its rows are compared as text. The databases can be shared between cases because nothing is
// committed.
class TstWriteRules : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once, after the last test, so the databases stay available to all
    // cases until then.
    void cleanupTestCase() { m_engines.dropAll(); }
    void refused_data();
    void refused();
    void acceptance_data();
    void acceptance();
    void rules_data();
    void rules();
    void negativeStock_data();
    void negativeStock();
    void budgets_data();
    void budgets();
    void order_data();
    void order();
    void settledInstallment_data();
    void settledInstallment();
    void demoEntries_data();
    void demoEntries();

private:
    // Runs one case in a transaction that is rolled back, after `setup`.
    template <typename F> void inTransaction(QSqlDatabase &db, const QStringList &setup, F &&run);
    test::DbEngines m_engines;
};

template <typename F> void TstWriteRules::inTransaction(QSqlDatabase &db, const QStringList &setup, F &&run) {
    QVERIFY(db.transaction());
    // Set up as soon as the transaction is open, so it runs on every way out: a failed setup
    // statement, a failed comparison inside `run`, or an exception. A change left behind would
    // alter the data of the cases that follow.
    const auto rollback = qScopeGuard([&] { db.rollback(); });
    for (const QString &sql : setup) {
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    QList<RemoteArg> args;
    // Declared after the rollback guard and therefore destroyed before it, so no cached statement
    // is still alive when the transaction is rolled back.
    StatementCache statements(db);
    // The argument list is empty because the cases hand the rules a finished plan. The method name
    // stays Confirmar for deletions too; there it is the plan's `kind` that tells them apart.
    CallContext ctx{db, args, kEntrEstoque, QStringLiteral("Confirmar"), &statements};
    try {
        run(ctx);
    } catch (const Error &e) {
        QFAIL(qPrintable(e.message()));
    }
}

void TstWriteRules::refused_data() {
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("budget");
    QTest::addColumn<bool>("refused");
    QTest::newRow("nothing") << QStringList{} << QStringList{} << false;
    QTest::newRow("numbers only") << QStringList{"NRLANCESTQ", "NRLANCTONF"} << QStringList{} << false;
    QTest::newRow("budget warnings") << QStringList{} << QStringList{"ORC3", "ORC4"} << false;
    // ORC1 and ORC2 refuse while ORC3 and ORC4 warn, and one refusal among warnings is enough.
    QTest::newRow("budget refusal") << QStringList{} << QStringList{"ORC3", "ORC2"} << true;
    // NRLANCESTQ and NRLANCTONF share the list with the errors but merely report numbers, so a
    // list that is not empty does not yet mean a refusal.
    QTest::newRow("error row") << QStringList{"NRLANCESTQ", "Local_Erro"} << QStringList{} << true;
}

void TstWriteRules::refused() {
    QFETCH(QStringList, errors);
    QFETCH(QStringList, budget);
    QFETCH(bool, refused);
    // The rows get a code and nothing else, which makes sure that refused() decides by the code
    // alone.
    RuleAnswer a;
    for (const QString &c : errors)
        a.errors.append({c, QString(), QString()});
    for (const QString &c : budget)
        a.budget.append(BudgetRow{c, {}, {}, {}, {}, 0});
    QCOMPARE(a.refused(), refused);
}

void TstWriteRules::acceptance_data() {
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<bool>("negativeStock");
    QTest::newRow("first call") << "0" << false;
    // Confirmar accepts with a plain "-1", DelLanctoEst with the codes between # signs. One
    // function reads both forms.
    QTest::newRow("confirm repeat") << "-1" << true;
    QTest::newRow("delete repeat") << "#LIB00200_3#" << true;
    // Several codes stand directly one after the other, each between its own # signs, and their
    // case does not matter.
    QTest::newRow("any case") << "#EST11000_2##lib00200_3#" << true;
    QTest::newRow("other code") << "#LIB00200_2#" << false;
    QTest::newRow("empty") << "" << false;
}

void TstWriteRules::acceptance() {
    QFETCH(QString, accepted);
    QFETCH(bool, negativeStock);
    QCOMPARE(acceptsNegativeStock(accepted), negativeStock);
}

// Entry and item rules: the rows each one answers for a stored entry, maybe
// changed by the case, over data the case may change first.
void TstWriteRules::rules_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<QString>("entry"); // "branch/number"
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<Tweak>("tweak");
    QTest::addColumn<QStringList>("rows");
    const Tweak none = [](WritePlan &) {};
    // Without a window the entry's own day is all that the closed-day rule has left to judge.
    const Tweak noWindow = [](WritePlan &p) { p.dtEvolIni = p.dtEvolFim = QDateTime(); };
    // Turns the stored entry into a new one with the same document, so its own stored row now
    // counts as another entry. `more` runs last and can overrule what is set here.
    const auto copyOf = [](auto more) {
        return Tweak([more](WritePlan &p) {
            p.isNew = true;
            p.nrLancEstq = QStringLiteral("NOVOCODIGO");
            more(p);
        });
    };
    // Items past the first chunks of values, with the inactive product last.
    const Tweak manyProducts = [](WritePlan &p) {
        // Taken as a copy before the list is cleared. With 1200 invented products ahead of it, the
        // inactive one falls in a later part of a query split into chunks, and a rule that read
        // only the first would miss it.
        const PlannedItem inactive = p.items.at(1);
        p.items.clear();
        for (int i = 0; i < 1200; ++i)
            p.items << newItem(QStringLiteral("99%1").arg(i, 4, 10, QLatin1Char('0')),
                               QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0')), 1, kPlace2);
        p.items << inactive;
    };
    for (const QString &engine : test::engineNames()) {
        // The engine goes in front of the case name, which keeps the names of different engines
        // apart and lets one case be run alone.
        const auto row = [&](const char *name, Rule rule, const char *entry, QStringList setup, Tweak tweak,
                             QStringList rows) {
            QTest::newRow(qPrintable(engine + u':' + QLatin1String(name)))
                << engine << rule << QString::fromLatin1(entry) << setup << tweak << rows;
        };
        const Rule doc = checkDocumentRegistered;
        row("document registered on another entry", doc, "0001/0000000033", {}, none,
            {"EST11000_1|000005635|0000000022"});
        row("document of a new entry", doc, "0001/0000000001", {}, copyOf([](WritePlan &) {}),
            {"EST11000_1|000004552|0000000001"});
        row("document of a customer", doc, "0001/0000000027", {}, copyOf([](WritePlan &) {}),
            {"EST11000_1|000005927|0000000027"});
        row("document of a branch", doc, "0001/0000000028", {}, copyOf([](WritePlan &) {}),
            {"EST11000_1|000006000|0000000028"});
        row("document only on itself", doc, "0001/0000000001", {}, none, {});
        // The copies that follow change one part at a time: series, party, then kind of party. A
        // document counts as registered only when all of them agree, so each of these must pass.
        row("document in another series", doc, "0001/0000000001", {},
            copyOf([](WritePlan &p) { p.cdSerieEntr = QStringLiteral("U"); }), {});
        row("document of another party", doc, "0001/0000000001", {},
            copyOf([](WritePlan &p) { p.partyCode = QStringLiteral("F00001"); }), {});
        // The kind and the code change together, because the code is looked up among the parties
        // of its kind.
        row("document of another party kind", doc, "0001/0000000001", {}, copyOf([](WritePlan &p) {
                p.idOrigDestNf = QStringLiteral("C");
                p.partyCode = QStringLiteral("F00002");
            }),
            {});
        row("no document", doc, "0001/0000000029", {}, copyOf([](WritePlan &) {}), {});

        // An NF-e is received once, whatever the branch of the entry holding it.
        const Rule key = checkAccessKeyRegistered;
        const QString nfeKey = QStringLiteral("35261145873291000160550010000123451405023118");
        // Puts the key on one stored entry through the setup statements, which run inside the
        // transaction and vanish with it.
        const auto keyOn = [&](const char *branch, const char *number) {
            return QStringList{QStringLiteral("UPDATE LANCESTQ SET NRCHAVENFE = '%1' WHERE CDFILIAL = '%2'"
                                              " AND NRLANCESTQ = '%3'")
                                   .arg(nfeKey, QLatin1String(branch), QLatin1String(number))};
        };
        const Tweak withKey = [nfeKey](WritePlan &p) { p.nrChaveNfe = nfeKey; };
        row("access key on another entry", key, "0001/0000000001", keyOn("0001", "0000000022"),
            copyOf(withKey), {"NFE_CHAVE|" + nfeKey + "|0001/0000000022"});
        // The holder belongs to branch 0002 and the plan to 0001. The row names the holder as
        // branch/number, as the number alone would not identify it.
        row("access key on another branch's entry", key, "0001/0000000001", keyOn("0002", "0000000001"),
            copyOf(withKey), {"NFE_CHAVE|" + nfeKey + "|0002/0000000001"});
        // Not a copy: the plan still has the number of the entry that holds the key, and saving
        // that entry again must stay possible.
        row("access key only on itself", key, "0001/0000000022", keyOn("0001", "0000000022"), withKey, {});
        row("no access key", key, "0001/0000000001", keyOn("0001", "0000000022"), copyOf([](WritePlan &) {}),
            {});

        const Rule closed = checkClosedDay;
        // Branch 0001 also has a closing on day −10, as order() shows. Where a window covers both,
        // the earlier one is named; the windows below start later, so they meet day −3.
        const QString closedAt3 = QStringLiteral("LIB00200_2|0001|") + dayText(-3);
        row("closed entry day", closed, "0001/0000000028", {}, noWindow, {closedAt3});
        row("open entry day", closed, "0001/0000000001", {}, noWindow, {});
        row("closed day in the stock window", closed, "0001/0000000004", {},
            [](WritePlan &p) {
                p.dtEvolIni = day(-5, QTime(10, 9));
                p.dtEvolFim = day(0);
            },
            {closedAt3});
        row("stock window given backwards", closed, "0001/0000000004", {},
            [](WritePlan &p) {
                // The window is given with its ends swapped and must still be read as day −4 to
                // day 0, which contains the closing of day −3.
                p.dtEvolIni = day(0);
                p.dtEvolFim = day(-4);
            },
            {closedAt3});
        row("stock window without closings", closed, "0001/0000000004", {},
            [](WritePlan &p) {
                // The entry's day is moved along with the window, since a closing on either would
                // give the row.
                p.dtEvolIni = day(-2);
                p.dtEvolFim = day(0);
                p.dtLancEstq = day(-2);
            },
            {});
        row("closing of another branch", closed, "0002/0000000001", {},
            [](WritePlan &p) {
                p.dtEvolIni = day(-1);
                p.dtEvolFim = day(-1);
            },
            {});

        const Rule inventory = checkPendingInventory;
        row("pending inventory", inventory, "0002/0000000001", {}, none, {"LIB00200_4|0002|0000000001"});
        row("finished inventory", inventory, "0001/0000000001", {}, none, {});

        const Rule index = checkFinancialIndex;
        row("index without value yet", index, "0001/0000000036", {}, none,
            {"INDICEFIN|000001|" + dayText(-29)});
        row("index valued", index, "0001/0000000033", {}, none, {});
        // The entry is dated 18:30 on day −27, and the index value of that day must still count:
        // days are compared, not times.
        row("index valued from that day", index, "0001/0000000036", {},
            [](WritePlan &p) { p.dtLancEstq = day(-27, QTime(18, 30)); }, {});
        // No index in the settings and no settings row at all are both treated as nothing to
        // check, and not as a missing value.
        row("no index set", index, "0001/0000000036", {"UPDATE PERSONALIZACAO SET CDINDICEFIN = NULL"}, none,
            {});
        row("no personalisation", index, "0001/0000000036", {"DELETE FROM PERSONALIZACAO"}, none, {});

        const Rule inactive = checkInactiveProducts;
        row("product inactive for the branch", inactive, "0002/0000000025", {}, none,
            {"EST11000_2|010203|1023"});
        row("product active for the branch", inactive, "0001/0000000001", {}, none, {});
        row("inactive product after many", inactive, "0002/0000000025", {}, manyProducts,
            {"EST11000_2|010203|1023"});

        const Rule stockless = checkStocklessProducts;
        row("product keeps no stock", stockless, "0001/0000000035", {}, none, {"EST11000_4|030103|3013"});
        row("products keep stock", stockless, "0001/0000000001", {}, none, {});

        const Rule places = checkStockPlaces;
        // The two blank places are on different items, and each gives a code of its own. The next
        // case has blank places in a branch that does not use them, and those must pass.
        row("blank warehouse and location where used", places, "0001/0000000035", {}, none,
            {"Almox_Erro|010201|1021", "Local_Erro|010203|1023"});
        row("blank codes where not used", places, "0002/0000000029", {}, none, {});
        row("blank codes sent empty", places, "0002/0000000029", {},
            [](WritePlan &p) {
                // An empty text from the client means the same as the stored single space.
                p.items[0].position.cdAlmoxarife = p.items[0].position.cdLocalEstoq = QString();
            },
            {});
        row("unknown warehouse", places, "0001/0000000001", {},
            [](WritePlan &p) { p.items[1].position.cdAlmoxarife = QStringLiteral("000009"); },
            {"Almox_Erro|010101|1011"});
        row("warehouse of another branch", places, "0002/0000000029", {},
            [](WritePlan &p) { p.items[0].position.cdAlmoxarife = QStringLiteral("000002"); },
            {"Almox_Erro|010102|1012"});
        // The warehouse is valid and only the location does not belong to it, so a single
        // Local_Erro row is expected and no Almox_Erro.
        row("location of another warehouse", places, "0001/0000000001", {},
            [](WritePlan &p) { p.items[2].position.cdLocalEstoq = QStringLiteral("000201"); },
            {"Local_Erro|010203|1023"});
        row("set-up places", places, "0001/0000000001", {}, none, {});
    }
}

void TstWriteRules::rules() {
    QFETCH(QString, engine);
    QFETCH(Rule, rule);
    QFETCH(QString, entry);
    QFETCH(QStringList, setup);
    QFETCH(Tweak, tweak);
    QFETCH(QStringList, rows);
    ENGINE_DB(db, m_engines, engine, true);
    inTransaction(db, setup, [&](CallContext &ctx) {
        // The entry reads "branch/number", so "0001/0000000033" splits into 0001 and 0000000033.
        WritePlan plan = storedPlan(db, entry.section(u'/', 0, 0), entry.section(u'/', 1, 1));
        tweak(plan);
        RuleAnswer answer;
        rule(ctx, plan, answer);
        // The complete list is compared in order, so an extra row fails the case just like a
        // missing one.
        QCOMPARE(rowsOf(answer), rows);
        QVERIFY(answer.budget.isEmpty());
    });
}

// Positions the call takes stock from, against what they hold.
void TstWriteRules::negativeStock_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("deletion");
    QTest::addColumn<Tweak>("tweak");
    QTest::addColumn<QStringList>("rows");
    const Tweak none = [](WritePlan &) {};
    const auto accepting = [](const char *accepted) {
        return Tweak([accepted](WritePlan &p) { p.accepted = QString::fromLatin1(accepted); });
    };
    // The row names the product by its two codes and leaves out the lot, so refusals for different
    // lots of product 1012 look alike.
    const QString lot201 = QStringLiteral("LIB00200_3|010102|1012");
    for (const QString &engine : test::engineNames()) {
        const auto row = [&](const char *name, const char *entry, bool deletion, Tweak tweak,
                             QStringList rows) {
            QTest::newRow(qPrintable(engine + u':' + QLatin1String(name)))
                << engine << QString::fromLatin1(entry) << deletion << tweak << rows;
        };
        row("deletion below zero", "0001/0000000034", true, none, {lot201});
        // Two conditions must meet: the branch permits negative stock and the call accepts it.
        // 0001 forbids it, so accepting changes nothing; 0002 permits it but is still refused
        // until the call accepts.
        row("accepted where the branch forbids it", "0001/0000000034", true, accepting("#LIB00200_3#"),
            {lot201});
        row("deletion down to zero", "0001/0000000001", true, none, {});
        row("refused where the branch permits it", "0002/0000000029", true, none, {lot201});
        row("deletion accepted", "0002/0000000029", true, accepting("#LIB00200_3#"), {});
        row("other code accepted", "0002/0000000029", true, accepting("#LIB00200_2#"), {lot201});
        row("lot sent empty", "0002/0000000029", true,
            [](WritePlan &p) {
                // The empty lot has to find the position stored under a blank one, which holds
                // enough for −40. If it were not matched, it would count as having no stock, as in
                // the next case, and be refused.
                p.moves[0].position.nrLoteEstq = p.moves[0].position.nrSubLote = QString();
                p.moves[0].delta = -40;
            },
            {});
        // No position exists for this lot, so it counts as holding zero and any quantity taken
        // from it goes below.
        row("new position", "0001/0000000034", true,
            [](WritePlan &p) { p.moves[0].position.nrLoteEstq = QStringLiteral("L269999"); }, {lot201});
        // An edit that moves the item to another lot takes its quantity from the old one.
        const Tweak moved = [](WritePlan &p) {
            // The old position is copied before the lot changes, since the first move must take
            // its 10 units from there. The second puts them into the new lot at the same value,
            // and only the first can be refused.
            const PositionKey old = p.items[0].position;
            p.items[0].position.nrLoteEstq = QStringLiteral("L261105");
            p.moves = {{old, p.items[0].cdArvProd, -10, -75.4},
                       {p.items[0].position, p.items[0].cdArvProd, 10, 75.4}};
        };
        row("edit moving the item away", "0001/0000000034", false, moved, {lot201});
        const Tweak movedAccepted = [moved](WritePlan &p) {
            moved(p);
            p.accepted = QStringLiteral("-1");
        };
        row("edit accepted", "0002/0000000029", false,
            [](WritePlan &p) {
                // 60 units at 7.54 make 452.40. The branch permits negative stock and "-1" accepts
                // it, so no row is left.
                p.moves = {{p.items[0].position, p.items[0].cdArvProd, -60, -452.4}};
                p.accepted = QStringLiteral("-1");
            },
            {});
        row("edit accepted where forbidden", "0001/0000000034", false, movedAccepted, {lot201});
        // Two items of one position are both named; the removed one through its move.
        row("items sharing the position", "0001/0000000034", false,
            [](WritePlan &p) {
                // The twin copies the position but has product codes of its own. The rows name the
                // plan's items first, in their order, and then the product of the move, 010101,
                // which is no longer among the items.
                PlannedItem twin = p.items[0];
                twin.cdArvProd = QStringLiteral("010103");
                twin.cdProduto = QStringLiteral("1013");
                p.items << twin;
                p.moves = {{p.items[0].position, QStringLiteral("010101"), -11, 0}};
            },
            {lot201, "LIB00200_3|010103|1013", "LIB00200_3|010101|1011"});
        row("only gains", "0001/0000000034", false,
            [](WritePlan &p) {
                // A positive move cannot bring a position below zero, so it gives no row whatever
                // the position holds, even in the branch that forbids negative stock.
                p.moves = {{p.items[0].position, p.items[0].cdArvProd, 5, 37.7}};
            },
            {});
    }
}

void TstWriteRules::negativeStock() {
    QFETCH(QString, engine);
    QFETCH(QString, entry);
    QFETCH(bool, deletion);
    QFETCH(Tweak, tweak);
    QFETCH(QStringList, rows);
    ENGINE_DB(db, m_engines, engine, true);
    inTransaction(db, {}, [&](CallContext &ctx) {
        const QString branch = entry.section(u'/', 0, 0), number = entry.section(u'/', 1, 1);
        // The builder is chosen before the tweak runs, so tweaks of deletion cases can rely on
        // `moves` being filled, and those of edits on `items`.
        WritePlan plan = deletion ? deletionPlan(db, branch, number) : storedPlan(db, branch, number);
        tweak(plan);
        RuleAnswer answer;
        checkNegativeStock(ctx, plan, answer);
        QCOMPARE(rowsOf(answer), rows);
    });
}

// The demo budgets of December: 0001 consumption 15830.25 of 20000 (alert
// 80 %), expense 4760.9 of 5000 (90 %); 0002 consumption 9812 of 10000 (85 %).
void TstWriteRules::budgets_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<Tweak>("tweak");
    QTest::addColumn<QStringList>("rows");
    const PositionKey d1{"0001", "2011", "000001", "000101", "L261101", "0001"};
    const PlannedItem rice = newItem("010101", "1011", 0, kPlace1);
    // The item comes in by value, so `rice` and `soap` stay at value 0 and serve as patterns for
    // all cases.
    const auto item = [](PlannedItem i, double value) {
        i.vrTotal = value;
        return i;
    };
    const PlannedItem soap = newItem("020101", "2011", 0, d1);
    for (const QString &engine : test::engineNames()) {
        const auto row = [&](const char *name, const char *entry, Tweak tweak, QStringList rows) {
            QTest::newRow(qPrintable(engine + u':' + QLatin1String(name)))
                << engine << QString::fromLatin1(entry) << tweak << rows;
        };
        // 15830.25 + 5000 = 20830.25 of 20000, which is 104.15 %. With 400 more it is 81.15 % and
        // reaches the alert of 80 %; with 100 more it is 79.65 % and gives no row.
        row("consumption exceeded", "0001/0000000001", asNew(0, {item(rice, 5000)}),
            {"ORC1|0001|C|12|2026|104.15"});
        row("consumption reaches its alert", "0001/0000000001", asNew(0, {item(rice, 400)}),
            {"ORC3|0001|C|12|2026|81.15"});
        row("consumption below its alert", "0001/0000000001", asNew(0, {item(rice, 100)}), {});
        // 4760.90 + 300 = 5060.90 of 5000 rounds to 101.22 %, and 10 more instead of 300 gives
        // 95.42 %, above the alert of 90 %.
        row("expense exceeded", "0001/0000000001", asNew(0, {item(soap, 300)}),
            {"ORC2|0001|D|12|2026|101.22"});
        row("expense reaches its alert", "0001/0000000001", asNew(0, {item(soap, 10)}),
            {"ORC4|0001|D|12|2026|95.42"});
        // The two rice items are added up before the check: 200 would stay below the alert, 400
        // reaches it. Consumption comes before expense in the answer although the soap is listed
        // first.
        row("both budgets", "0001/0000000001", asNew(0, {item(soap, 10), item(rice, 200), item(rice, 200)}),
            {"ORC3|0001|C|12|2026|81.15", "ORC4|0001|D|12|2026|95.42"});
        // 4760.90 + 239.10 is exactly 5000. Using up the budget still only warns; it is refused
        // from above one hundred percent.
        row("exactly the budget", "0001/0000000001", asNew(0, {item(soap, 239.1)}),
            {"ORC4|0001|D|12|2026|100"});
        row("month without budget", "0001/0000000001", asNew(40, {item(rice, 50000)}), {});
        row("product without budget", "0001/0000000001",
            asNew(0, {item(newItem("01", "1000", 0, kPlace1), 500),
                      item(newItem("099999", "9999", 0, kPlace1), 500),
                      item(newItem("030103", "3013", 0, kPlace1), 0)}),
            {});
        // 9812 + 200 = 10012 of 10000, so 100.12 %. Branch and month are part of the budget's key,
        // and 0001 has no share in it.
        row("other branch", "0002/0000000001", asNew(0, {item(newItem("010101", "1011", 0, kPlace2), 200)}),
            {"ORC1|0002|C|12|2026|100.12"});
        // An edit counts its own stored use once: unchanged, it only warns.
        row("edit unchanged", "0001/0000000001", [](WritePlan &) {}, {"ORC4|0001|D|12|2026|95.22"});
        // The stored use is taken out before the new one goes in: 4760.90 − 1226.90 + 1500 = 5034,
        // or 100.68 %. With 1000 it is 4534, or 90.68 %, still above the alert.
        row("edit raising the use", "0001/0000000001", [](WritePlan &p) { p.items[0].vrTotal = 1500; },
            {"ORC2|0001|D|12|2026|100.68"});
        row("edit lowering the use", "0001/0000000001", [](WritePlan &p) { p.items[0].vrTotal = 1000; },
            {"ORC4|0001|D|12|2026|90.68"});
        // One day back from the base date lies in November, so the use is counted against that
        // month's budget, where it is too much.
        row("edit into another month", "0001/0000000001", [](WritePlan &p) { p.dtLancEstq = day(-1); },
            {"ORC1|0001|C|11|2026|101.25"});
    }
}

void TstWriteRules::budgets() {
    QFETCH(QString, engine);
    QFETCH(QString, entry);
    QFETCH(Tweak, tweak);
    QFETCH(QStringList, rows);
    ENGINE_DB(db, m_engines, engine, true);
    inTransaction(db, {}, [&](CallContext &ctx) {
        WritePlan plan = storedPlan(db, entry.section(u'/', 0, 0), entry.section(u'/', 1, 1));
        tweak(plan);
        RuleAnswer answer;
        checkBudgets(ctx, plan, answer);
        QCOMPARE(budgetRowsOf(answer), rows);
        // Budget findings have a list of their own and must not show up among the errors as well.
        QVERIFY(answer.errors.isEmpty());
    });
}

// All rules at once: rows in the documented order.
void TstWriteRules::order_data() {
    QTest::addColumn<QString>("engine");
    for (const QString &engine : test::engineNames())
        QTest::newRow(qPrintable(engine)) << engine;
}

void TstWriteRules::order() {
    QFETCH(QString, engine);
    ENGINE_DB(db, m_engines, engine, true);
    inTransaction(db, {}, [&](CallContext &ctx) {
        // The items of 0001/35 in a copy of 0001/1, dated before the index's
        // first value, over a stock window with a closing.
        WritePlan plan = storedPlan(db, QStringLiteral("0001"), QStringLiteral("0000000001"));
        // Being new under another number makes the stored entry 0001/1 the holder of the same
        // document, which brings out the first row.
        plan.isNew = true;
        plan.nrLancEstq = QStringLiteral("NOVOCODIGO");
        plan.items = storedPlan(db, QStringLiteral("0001"), QStringLiteral("0000000035")).items;
        // Day −29 serves two rules at once: the index has no value yet, and the window from there
        // to day 0 includes the closings of days −10 and −3, of which the earlier is named.
        plan.dtLancEstq = plan.dtEvolIni = day(-29);
        plan.dtEvolFim = day(0);
        // storedPlan leaves the moves empty, so one that takes more than the lot holds is given
        // here to bring out the last row.
        plan.moves = {{{"0001", "1012", "000001", "000101", "L261201", "0001"}, "010102", -10, 0}};
        RuleAnswer answer;
        checkConfirmRules(ctx, plan, answer);
        QCOMPARE(rowsOf(answer),
                 (QStringList{"EST11000_1|000004552|0000000001", "LIB00200_2|0001|" + dayText(-10),
                              "INDICEFIN|000001|" + dayText(-29), "EST11000_4|030103|3013",
                              "Almox_Erro|010201|1021", "Local_Erro|010203|1023", "LIB00200_3|010102|1012"}));
        QCOMPARE(budgetRowsOf(answer), QStringList{"ORC3|0001|C|11|2026|94.33"});
        // The error rows are what refuses here; the budget row ORC3 is a warning and would let the
        // entry through.
        QVERIFY(answer.refused());

        RuleAnswer deletion;
        WritePlan gone = deletionPlan(db, QStringLiteral("0002"), QStringLiteral("0000000029"));
        gone.dtEvolIni = day(-12);
        gone.dtEvolFim = day(-1);
        // A deletion is checked for the closed day, the pending inventory and negative stock, in
        // that order. Its budget list stays empty, since it only gives consumption back.
        checkDeleteRules(ctx, gone, deletion);
        QCOMPARE(rowsOf(deletion), (QStringList{"LIB00200_2|0002|" + dayText(-12),
                                                "LIB00200_4|0002|0000000001", "LIB00200_3|010102|1012"}));
        QVERIFY(deletion.budget.isEmpty());
    });
}

// The database itself refuses to delete a settled installment, and so the
// entry holding one; the server reads its text into the answer's row.
void TstWriteRules::settledInstallment_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("refused");
    for (const QString &engine : test::engineNames()) {
        const auto row = [&](const char *name, const char *sql, bool refused) {
            QTest::newRow(qPrintable(engine + u':' + QLatin1String(name)))
                << engine << QString::fromLatin1(sql) << refused;
        };
        row("entry with a settled installment",
            "DELETE FROM LANCESTQ WHERE CDFILIAL = '0001' AND NRLANCESTQ = '0000000002'", true);
        row("settled installment alone",
            "DELETE FROM CONTAPAGAR WHERE CDFILIAL = '0001' AND NRLANCTONF = '0000000002' AND NRSEQVENPAG = "
            "'01'",
            true);
        row("entry with open installments",
            "DELETE FROM LANCESTQ WHERE CDFILIAL = '0001' AND NRLANCESTQ = '0000000001'", false);
        // Entry 2 has installment 01 settled and 02 open, so the refusal depends on the
        // installment itself and not on the entry it belongs to.
        row("open installment",
            "DELETE FROM CONTAPAGAR WHERE CDFILIAL = '0001' AND NRLANCTONF = '0000000002'"
            " AND NRSEQVENPAG = '02'",
            false);
    }
}

void TstWriteRules::settledInstallment() {
    QFETCH(QString, engine);
    QFETCH(QString, sql);
    QFETCH(bool, refused);
    ENGINE_DB(db, m_engines, engine, true);
    // An error of another kind must not be taken for this refusal, or the user would get the wrong
    // reason.
    QVERIFY(!settledInstallmentRefusal(QStringLiteral("violates foreign key constraint")));
    inTransaction(db, {}, [&](CallContext &) {
        QSqlQuery q(db);
        const bool done = q.exec(sql);
        QCOMPARE(done, !refused);
        if (done) {
            // A DELETE that matches no row succeeds as well, so the count proves that the row was
            // there and could be removed.
            QVERIFY(q.numRowsAffected() > 0);
            return;
        }
        // The engines wrap the raised text in their own ways. Whatever the wrapping, the answer
        // must hold the same code and the plain message.
        const std::optional<ErrorRow> row = settledInstallmentRefusal(q.lastError().databaseText());
        QVERIFY2(row, qPrintable(q.lastError().text()));
        QCOMPARE(row->cdErro, QStringLiteral("ORA-20501"));
        QCOMPARE(row->cdObjeto, QStringLiteral("Lançamento com parcela baixada não pode ser excluído."));
    });
}

// The demo entries that show each code, confirmed or deleted unchanged with
// the stock window the screen sends: from the entry's day to the later of it
// and the branch's processing date.
void TstWriteRules::demoEntries_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("deletion");
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QStringList>("codes");
    for (const QString &engine : test::engineNames()) {
        const auto row = [&](const char *entry, bool deletion, const char *accepted, QStringList codes) {
            QTest::newRow(
                qPrintable(QStringLiteral("%1:%2 %3")
                               .arg(engine, QLatin1String(entry), deletion ? u"deleted" : u"confirmed")))
                << engine << QString::fromLatin1(entry) << deletion << QString::fromLatin1(accepted) << codes;
        };
        row("0001/0000000033", false, "0", {"EST11000_1"});
        // The codes are listed in the order of their first appearance, so these rows also check
        // the order in which the rules run.
        row("0002/0000000025", false, "0", {"LIB00200_4", "EST11000_2"});
        row("0001/0000000035", false, "0", {"EST11000_4", "Almox_Erro", "Local_Erro"});
        row("0001/0000000028", false, "0", {"LIB00200_2"});
        row("0001/0000000036", false, "0", {"LIB00200_2", "INDICEFIN"});
        row("0001/0000000034", true, "0", {"LIB00200_3"});
        row("0001/0000000034", true, "#LIB00200_3#", {"LIB00200_3"});
        row("0002/0000000029", true, "0", {"LIB00200_4", "LIB00200_3"});
        // Accepting negative stock removes just that code; the pending inventory of 0002 cannot be
        // accepted away.
        row("0002/0000000029", true, "#LIB00200_3#", {"LIB00200_4"});
        row("0001/0000000030", false, "0", {});
        row("0001/0000000002", true, "0", {}); // refused by the database only
    }
}

void TstWriteRules::demoEntries() {
    QFETCH(QString, engine);
    QFETCH(QString, entry);
    QFETCH(bool, deletion);
    QFETCH(QString, accepted);
    QFETCH(QStringList, codes);
    ENGINE_DB(db, m_engines, engine, true);
    inTransaction(db, {}, [&](CallContext &ctx) {
        const QString branch = entry.section(u'/', 0, 0), number = entry.section(u'/', 1, 1);
        WritePlan plan = deletion ? deletionPlan(db, branch, number) : storedPlan(db, branch, number);
        QSqlQuery q = select(db,
                             QStringLiteral("SELECT DTPROCESSA FROM PARAMESTOQUE WHERE CDFILIAL = ?"
                                            " AND IDENTRSAIDOP = 'E' AND CDTIPOOPER = '10'"),
                             {branch});
        QVERIFY(q.next());
        plan.dtEvolIni = plan.dtLancEstq;
        // The later of the two dates ends the window, so an entry dated after the processing date
        // gets a window of its own day and not a reversed one.
        plan.dtEvolFim = std::max(plan.dtLancEstq, q.value(0).toDateTime());
        plan.accepted = accepted;
        RuleAnswer answer;
        if (deletion)
            checkDeleteRules(ctx, plan, answer);
        else
            checkConfirmRules(ctx, plan, answer);
        QStringList found;
        // A rule can answer one row per item, so repeated codes are reduced to their first
        // appearance before the comparison.
        for (const ErrorRow &e : answer.errors)
            if (!found.contains(e.cdErro))
                found << e.cdErro;
        QCOMPARE(found, codes);
        // Budget warnings are allowed, as the demo months are close to their limits, but no demo
        // entry may be refused for its budget.
        QVERIFY(std::none_of(answer.budget.cbegin(), answer.budget.cend(),
                             [](const BudgetRow &b) { return b.refusal(); }));
    });
}

QTEST_GUILESS_MAIN(TstWriteRules)
#include "tst_write_rules.moc"
