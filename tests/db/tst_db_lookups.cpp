// Every look-up text of the screens runs unchanged on each engine, with a
// value and with null, and returns the demo rows; the engines answer with the
// same packet; a parameter is only ever data.
#include "data/errors.h"
#include "db/dialect_query.h"
#include "db_engines.h"
#include "est11000/records/lookup_sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace est;
using est11000::LookupSql;
namespace lookup = est11000::lookup;

Q_DECLARE_METATYPE(const est11000::LookupSql *)

namespace {

// One look-up, the values it runs with and the rows it must give. The struct points to the shared
// look-up definition instead of copying it, so everyLookupHasCases and lookups_data can match a
// case to lookup::all() by address.
struct Case {
    Case(const char *tag, const LookupSql *sql, QVariantMap params, const char *keyField, QStringList keys,
         QVariantMap first = {}, bool anyOrder = false)
        : tag(tag), sql(sql), params(std::move(params)), keyField(keyField), keys(std::move(keys)),
          first(std::move(first)), anyOrder(anyOrder) {}
    // Ends the name of the test row. Cases of the same look-up need different tags, or two rows of
    // one engine would carry the same name.
    const char *tag;
    const LookupSql *sql;
    // The values run() sets by name. A name the look-up's text does not hold makes setParam throw,
    // so the cases also pin the parameter names.
    QVariantMap params;
    // The column whose values, read from the first row to the last, are compared with `keys`. It
    // must be a column of the result even when no row is expected.
    const char *keyField;
    QStringList keys;  // expected, in order unless `anyOrder`
    QVariantMap first; // further values of the first row
    // Sorts both key lists before they are compared and skips the comparison of rows with
    // SQLite's. Leave `first` empty in such a case, because which row comes first is then not
    // settled.
    bool anyOrder;
};

// A QVariant without type or value. The cases use it both as a parameter value and as the expected
// content of a field, as for IDTPFORPGTFO.
const QVariant null;

// Builds the same list in the same order on each call. lookups_data hands out positions in it and
// lookups reads the case back by position, so the content must not depend on anything that changes
// between calls.
QList<Case> cases() {
    // The order counts: these are not sorted by code, and the cases that use the list compare it
    // as it stands, so a changed ORDER BY or changed demo rows show up here.
    const QStringList suppliersByRegistration{"F00003", "F00006", "F00004", "F00001", "F00002", "F00005"};
    // The six-digit codes of allProducts in the same order, expected when P_CDNVPRODUTO is 3. A
    // product added to the demo data at that level belongs in both lists.
    const QStringList completeProducts{"010101", "010102", "010103", "010201", "010202", "010203",
                                       "020101", "020102", "020201", "030101", "030102", "030103"};
    // Text order puts a group right before its members: 01, then 0101, then 010101. Sorting the
    // codes as numbers would give another sequence.
    const QStringList allProducts{"01",     "0101",   "010101", "010102", "010103", "0102",   "010201",
                                  "010202", "010203", "02",     "0201",   "020101", "020102", "0202",
                                  "020201", "03",     "0301",   "030101", "030102", "030103"};
    // Sorted as text, digits before letters. The filter's cases require this order, while the
    // header's look-up is compared in any order.
    const QStringList series{"1", "2", "890", "D", "U"};
    return {
        {"all",
         &lookup::qryFornecedor_Header,
         {},
         "CDFORNECED",
         suppliersByRegistration,
         {{"NMRAZSOCFORN", "Papelaria Ipiranga Ltda"}, {"IDSITUCADA", "I"}}},
        {"null", &lookup::qryValidForne, {{"P_NRINSJURFORN", null}}, "CDFORNECED", suppliersByRegistration},
        {"value",
         &lookup::qryValidForne,
         {{"P_NRINSJURFORN", "38917452060"}},
         "CDFORNECED",
         {"F00004"},
         {{"IDTPIJURFORN", "F"},
          {"IDTPFORPGTFO", null},
          {"NMRAZSOCFORN", QString::fromUtf8("João Carlos da Silva")}}},
        {"unknown", &lookup::qryValidForne, {{"P_NRINSJURFORN", "00000000000000"}}, "CDFORNECED", {}},
        {"null",
         &lookup::qryCliente,
         {{"P_NRINSJURCLIE", null}},
         "CDCLIENTE",
         {"C00002", "C00001", "C00003"}},
        {"value",
         &lookup::qryCliente,
         {{"P_NRINSJURCLIE", "72114839000161"}},
         "CDCLIENTE",
         {"C00003"},
         {{"IDTPFORPGTCL", "03"}}},
        {"null", &lookup::qryFilial, {{"P_CDFILIAL", null}}, "CDFILIAL", {"0001", "0002", "0003"}},
        {"value",
         &lookup::qryFilial,
         {{"P_CDFILIAL", "0002"}},
         "CDFILIAL",
         {"0002"},
         {{"NMFILIAL", "Filial Campinas"}, {"CDEMPRESA", "01"}, {"CDINSCESTA", "244123456110"}}},
        {"null", &lookup::qryFiliEmit, {{"P_CDFILIAL", null}}, "CDFILIAL", {"0001", "0002", "0003"}},
        {"value",
         &lookup::qryFiliEmit,
         {{"P_CDFILIAL", "0003"}},
         "CDFILIAL",
         {"0003"},
         {{"NRINSJURFILI", "11222333000343"}, {"IDTPIJURFILI", "J"}}},
        {"all", &lookup::qrySerieEntr_Header, {}, "CDSERIEENTR", series, {}, true},
        {"value",
         &lookup::qryValidProd_Item,
         {{"P_CDPRODUTO", "010103"}},
         "CDPRODUTO",
         {"1013"},
         {{"CDPRODESTO", "1011"}, {"VRFATOCONV", 6.0}, {"SGUNIDADE", "FD"}}},
        {"null", &lookup::qryValidProd_Item, {{"P_CDPRODUTO", null}}, "CDPRODUTO", {}},
        {"value", &lookup::qryProdGtin_Item, {{"P_CDGTIN", "7896000100139"}}, "CDARVPROD", {"010103"}},
        {"unknown", &lookup::qryProdGtin_Item, {{"P_CDGTIN", "7896000100138"}}, "CDARVPROD", {}},
        {"value",
         &lookup::adqProdMovi,
         {{"P_CDPRODUTO", "010103"}},
         "DSPRODUTO",
         {"010101  Arroz tipo 1 pacote 5 kg"}},
        {"null", &lookup::adqProdMovi, {{"P_CDPRODUTO", null}}, "DSPRODUTO", {}},
        {"level",
         &lookup::qryProduto_Item,
         {{"P_CDNVPRODUTO", 3}},
         "CDARVPROD",
         completeProducts,
         {{"CDPRODUTO", "1011"}, {"CDNVPRODUTO", "3"}}},
        {"null", &lookup::qryProduto_Item, {{"P_CDNVPRODUTO", null}}, "CDARVPROD", {}},
        {"value",
         &lookup::qryProduto_ErrorViewer,
         {{"P_CDPRODUTO", "1022"}},
         "DSPRODUTO",
         {"010201  Leite UHT integral 1 l"}},
        {"null", &lookup::qryProduto_ErrorViewer, {{"P_CDPRODUTO", null}}, "DSPRODUTO", {}},
        {"null",
         &lookup::qryFornecedor_Filter,
         {{"P_NRINSJURFORN", null}},
         "NRINSJURFORN",
         {"45873291000160", "19055632000180", "38917452060", "88230146000174", "61304577000181",
          "07321988000130"}},
        {"value",
         &lookup::qryFornecedor_Filter,
         {{"P_NRINSJURFORN", "61304577000181"}},
         "NRINSJURFORN",
         {"61304577000181"},
         {{"NMRAZSOCFORN", QString::fromUtf8("Metalúrgica Santo André S.A.")}}},
        {"null",
         &lookup::qryCliente_Filter,
         {{"P_NRINSJURCLIE", null}},
         "NRINSJURCLIE",
         {"12345678909", "72114839000161", "33445566000186"}},
        {"value",
         &lookup::qryCliente_Filter,
         {{"P_NRINSJURCLIE", "12345678909"}},
         "NRINSJURCLIE",
         {"12345678909"},
         {{"IDTPIJURCLIE", "F"}}},
        {"null", &lookup::qryFilial_Filter, {{"P_CDFILIAL", null}}, "CDFILIAL", {"0001", "0002", "0003"}},
        {"value",
         &lookup::qryFilial_Filter,
         {{"P_CDFILIAL", "0001"}},
         "CDFILIAL",
         {"0001"},
         {{"NMFILIAL", QString::fromUtf8("Matriz São Paulo")}}},
        {"null",
         &lookup::qryAlmoxarifado,
         {{"P_CDFILIAL", "0001"}, {"P_CDALMOXARIFE", null}},
         "CDALMOXARIFE",
         {"000001", "000002", "000003"}},
        {"value",
         &lookup::qryAlmoxarifado,
         {{"P_CDFILIAL", "0001"}, {"P_CDALMOXARIFE", "000002"}},
         "CDALMOXARIFE",
         {"000002"},
         {{"DSALMOXARIFE", QString::fromUtf8("Almoxarifado de Peças")}}},
        {"blankonly",
         &lookup::qryAlmoxarifado,
         {{"P_CDFILIAL", "0003"}, {"P_CDALMOXARIFE", null}},
         "CDALMOXARIFE",
         {}},
        {"null",
         &lookup::qryLocalizacao,
         {{"P_CDFILIAL", "0001"}, {"P_CDALMOXARIFE", "000001"}, {"P_CDLOCALESTOQ", null}},
         "CDLOCALESTOQ",
         {"000101", "000102", "000103"}},
        {"value",
         &lookup::qryLocalizacao,
         {{"P_CDFILIAL", "0001"}, {"P_CDALMOXARIFE", "000002"}, {"P_CDLOCALESTOQ", "000202"}},
         "CDLOCALESTOQ",
         {"000202"}},
        {"value",
         &lookup::qryValidProd_Filter,
         {{"P_CDPRODUTO", "020102"}},
         "CDARVPROD",
         {"020102"},
         {{"CDPRODUTO", "2012"}, {"CDNVPRODUTO", "3"}}},
        {"null", &lookup::qryValidProd_Filter, {{"P_CDPRODUTO", null}}, "CDARVPROD", {}},
        {"all", &lookup::qryProduto_Filter, {}, "CDARVPROD", allProducts},
        {"null", &lookup::qrySerieEntr_Filter, {{"P_SERIE", null}}, "CDSERIEENTR", series},
        // The filter lists every series by passing an empty text.
        {"empty", &lookup::qrySerieEntr_Filter, {{"P_SERIE", QString()}}, "CDSERIEENTR", series},
        {"value",
         &lookup::qrySerieEntr_Filter,
         {{"P_SERIE", "U"}},
         "CDSERIEENTR",
         {"U"},
         {{"DSSERIEENTR", QString::fromUtf8("Série única")}}},
        {"level",
         &lookup::qryProdLista,
         {{"P_CDNVPRODUTO", 3}},
         "CDARVPROD",
         completeProducts,
         {{"SGUNIDADE", "PCT"}, {"CDPRODESTO", "1011"}}},
        {"null", &lookup::qryProdLista, {{"P_CDNVPRODUTO", null}}, "CDARVPROD", {}},
    };
}

// Makes the query, sets the values and opens it. Errors are left to the caller, so each call
// stands inside EST_NO_THROW.
DialectQuery run(const QSqlDatabase &db, const Case &c) {
    DialectQuery q = est11000::lookupQuery(*c.sql, db);
    // The values go in before open(), because setting a parameter of an open query has no effect
    // until it is reopened.
    for (auto it = c.params.begin(); it != c.params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return q;
}

// Walks the whole result from the first row, whatever the cursor's position was. Afterwards the
// query is at its end with the last row still current: lookups() rewinds before it reads on, and
// parameterIsData reads that last row.
QStringList keysOf(DialectQuery &q, const QString &field) {
    QStringList keys;
    for (q.first(); !q.eof(); q.next())
        keys.append(q.asString(field));
    return keys;
}

} // namespace

// The look-up test takes its rows from cases(), once per engine, and everyLookupHasCases keeps
// that table complete. The parameter test brings its own rows instead of the demo data and removes
// them again.
class TstDbLookups : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once after the last test function, so the databases are shared by all the
    // data rows until then.
    void cleanupTestCase() { m_engines.dropAll(); }
    void everyLookupHasCases();
    void lookups_data();
    void lookups();
    void parameterIsData_data();
    void parameterIsData();

private:
    // Shared by the tests through ENGINE_DB. The tests that expect demo rows pass true as its last
    // argument; parameterIsData passes false and counts on finding just the suppliers it inserts.
    test::DbEngines m_engines;
};

// Guards against a look-up that is added to lookup::all() without a case. Look-ups are told apart
// by address, since several have the same name.
void TstDbLookups::everyLookupHasCases() {
    QSet<const LookupSql *> covered;
    for (const Case &c : cases())
        covered.insert(c.sql);
    for (const LookupSql *sql : lookup::all())
        QVERIFY2(covered.contains(sql), sql->name);
}

// Crosses the engines with the cases. A row carries the position of its case, not the case itself,
// so the columns stay plain text and numbers.
void TstDbLookups::lookups_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("index");
    const QList<Case> all = cases();
    for (const QString &engine : test::engineNames())
        for (int i = 0; i < all.size(); ++i) {
            // Several screens name a look-up alike: the list position tells them apart.
            const int n = int(lookup::all().indexOf(all[i].sql));
            // The name reads engine:look-up#position:tag, so position 4 with the tag null ends in
            // #4:null. The engine and the look-up's name go in with one arg() call, which fills
            // both places at once and does not search the inserted text for further markers.
            QTest::newRow(qPrintable(QStringLiteral("%1:%2#%3:%4")
                                         .arg(engine, QLatin1String(all[i].sql->name))
                                         .arg(n)
                                         .arg(QLatin1String(all[i].tag))))
                << engine << i;
        }
}

// Checks one case on one engine in steps that build on each other: the text in use, the keys in
// order, the extra values of the first row and, on engines other than SQLite, the packet against
// SQLite's. A failed check returns at once, so later steps can rely on earlier ones.
void TstDbLookups::lookups() {
    QFETCH(QString, engine);
    QFETCH(int, index);
    // Copied, because the list that cases() returns is gone at the end of this statement.
    const Case c = cases().at(index);
    ENGINE_DB(db, m_engines, engine, true);
    // Declared outside the macro, so the opened query can still be used after it.
    DialectQuery q;
    EST_NO_THROW(q = run(db, c));
    // The connection picks the dialect's text.
    const char *expectedText =
        engine == QLatin1String("firebird") && c.sql->interbase ? c.sql->interbase : c.sql->oracle;
    // The text must reach the engine exactly as it is written. Firebird takes the InterBase text
    // if the look-up has one and the Oracle text otherwise; the other engines take the Oracle
    // text.
    QCOMPARE(q.activeSql(), QString::fromUtf8(expectedText));
    // With an empty result keysOf never asks for the field, so this is the check that catches a
    // wrong column name in the cases that expect no rows.
    QVERIFY(q.hasField(QLatin1String(c.keyField)));
    QStringList keys = keysOf(q, QLatin1String(c.keyField));
    QStringList expected = c.keys;
    if (c.anyOrder) {
        keys.sort();
        expected.sort();
    }
    QCOMPARE(keys, expected);
    // The reported count must agree with the number of rows the cursor walked over.
    QCOMPARE(q.recordCount(), int(expected.size()));
    // keysOf left the cursor on the last row, while the values in `first` belong to the first one.
    q.first();
    for (auto it = c.first.begin(); it != c.first.end(); ++it)
        QCOMPARE(q.fieldByName(it.key()), it.value());
    // Every engine answers with the packet SQLite gives: names, kinds, values.
    if (engine != QLatin1String("sqlite")) {
        // The reference runs the same case with the same values on SQLite; comparing SQLite with
        // itself would show nothing.
        ENGINE_DB(ref, m_engines, QStringLiteral("sqlite"), true);
        DialectQuery r;
        EST_NO_THROW(r = run(ref, c));
        const Packet a = q.toPacket(), b = r.toPacket();
        // Compared before the loop, which uses one index for both field lists.
        QCOMPARE(a.fields.size(), b.fields.size());
        for (int i = 0; i < a.fields.size(); ++i) {
            QCOMPARE(a.fields[i].name, b.fields[i].name);
            QCOMPARE(a.fields[i].kind, b.fields[i].kind);
        }
        if (!c.anyOrder)
            QCOMPARE(a.rows, b.rows);
    }
}

// Each text would change the result if it were read as SQL, as a pattern or as a placeholder.
// Pasted between quotes, 1' OR 'x'='x becomes a condition that is true for every row; NULL must
// stay a four-letter word, and the parameter's own name must not be replaced a second time.
void TstDbLookups::parameterIsData_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("value");
    // Each fits the registration column (20 characters), so every engine stores it.
    const QStringList values{QStringLiteral("' OR '1'='1"),
                             QStringLiteral("1' OR 'x'='x"),
                             QStringLiteral("'; DROP TABLE X;--"),
                             QStringLiteral("');--"),
                             QStringLiteral("%"),
                             QStringLiteral("_"),
                             QStringLiteral("\\'"),
                             QStringLiteral("NULL"),
                             QStringLiteral(":P_NRINSJURFORN"),
                             QStringLiteral("A\"B"),
                             QStringLiteral("$$"),
                             QStringLiteral("?")};
    for (const QString &engine : test::engineNames())
        for (const QString &v : values)
            QTest::newRow(qPrintable(engine + QLatin1Char(':') + v)) << engine << v;
}

// A supplier whose registration is the hostile text is found, and only it;
// the other rows and the tables stay as they were.
void TstDbLookups::parameterIsData() {
    QFETCH(QString, engine);
    QFETCH(QString, value);
    ENGINE_DB(db, m_engines, engine, false);
    // A failed check returns from the middle of the function, so a guard does the deleting.
    // Without it the next text on this engine would meet the codes F0 to F2 again. Being declared
    // after db, it runs while the connection still exists.
    const auto cleanup = qScopeGuard([&] { QSqlQuery(db).exec(QStringLiteral("DELETE FROM FORNECEDOR")); });
    QSqlQuery ins(db);
    QVERIFY(ins.prepare(
        QStringLiteral("INSERT INTO FORNECEDOR (CDFORNECED, IDTPIJURFORN, NRINSJURFORN, NMRAZSOCFORN) "
                       "VALUES (?, 'J', ?, ?)")));
    // The two plain registrations are there to be found by mistake: the pattern _ would match 1,
    // and % would match all three. A value added to the list must differ from both, or two
    // suppliers would be found.
    const QStringList registrations{QStringLiteral("11111111000191"), QStringLiteral("1"), value};
    for (int i = 0; i < registrations.size(); ++i) {
        // Gives the codes F0, F1 and F2. The positions count the question marks alone, so the
        // fixed 'J' has none and the registration is number 1.
        ins.bindValue(0, QStringLiteral("F%1").arg(i));
        ins.bindValue(1, registrations[i]);
        ins.bindValue(2, QStringLiteral("Fornecedor ") + registrations[i]);
        QVERIFY2(ins.exec(), qPrintable(ins.lastError().text()));
    }
    for (const LookupSql *sql : {&lookup::qryValidForne, &lookup::qryFornecedor_Filter}) {
        DialectQuery q = est11000::lookupQuery(*sql, db);
        EST_NO_THROW(q.setParam(QStringLiteral("P_NRINSJURFORN"), value); q.open());
        // The list must hold the text once and nothing else, which rules out both a missed row and
        // an extra one.
        QCOMPARE(keysOf(q, QStringLiteral("NRINSJURFORN")), QStringList{value});
        // Reads the row keysOf left current. The name was stored with the registration in it, so
        // it shows that the right row was found.
        QCOMPARE(q.asString(QStringLiteral("NMRAZSOCFORN")), QStringLiteral("Fornecedor ") + value);
        // The query is closed first, since open() on an open query would keep the old result. With
        // null the look-up lists all suppliers, so a count of 3 shows that the table and its rows
        // are still there.
        EST_NO_THROW(q.close(); q.setParam(QStringLiteral("P_NRINSJURFORN"), QVariant()); q.open());
        QCOMPARE(q.recordCount(), 3);
    }
}

QTEST_GUILESS_MAIN(TstDbLookups)
#include "tst_db_lookups.moc"
