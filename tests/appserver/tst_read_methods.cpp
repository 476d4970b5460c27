// Each read method of the application server against the demo data, on
// every engine the test script started. Answers are compared with plain
// reads of the same database, and every packet is loaded into a dataset
// built from the screen's own field definitions (which refuses a misfit).
#include "data/client_dataset.h"
#include "db/connection.h"
#include "entry_fields.h"
#include "net/check_result.h"
#include "net/net_connection.h"
#include "support/app_server_process.h"

#include <QJsonArray>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>

using namespace est;
using est::test::AppServerProcess;

namespace {

// The two remote objects; a Session holds one connection to each, since a method is reached only
// through its own object.
const QString kEntr = QStringLiteral("Est11000.rdmEntrEstoque");
const QString kEstq = QStringLiteral("Est00000.rdmEstoque");

QDateTime day(int y, int m, int d, int h = 0, int mi = 0) { return QDateTime(QDate(y, m, d), QTime(h, mi)); }
RemoteArg s(const QString &v) { return RemoteArg::string(v); }

// One engine's server, connections to both objects and a direct connection
// to the same database for the expected answers.
struct Session {
    // The server belongs to AppServerProcess and is only borrowed. If error is not empty, set-up
    // stopped early: the connections and db may be unusable, and SESSION fails the test before
    // they are touched.
    AppServerProcess *server = nullptr;
    TNetConnection entr, estq;
    QSqlDatabase db;
    QString error;

    // Runs a plain statement on the direct connection and gives its rows with the values in column
    // order. The binds fill the question marks from left to right.
    QList<QVariantList> rows(const QString &sql, const QVariantList &binds = {}) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // A statement that fails here is a mistake in the test itself. The process stops at once,
        // because an empty list would look like a valid expectation.
        if (!q.prepare(sql))
            qFatal("%s", qPrintable(q.lastError().text()));
        for (const QVariant &v : binds)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        QList<QVariantList> out;
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i);
            out << r;
        }
        return out;
    }
};

// One session per engine, made by session() on first use and shared by the later tests, so each
// engine is connected to once.
std::map<QString, std::unique_ptr<Session>> sessions;

// Database connections must close while the drivers are still loaded.
void closeSessions() {
    // The names are collected first, because clearing the map destroys the QSqlDatabase objects
    // that know them. Qt wants no copy of a connection left when removeDatabase is called, so the
    // order is names, clear, remove.
    QStringList names;
    for (auto &[engine, ss] : sessions)
        if (ss->db.isValid())
            names << ss->db.connectionName();
    sessions.clear();
    for (const QString &n : names)
        QSqlDatabase::removeDatabase(n);
}

// Gives the engine's session, building it the first time. It returns an object even when set-up
// fails; the error stays in the map, so later tests of that engine report the same reason without
// a second try.
Session *session(const QString &engine) {
    // A reference into the map: for a new engine it is an empty pointer, which is filled below.
    // References to elements of a std::map stay valid while others are added.
    auto &slot = sessions[engine];
    if (slot)
        return slot.get();
    slot = std::make_unique<Session>();
    Session &ss = *slot;
    ss.server = AppServerProcess::shared(engine);
    if (!ss.server->isRunning()) {
        ss.error = ss.server->errorString();
        return &ss;
    }
    try {
        ss.server->attach(ss.entr, kEntr);
        ss.server->attach(ss.estq, kEstq);
        DbSettings settings = parseDbUrl(ss.server->database().url());
        // The password is taken from the database object separately, after the settings have been
        // parsed from the URL.
        settings.password = ss.server->database().password();
        // Named after the engine, because Qt keeps connections by name and a second one under the
        // same name would replace the first.
        ss.db = openDatabase(settings, QStringLiteral("expected-") + engine);
    } catch (const Error &e) {
        ss.error = e.message();
    }
    return &ss;
}

// Needs an "engine" column in the test's data and defines a variable of that name. It must stand
// directly in the test function, since QVERIFY2 leaves by a return.
#define SESSION(var)                                                                                                   \
    QFETCH(QString, engine);                                                                                           \
    Session *var = session(engine);                                                                                    \
    QVERIFY2(var->error.isEmpty(), qPrintable(var->error))

// The answer's packet loaded into a dataset of the screen's fields; each
// packet field has the dataset field's kind and size. Answers why not, or "".
QString load(ClientDataSet &ds, const QList<FieldSpec> &specs, const RemoteResult &r) {
    const Packet p = CheckResultServ(r, true, 0);
    // Closed and emptied first, so one dataset can take several answers in turn, even from methods
    // with different fields.
    ds.close();
    ds.clearFields();
    ds.addFields(specs);
    // With no specs the dataset takes its fields from the packet and there is nothing to compare.
    if (!specs.isEmpty()) {
        for (const PacketField &f : p.fields) {
            // The check goes one way: each field of the packet must exist in the dataset. A
            // dataset field that the packet lacks is not reported here.
            const Field *def = ds.findField(f.name);
            if (!def)
                return QStringLiteral("%1 is not a field of the dataset").arg(f.name);
            if (def->kind() != f.kind)
                return QStringLiteral("%1 has kind %2").arg(f.name, fieldKindName(f.kind));
            // Only strings have their size compared; for the other kinds the match of kind is
            // enough.
            if (f.kind == FieldKind::String && f.size != def->spec().size)
                return QStringLiteral("%1 has size %2, not %3").arg(f.name).arg(f.size).arg(def->spec().size);
        }
    }
    ds.setData(p);
    return {};
}

// Loads an answer, failing the test with the reason when it does not fit.
#define LOAD(ds, specs, answer)                                                                                        \
    do {                                                                                                               \
        QString why_;                                                                                                  \
        try {                                                                                                          \
            why_ = load(ds, specs, answer);                                                                            \
        } catch (const std::exception &e_) {                                                                           \
            why_ = QString::fromUtf8(e_.what());                                                                       \
        }                                                                                                              \
        if (!why_.isEmpty())                                                                                           \
            QFAIL(qPrintable(why_));                                                                                   \
    } while (0)

// Reads one field of each row, in the dataset's order. It moves the cursor and leaves it at the
// end, so a caller that then wants the values of a certain row has to go back to it.
QStringList column(ClientDataSet &ds, const QString &name) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.fieldByName(name).asString();
    return out;
}

QDateTime asDate(const QVariant &v) {
    // A driver may give a date column as text. The first 23 characters reach to the milliseconds,
    // as in 2026-11-21T00:00:00.000; further digits are cut off before dateFromWire reads it.
    if (v.typeId() == QMetaType::QString)
        return dateFromWire(v.toString().left(23));
    return v.toDateTime();
}

// The entry list's criteria, each as the filter builds it.
struct Filter {
    // The defaults select all entries of branch 0001 in 2026. A value such as series works
    // together with its "all" flag: a case that sets the value also clears the flag from "T" to
    // "".
    QString branch = "0001", kind = "T", sending, allSending = "T", registration, allRegistrations = "T";
    QString series, allSeries = "T";
    QDateTime entryFrom = day(2026, 1, 1), entryTo = day(2026, 12, 31), issueFrom, issueTo;
    // With noIssue at "N" the cases below expect only entries that have an issue date; "S" lets
    // the others in too.
    QString noIssue = "S", warehouse = "T", location = "T", documents, allDocuments = "T";
    QString productFrom, productTo, products, allProducts = "T";

    // The order is the contract with GetRomaEntrada, which takes 21 arguments by position.
    // Swapping two strings would still pass the check of kinds and simply ask a different
    // question.
    QList<RemoteArg> args() const {
        const auto r = [](const QString &v) { return RemoteArg::string(v, true); };
        return {r(branch),   r(kind),   r(sending),  r(allSending), r(registration), r(allRegistrations),
                r(series),   r(allSeries), RemoteArg::date(entryFrom, true), RemoteArg::date(entryTo, true),
                RemoteArg::date(issueFrom, true), RemoteArg::date(issueTo, true), r(noIssue), r(warehouse),
                r(location), r(documents), r(allDocuments), r(productFrom), r(productTo), r(products), r(allProducts)};
    }
};

// One entry as the database holds it, for the expectations to judge. entryList fills it by
// position, so a change in the order of these members has to be made there as well; most are
// strings and the compiler would not notice.
struct Entry {
    QString number, kind, emitter, registration, series, document, warehouse, location;
    // issued stays invalid when the entry has no issue date.
    QDateTime entered, issued;
    QList<QStringList> items; // product, warehouse, location
};

using Expect = std::function<bool(const Entry &)>;

} // namespace

// Lets Filter and Expect be columns of a test table, which stores its values as meta types. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Filter)
Q_DECLARE_METATYPE(Expect)

class TstReadMethods : public QObject {
    Q_OBJECT
private slots:
    // Runs after the last test, while the application object and the SQL drivers still exist;
    // leaving it to the destruction of the static map would be too late.
    void cleanupTestCase() { closeSessions(); }
    void stockParameters_data() { test::addEngineRows(); }
    void stockParameters();
    void entryList_data();
    void entryList();
    void entryReads_data() { test::addEngineRows(); }
    void entryReads();
    void releaseCheck_data() { test::addEngineRows(); }
    void releaseCheck();
    void installmentsProposal_data();
    void installmentsProposal();
    void productChecks_data() { test::addEngineRows(); }
    void productChecks();
    void filterSupport_data() { test::addEngineRows(); }
    void filterSupport();
    void operatorAccess_data() { test::addEngineRows(); }
    void operatorAccess();
    void stockServices_data() { test::addEngineRows(); }
    void stockServices();
};

// Asks for the parameters of each branch that has them and compares all the screen's fields with
// the stored row, by kind. A branch without any must give an empty packet.
void TstReadMethods::stockParameters() {
    SESSION(ss);
    const QList<FieldSpec> specs = est11000::paramEstoqueFields();
    const auto expected = ss->rows("SELECT * FROM PARAMESTOQUE WHERE IDENTRSAIDOP = 'E' AND CDTIPOOPER = '10'");
    // At least two branches, so that an answer which ignored the branch would show.
    QVERIFY(expected.size() >= 2);
    for (const QVariantList &row : expected) {
        // The branch is read as the first column of SELECT *, so this relies on the column order
        // of the table.
        const QString branch = row.value(0).toString();
        QList<RemoteArg> args{RemoteArg::string(branch, true), RemoteArg::string("E", true), RemoteArg::string("10", true)};
        ClientDataSet ds;
        LOAD(ds, specs, ss->estq.call("GetParamEstoque", args));
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(args[0].asString(), branch); // by reference, answered unchanged
        // Read again through a query of its own, because the fields are looked up by name below
        // and rows() gives them by position only.
        QSqlQuery q(ss->db);
        q.prepare("SELECT * FROM PARAMESTOQUE WHERE CDFILIAL = ? AND IDENTRSAIDOP = 'E' AND CDTIPOOPER = '10'");
        q.addBindValue(branch);
        QVERIFY(q.exec() && q.next());
        for (const FieldSpec &f : specs) {
            const QVariant want = q.value(f.name);
            const Field &got = ds.fieldByName(f.name);
            // Compared by kind: doubles with the tolerance of QCOMPARE, dates after asDate has
            // levelled out the drivers' forms, the rest as text.
            if (f.kind == FieldKind::Float)
                QCOMPARE(got.asFloat(), want.toDouble());
            else if (f.kind == FieldKind::DateTime)
                QCOMPARE(got.asDateTime(), asDate(want));
            else
                QCOMPARE(got.asString(), want.toString());
        }
    }
    ClientDataSet none;
    // An unknown branch is not an error: the packet arrives with its fields and no rows.
    LOAD(none, specs, ss->estq.call("GetParamEstoque", {s("9999"), s("E"), s("10")}));
    QVERIFY(none.isEmpty());
}

void TstReadMethods::entryList_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<Expect>("expect");
    // A filter and the rule that tells, for one entry, whether the filter should find it. The
    // cases are built once and then repeated for each engine.
    struct Case {
        const char *name;
        Filter f;
        Expect e;
    };
    QList<Case> cases;
    Filter f;
    cases.append({"everything", f, [](const Entry &) { return true; }});
    f = {};
    f.entryFrom = day(2026, 11, 20);
    // Up to 25 November at 08:00, while the rule takes entries before the 26th: one made on the
    // 25th at 17:00 must still be found.
    f.entryTo = day(2026, 11, 25, 8, 0); // the whole final day counts
    cases.append({"entry dates", f, [](const Entry &e) {
                      return e.entered >= day(2026, 11, 20) && e.entered < day(2026, 11, 26);
                  }});
    f = {};
    f.kind = "C";
    cases.append({"customers", f, [](const Entry &e) { return e.kind == "C"; }});
    // For branches a registration of "T" with its "all" flag cleared, and the sending branch left
    // at all, must still give the entries from any branch.
    f = {};
    f.kind = "L";
    f.registration = "T";
    f.allRegistrations = "";
    cases.append({"branches, any", f, [](const Entry &e) { return e.kind == "L"; }});
    // Builds on the filter above without a reset, so the kind stays "L" and only the sending
    // branch is narrowed.
    f.sending = "0002";
    f.allSending = "";
    cases.append({"branches, one", f, [](const Entry &e) { return e.kind == "L" && e.emitter == "0002"; }});
    f = {};
    f.kind = "F";
    f.registration = "61304577000181";
    f.allRegistrations = "";
    cases.append({"supplier registration", f, [](const Entry &e) {
                      return e.kind == "F" && e.registration == "61304577000181";
                  }});
    f = {};
    // Lists travel as one text of quoted values, the form that parseListText reads.
    f.series = "'1','U'";
    f.allSeries = "";
    cases.append({"series list", f, [](const Entry &e) { return e.series == "1" || e.series == "U"; }});
    f = {};
    // The last day counts whole here as well, hence the rule's limit before the 16th. Entries
    // without an issue date are left out by the "N".
    f.issueFrom = day(2026, 11, 10);
    f.issueTo = day(2026, 11, 15);
    f.noIssue = "N";
    cases.append({"issue dates", f, [](const Entry &e) {
                      return e.issued.isValid() && e.issued >= day(2026, 11, 10) && e.issued < day(2026, 11, 16);
                  }});
    // The whole range the date fields accept: every engine gives every entry.
    f = {};
    f.entryFrom = day(1, 1, 1);
    // The day after this one falls in the year 10000, so an upper limit worked out as "the next
    // day" has to cope with that on each engine.
    f.entryTo = day(9999, 12, 31);
    cases.append({"entry dates, widest range", f, [](const Entry &) { return true; }});
    // The wide entry dates of the case above still apply; this adds the same range for the issue
    // date and leaves out entries without one.
    f.issueFrom = day(1, 1, 1);
    f.issueTo = day(9999, 12, 31);
    f.noIssue = "N";
    cases.append({"issue dates, widest range", f, [](const Entry &e) { return e.issued.isValid(); }});
    f = {};
    f.warehouse = "000001";
    f.location = "000103";
    // The entry matches by its own place or by that of an item, but both codes must come from the
    // same one: the warehouse from one item and the location from another is not a match.
    cases.append({"warehouse and location", f, [](const Entry &e) {
                      if (e.warehouse == "000001" && e.location == "000103")
                          return true;
                      for (const QStringList &i : e.items)
                          if (i[1] == "000001" && i[2] == "000103")
                              return true;
                      return false;
                  }});
    f = {};
    f.documents = "'0000000001','0000000028'";
    f.allDocuments = "";
    cases.append({"document list", f, [](const Entry &e) {
                      return e.document == "0000000001" || e.document == "0000000028";
                  }});
    f = {};
    f.productFrom = "0101";
    f.productTo = "0101zz"; // a group code padded to the full length takes in its products
    f.allProducts = "";
    // Codes are compared as text. "010101" lies between "0101" and "0101zz", while "010201" is
    // past the end because its fourth character is already greater.
    cases.append({"product interval", f, [](const Entry &e) {
                      for (const QStringList &i : e.items)
                          if (i[0] >= "0101" && i[0] <= "0101zz")
                              return true;
                      return false;
                  }});
    f = {};
    f.products = "'030101','020102'";
    f.allProducts = "";
    cases.append({"product list", f, [](const Entry &e) {
                      for (const QStringList &i : e.items)
                          if (i[0] == "030101" || i[0] == "020102")
                              return true;
                      return false;
                  }});
    // Each case runs on each engine, and the row name carries both so a failure shows where it
    // happened.
    for (const QString &engine : test::availableEngines())
        for (const Case &c : cases)
            QTest::newRow(qPrintable(engine + ": " + c.name)) << engine << c.f << c.e;
}

// Reads the branch's entries and items with plain statements, applies the case's rule to them in
// memory and compares the numbers with the server's answer. The filtering is thus worked out a
// second time without the server's SQL.
void TstReadMethods::entryList() {
    SESSION(ss);
    QFETCH(Filter, filter);
    QFETCH(Expect, expect);

    QMap<QString, Entry> entries;
    for (const QVariantList &r :
         ss->rows("SELECT NRLANCESTQ, IDORIGDESTNF, CDFILIEMIT, NRINSJURNF, CDSERIEENTR, NRLANCTONF, CDALMOXARIFE,"
                  " CDLOCALESTOQ, DTLANCESTQ, DTEMISSAO FROM LANCESTQ WHERE CDFILIAL = ?",
                  {filter.branch})) {
        // The values follow the order of Entry's members. A null issue date becomes an invalid
        // QDateTime, which the rules test with isValid().
        Entry e{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(), r[5].toString(),
                r[6].toString(), r[7].toString(), asDate(r[8]), r[9].isNull() ? QDateTime() : asDate(r[9]), {}};
        entries.insert(e.number, e);
    }
    // Items are hung on the entry with their number; each list holds product, warehouse and
    // location, which the rules read as i[0], i[1] and i[2].
    for (const QVariantList &r : ss->rows("SELECT NRLANCESTQ, CDARVPROD, CDALMOXARIFE, CDLOCALESTOQ FROM ITLANCESTQ"
                                          " WHERE CDFILIAL = ?",
                                          {filter.branch}))
        entries[r[0].toString()].items << QStringList{r[1].toString(), r[2].toString(), r[3].toString()};
    // These point into entries, which therefore must not change from here on.
    QList<const Entry *> wanted;
    for (const Entry &e : std::as_const(entries))
        if (e.entered >= day(2026, 1, 1) && e.entered < day(2027, 1, 1) && expect(e))
            wanted << &e;
    // The answer must come sorted by entry time and then by number, so the order is tested along
    // with the contents.
    std::sort(wanted.begin(), wanted.end(), [](const Entry *a, const Entry *b) {
        return a->entered != b->entered ? a->entered < b->entered : a->number < b->number;
    });
    QStringList expectedNumbers;
    for (const Entry *e : wanted)
        expectedNumbers << e->number;
    // Two empty lists would compare equal, so a case that matches nothing in the demo data counts
    // as a failure.
    QVERIFY2(!expectedNumbers.isEmpty(), "the demo data should hold matching entries");

    ClientDataSet ds;
    LOAD(ds, est11000::romaEntradaFields(), ss->entr.call("GetRomaEntrada", filter.args()));
    QCOMPARE(column(ds, "NRLANCESTQ"), expectedNumbers);
    // All rows, not just some, must carry the branch that was asked for.
    QVERIFY(column(ds, "CDFILIAL").count(filter.branch) == ds.recordCount());
}

// Takes the first entry of each party kind and compares its header, items and installments with
// plain reads of the same tables.
void TstReadMethods::entryReads() {
    SESSION(ss);
    // An entry of each party kind, with its items and installments.
    const auto picks = ss->rows("SELECT L.NRLANCESTQ, L.NRLANCTONF, L.IDORIGDESTNF FROM LANCESTQ L"
                                " WHERE L.CDFILIAL = '0001' AND L.IDORIGDESTNF IS NOT NULL ORDER BY L.NRLANCESTQ");
    QSet<QString> kindsSeen;
    for (const QVariantList &pick : picks) {
        const QString number = pick[0].toString(), document = pick[1].toString(), kind = pick[2].toString();
        // Only the lowest-numbered entry of a kind is examined; later ones of that kind are passed
        // over.
        if (kindsSeen.contains(kind))
            continue;
        kindsSeen.insert(kind);

        ClientDataSet header;
        LOAD(header, est11000::lanctoEstFields(), ss->entr.call("GetLanctoEst", {s("0001"), s(number)}));
        QCOMPARE(header.recordCount(), 1);
        QCOMPARE(header.fieldByName("NRLANCTONF").asString(), document);
        // Left joins, because an entry need not refer to all three parties. A missing one gives a
        // null name, which reads as an empty string just like the empty field in the answer.
        const auto names = ss->rows("SELECT F.NMRAZSOCFORN, C.NMRAZSOCCLIE, E.NMRAZSOCFILI FROM LANCESTQ L"
                                    " LEFT JOIN FORNECEDOR F ON F.CDFORNECED = L.CDFORNECED"
                                    " LEFT JOIN CLIENTE C ON C.CDCLIENTE = L.CDCLIENTE"
                                    " LEFT JOIN FILIAL E ON E.CDFILIAL = L.CDFILIEMIT"
                                    " WHERE L.CDFILIAL = '0001' AND L.NRLANCESTQ = ?",
                                    {number});
        QCOMPARE(header.fieldByName("NMRAZSOCFORN").asString(), names[0][0].toString());
        QCOMPARE(header.fieldByName("NMRAZSOCCLIE").asString(), names[0][1].toString());
        QCOMPARE(header.fieldByName("NMFILIEMIT").asString(), names[0][2].toString());
        // The party that the kind points to must have a name; otherwise the three comparisons
        // above could pass on empty strings alone.
        const QString party = kind == "F" ? "NMRAZSOCFORN" : kind == "C" ? "NMRAZSOCCLIE" : "NMFILIEMIT";
        QVERIFY2(!header.fieldByName(party).asString().isEmpty(), qPrintable(number));

        ClientDataSet items;
        LOAD(items, est11000::itensEstFields(), ss->entr.call("GetItensEst", {s("0001"), s(number)}));
        QStringList wantItems, wantNames;
        for (const QVariantList &r : ss->rows("SELECT I.NRSEQUITEM, P.NMPRODUTO FROM ITLANCESTQ I"
                                              " JOIN PRODUTO P ON P.CDPRODUTO = I.CDPRODUTO"
                                              " WHERE I.CDFILIAL = '0001' AND I.NRLANCESTQ = ? ORDER BY I.NRSEQUITEM",
                                              {number})) {
            wantItems << r[0].toString();
            wantNames << r[1].toString();
        }
        QVERIFY(!wantItems.isEmpty());
        QCOMPARE(column(items, "NRSEQUITEM"), wantItems);
        QCOMPARE(column(items, "NMPRODUTO"), wantNames);
        // The status must be empty in each item: joining the column leaves nothing only if no row
        // has a value.
        QVERIFY(column(items, "IDSTATUS").join("").isEmpty());

        ClientDataSet installments;
        // Installments are found by the document number, not by the entry number used for the two
        // reads before.
        LOAD(installments, est11000::contaPagarFields(), ss->entr.call("GetContaPagar", {s("0001"), s(document)}));
        QStringList wantSeq;
        for (const QVariantList &r : ss->rows("SELECT NRSEQVENPAG FROM CONTAPAGAR WHERE CDFILIAL = '0001' AND NRLANCTONF = ?"
                                              " ORDER BY NRSEQVENPAG",
                                              {document}))
            wantSeq << r[0].toString();
        // Both lists may be empty here, since an entry need not have installments.
        QCOMPARE(column(installments, "NRSEQVENPAG"), wantSeq);
    }
    // Suppliers, customers and branches must all have occurred, or part of the loop was not
    // exercised.
    QCOMPARE(kindsSeen.size(), 3);

    ClientDataSet none;
    LOAD(none, est11000::lanctoEstFields(), ss->entr.call("GetLanctoEst", {s("0001"), s("9999999999")}));
    QVERIFY(none.isEmpty());
}

// A closed day must give one error row and an open day none. The dates come from the closings
// themselves, so the test follows the demo data.
void TstReadMethods::releaseCheck() {
    SESSION(ss);
    const auto closings = ss->rows("SELECT CDFILIAL, DTFECHAMENTO FROM FECHAMENTO");
    QVERIFY(!closings.isEmpty());
    for (const QVariantList &c : closings) {
        const QString branch = c[0].toString();
        const QDate closed = asDate(c[1]).date();
        ClientDataSet errors; // cdsErrosLanc takes the packet's fields
        // The afternoon time is deliberate input: a closing is for a day, so 15:40 on the closed
        // day must be found as well as midnight.
        LOAD(errors, {}, ss->entr.call("Verif_Liberacao", {s(branch), RemoteArg::date(QDateTime(closed, QTime(15, 40)))}));
        QCOMPARE(errors.recordCount(), 1);
        QVERIFY(errors.locate("CDERRO", QStringLiteral("lib00200_2"), LocateOptions{true, false}));

        const QDate free = closed.addDays(-1);
        // The day before a closing may be closed too; the check for a free day runs only when it
        // is not.
        if (ss->rows("SELECT 1 FROM FECHAMENTO WHERE CDFILIAL = ? AND DTFECHAMENTO = ?",
                     {branch, QDateTime(free, QTime(0, 0))}).isEmpty()) {
            ClientDataSet none;
            LOAD(none, {}, ss->entr.call("Verif_Liberacao", {s(branch), RemoteArg::date(QDateTime(free, QTime(0, 0)))}));
            QVERIFY(none.isEmpty());
            // Even with no rows the packet carries its fields, so a dataset that takes them from
            // it can still look up CDERRO.
            QVERIFY(none.findField("CDERRO"));
        }
    }
}

void TstReadMethods::installmentsProposal_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<double>("value");
    QTest::addColumn<QDateTime>("issued");
    QTest::addColumn<QDateTime>("entered");
    QTest::addColumn<QString>("form"); // whose installments to expect; empty: none
    for (const QString &e : test::availableEngines()) {
        // Starts a row with the engine already filled in; the lines below add the other seven
        // columns, from supplier to form. The return type is spelled out because the lambda would
        // otherwise try to return a copy of the row.
        const auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(e + ": " + name)) << e; };
        // 100001 cents cannot be halved evenly, so the two installments have to differ by the odd
        // cent and still add up.
        row("two halves, odd cent") << "F00005" << "F" << "" << 1000.01 << day(2026, 11, 10) << day(2026, 11, 12) << "04";
        // 10000 cents in three leave one over: three times 33.33 gives 99.99, and the missing cent
        // must be in one of them.
        row("three thirds") << "F00001" << "F" << "" << 100.0 << day(2026, 11, 10) << day(2026, 11, 12) << "02";
        // Two cents among three installments leave at least one at zero, which is allowed, while a
        // negative one is not.
        row("less than a cent each") << "F00001" << "F" << "" << 0.02 << day(2026, 11, 10) << day(2026, 11, 12) << "02";
        // Without an issue date the days are counted from the entry date.
        row("no issue date: from entry") << "F00001" << "F" << "" << 250.0 << QDateTime() << day(2026, 11, 12) << "02";
        // For kind "C" the form of payment comes from the customer, and the supplier is empty.
        row("customer's form") << "" << "C" << "C00003" << 80.0 << day(2026, 11, 30) << day(2026, 12, 1) << "03";
        row("supplier without form") << "F00004" << "F" << "" << 500.0 << day(2026, 11, 10) << day(2026, 11, 12) << "";
        // The same supplier as in the first row, so it does have a form; the zero value alone must
        // lead to no installments.
        row("value zero") << "F00005" << "F" << "" << 0.0 << day(2026, 11, 10) << day(2026, 11, 12) << "";
    }
}

void TstReadMethods::installmentsProposal() {
    SESSION(ss);
    QFETCH(QString, supplier);
    QFETCH(QString, kind);
    QFETCH(QString, customer);
    QFETCH(double, value);
    QFETCH(QDateTime, issued);
    QFETCH(QDateTime, entered);
    QFETCH(QString, form);
    const QJsonValue answer = ss->entr.call("CriaVencimentos", {s(supplier), RemoteArg::number(value),
                                                                RemoteArg::date(issued), RemoteArg::date(entered),
                                                                s(kind), s(customer)});
    const QJsonArray a = answer.toArray();
    // Three parallel arrays with one place per installment: days, dates and values. They are there
    // even when empty.
    QCOMPARE(a.size(), 3);
    // Stays empty when the row expects no installments, and the size checks below then demand
    // empty arrays.
    QList<int> wantDays;
    if (!form.isEmpty())
        for (const QVariantList &r : ss->rows("SELECT QTDIASPARC FROM FORMAPGTOPARC WHERE IDTPFORPGT = ? ORDER BY NRSEQPARC",
                                              {form}))
            wantDays << r[0].toInt();
    const QJsonArray days = a[0].toArray(), dates = a[1].toArray(), values = a[2].toArray();
    QCOMPARE(days.size(), wantDays.size());
    QCOMPARE(dates.size(), wantDays.size());
    QCOMPARE(values.size(), wantDays.size());
    // The issue date if there is one, otherwise the entry date, without the time of day.
    const QDate base = (issued.isValid() ? issued : entered).date();
    qint64 cents = 0;
    for (int i = 0; i < wantDays.size(); ++i) {
        QCOMPARE(days[i].toInt(), wantDays[i]);
        // Counted from the base day at midnight: 30 days after 10 November is 10 December.
        QCOMPARE(dateFromWire(dates[i].toString()), QDateTime(base.addDays(wantDays[i]), QTime(0, 0)));
        const double v = values[i].toDouble();
        QVERIFY(v >= 0);
        QCOMPARE(v * 100, double(std::llround(v * 100))); // whole cents
        // Added as whole cents, so that the rounding of doubles cannot build up over the sum.
        cents += std::llround(v * 100);
    }
    // With no installments the sum is 0 although the value may be 500, so the total is compared
    // only when there are some.
    if (!wantDays.isEmpty())
        QCOMPARE(cents, std::llround(value * 100));
}

void TstReadMethods::productChecks() {
    SESSION(ss);
    // Last purchase: the branch's value, or 0 without one.
    for (const QVariantList &r : ss->rows("SELECT CDFILIAL, CDPRODUTO, VRLIQCMPPROD FROM PRODFILI")) {
        ClientDataSet ds;
        // This method takes the product code CDPRODUTO, whereas getVdProdFili further down takes
        // CDARVPROD; the two are different columns of the product.
        LOAD(ds, est11000::prodFiliFields(), ss->entr.call("GetProdFili", {s(r[0].toString()), s(r[1].toString())}));
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.fieldByName("VRLIQCMPPROD").asFloat(), r[2].toDouble());
    }
    ClientDataSet unknown;
    LOAD(unknown, est11000::prodFiliFields(), ss->entr.call("GetProdFili", {s("0001"), s("NADA")}));
    // An unknown product still gives one row, with the value 0. The activity check below differs:
    // there an unknown code gives no row.
    QCOMPARE(unknown.recordCount(), 1);
    QCOMPARE(unknown.fieldByName("VRLIQCMPPROD").asFloat(), 0.0);

    // Activity: "I" where the branch says so, "A" where it has no row.
    const auto inactive = ss->rows("SELECT F.CDFILIAL, P.CDARVPROD FROM PRODFILI F JOIN PRODUTO P ON P.CDPRODUTO = F.CDPRODUTO"
                                   " WHERE F.IDPRODATIV = 'I'");
    QVERIFY(!inactive.isEmpty());
    ClientDataSet act;
    LOAD(act, est11000::vdProdFiliFields(),
         ss->entr.call("getVdProdFili", {s(inactive[0][0].toString()), s(inactive[0][1].toString())}));
    QCOMPARE(act.recordCount(), 1);
    QCOMPARE(act.fieldByName("IDPRODATIV").asString(), QStringLiteral("I"));
    QCOMPARE(act.fieldByName("CDFILIAL").asString(), inactive[0][0].toString());
    // A product of level 3 without a row for branch 0003, so the "A" in the answer can only be the
    // default.
    const auto noRow = ss->rows("SELECT P.CDARVPROD, P.NMPRODUTO FROM PRODUTO P WHERE P.CDNVPRODUTO = '3' AND NOT EXISTS"
                                " (SELECT 1 FROM PRODFILI F WHERE F.CDFILIAL = '0003' AND F.CDPRODUTO = P.CDPRODUTO)");
    QVERIFY(!noRow.isEmpty());
    LOAD(act, est11000::vdProdFiliFields(), ss->entr.call("getVdProdFili", {s("0003"), s(noRow[0][0].toString())}));
    QCOMPARE(act.fieldByName("IDPRODATIV").asString(), QStringLiteral("A"));
    QCOMPARE(act.fieldByName("NMPRODUTO").asString(), noRow[0][1].toString());
    LOAD(act, est11000::vdProdFiliFields(), ss->entr.call("getVdProdFili", {s("0001"), s("999999")}));
    QVERIFY(act.isEmpty());

    // Purchase-analysis requests: open ones on the product and lot of the document.
    const auto requests = ss->rows("SELECT A.CDFILIAL, A.NRLANCTONF, I.CDPRODUTO, I.NRLOTEESTQ, I.NRSUBLOTE, A.IDSITUAUDIT,"
                                   " A.NRAUDITORIA FROM AUDITORIA A JOIN ITAUDITORIA I ON I.CDFILIAL = A.CDFILIAL"
                                   " AND I.NRAUDITORIA = A.NRAUDITORIA");
    QVERIFY(!requests.isEmpty());
    bool sawOpen = false, sawClosed = false;
    for (const QVariantList &r : requests) {
        // Only requests in situation "P" count as open; a closed one must not be found.
        const bool open = r[5].toString() == "P";
        (open ? sawOpen : sawClosed) = true;
        ClientDataSet aud;
        // The branch goes in twice, as the first and the fifth argument: once for the product and
        // lot, once with the document number.
        const QList<RemoteArg> args{s(r[0].toString()), s(r[2].toString()), s(r[3].toString()), s(r[4].toString()),
                                    s(r[0].toString()), s(r[1].toString())};
        LOAD(aud, est11000::auditoriaFields(), ss->entr.call("GetAuditoria", args));
        // An open request must be found exactly once, although other requests are stored beside
        // it.
        QCOMPARE(aud.recordCount(), open ? 1 : 0);
        if (open)
            QCOMPARE(aud.fieldByName("NRAUDITORIA").asString(), r[6].toString());
        QList<RemoteArg> otherLot = args;
        // The same request with a different lot: nothing may be found, which shows that the lot
        // takes part in the search.
        otherLot[2] = s("OUTRO-LOTE");
        LOAD(aud, est11000::auditoriaFields(), ss->entr.call("GetAuditoria", otherLot));
        QVERIFY(aud.isEmpty());
    }
    // Both situations must occur in the demo data, or one half of the rule went untested.
    QVERIFY(sawOpen && sawClosed);
}

void TstReadMethods::filterSupport() {
    SESSION(ss);
    ClientDataSet max;
    LOAD(max, {}, ss->entr.call("GetMaxData", {s("0001")}));
    QCOMPARE(max.recordCount(), 1);
    QCOMPARE(max.field(0).fieldName(), QStringLiteral("DTENTRSAID"));
    QCOMPARE(max.field(0).kind(), FieldKind::DateTime);
    QCOMPARE(max.fieldByName("DTENTRSAID").asDateTime(),
             asDate(ss->rows("SELECT MAX(DTLANCESTQ) FROM LANCESTQ WHERE CDFILIAL = '0001'")[0][0]));
    // As with MAX over no rows in SQL, a branch without entries gives one row with a null date,
    // not an empty packet.
    LOAD(max, {}, ss->entr.call("GetMaxData", {s("0003")})); // no entries there
    QCOMPARE(max.recordCount(), 1);
    QVERIFY(max.fieldByName("DTENTRSAID").isNull());

    ClientDataSet docs;
    LOAD(docs, {}, ss->entr.call("GetNumeroDocumento", {s("0001")}));
    // Three fields: the document number, the mark and the invoice field that the lines below look
    // up.
    QCOMPARE(docs.fieldCount(), 3);
    QStringList want;
    for (const QVariantList &r : ss->rows("SELECT NRLANCTONF FROM LANCESTQ WHERE CDFILIAL = '0001' AND NRLANCTONF IS NOT NULL"))
        want << r[0].toString();
    QStringList got = column(docs, "NRLANCTONF");
    // Both sides are sorted, so the order of the documents is not part of what is tested.
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    QCOMPARE(got, want);
    // Each document must arrive unmarked, with "N".
    QCOMPARE(column(docs, "IDMARCADO").count("N"), docs.recordCount());
    QCOMPARE(docs.fieldByName("NRNOTAFISC").size(), 20);
}

void TstReadMethods::operatorAccess() {
    SESSION(ss);
    const auto warehouses = ss->rows("SELECT CDFILIAL, CDOPERADOR, CDALMOXARIFE, IDACESSO FROM OPERALMOX");
    QVERIFY(!warehouses.isEmpty());
    for (const QVariantList &r : warehouses)
        QCOMPARE(ss->estq.call("GetAlmoxOper", {s(r[0].toString()), s(r[1].toString()), s(r[2].toString())}).toBool(),
                 r[3].toString() == "N");
    // An operator with no row for the warehouse is not barred from it, so the answer is false.
    QCOMPARE(ss->estq.call("GetAlmoxOper", {s("0001"), s("OUTRO"), s(warehouses[0][2].toString())}).toBool(), false);
    const auto locations = ss->rows("SELECT CDFILIAL, CDOPERADOR, CDALMOXARIFE, CDLOCALESTOQ, IDACESSO FROM OPERLOCAL");
    QVERIFY(!locations.isEmpty());
    for (const QVariantList &r : locations)
        QCOMPARE(ss->estq.call("GetLocalOper", {s(r[0].toString()), s(r[1].toString()), s(r[2].toString()),
                                                 s(r[3].toString())}).toBool(),
                 r[4].toString() == "N");
}

// The business library's calls on the general stock object.
void TstReadMethods::stockServices() {
    SESSION(ss);
    const auto rowsOf = [](ClientDataSet &ds, const QStringList &fields) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList r;
            for (const QString &f : fields)
                r << ds.fieldByName(f).asString();
            out << r.join('|');
        }
        return out;
    };
    // Pending inventories, up to a day or all.
    for (const QVariantList &inv : ss->rows("SELECT CDFILIAL, NRINVENTARIO, DTINVENTARIO FROM INVENTARIO WHERE IDSITUINVENT = 'P'")) {
        const QString branch = inv[0].toString();
        const QDate day = asDate(inv[2]).date();
        ClientDataSet ds;
        // Asked at 15:00 of the inventory's own day, which has to include it.
        LOAD(ds, {}, ss->estq.call("GetInventPendente", {s(branch), RemoteArg::date(QDateTime(day, QTime(15, 0)))}));
        QVERIFY(column(ds, "NRINVENTARIO").contains(inv[1].toString()));
        // An invalid date means no limit.
        LOAD(ds, {}, ss->estq.call("GetInventPendente", {s(branch), RemoteArg::date(QDateTime())}));
        QVERIFY(column(ds, "NRINVENTARIO").contains(inv[1].toString()));
        LOAD(ds, {}, ss->estq.call("GetInventPendente", {s(branch), RemoteArg::date(QDateTime(day.addDays(-1), QTime(0, 0)))}));
        QVERIFY(!column(ds, "NRINVENTARIO").contains(inv[1].toString()));
    }
    const auto finished = ss->rows("SELECT CDFILIAL, NRINVENTARIO FROM INVENTARIO WHERE IDSITUINVENT <> 'P'");
    for (const QVariantList &inv : finished) {
        ClientDataSet ds;
        LOAD(ds, {}, ss->estq.call("GetInventPendente", {s(inv[0].toString()), RemoteArg::date(QDateTime())}));
        // A finished inventory must stay out even when no date limits the answer.
        QVERIFY(!column(ds, "NRINVENTARIO").contains(inv[1].toString()));
    }

    // Stock set-up of each branch, "N" throughout for one without parameters.
    const QStringList flags{"IDCTRLESTQ", "IDUTILALMOX", "IDUTILLCESTQ", "IDUTILLOTE"};
    for (const QVariantList &b : ss->rows("SELECT F.CDFILIAL, P.IDCTRLESTQ, P.IDUTILALMOX, P.IDUTILLCESTQ, P.IDUTILLOTE"
                                          " FROM FILIAL F LEFT JOIN PARAMESTOQUE P ON P.CDFILIAL = F.CDFILIAL"
                                          " AND P.IDENTRSAIDOP = 'E' AND P.CDTIPOOPER = '10'")) {
        ClientDataSet ds;
        LOAD(ds, {}, ss->estq.call("GetSetupEstoque", {s(b[0].toString())}));
        QCOMPARE(ds.recordCount(), 1);
        for (int i = 0; i < flags.size(); ++i)
            QCOMPARE(ds.fieldByName(flags[i]).asString(), b[i + 1].isNull() ? QStringLiteral("N") : b[i + 1].toString());
    }
    ClientDataSet none;
    LOAD(none, {}, ss->estq.call("GetSetupEstoque", {s("9999")}));
    // Even a branch that does not exist gets one row, with the four flags at "N".
    QCOMPARE(rowsOf(none, flags), QStringList{"N|N|N|N"});

    // Places of a stock product, open to the operator, with their stock.
    const QString product = "1011", op = "DEMO";
    // Turns the rows of a statement into "code|stock" texts. For an exit, places without stock are
    // dropped here, after the read, so one statement serves both flags.
    const auto expectPlaces = [&](const QString &sql, const QVariantList &binds, bool exit) {
        QStringList out;
        for (const QVariantList &r : ss->rows(sql, binds))
            if (!exit || r[1].toDouble() > 0)
                out << QStringLiteral("%1|%2").arg(r[0].toString()).arg(r[1].toDouble());
        return out;
    };
    // The first question mark is the product and the second the operator. COALESCE turns a missing
    // position into 0, so warehouses that never held the product are still listed when it is not
    // an exit. The blank code is left out.
    const QString warehouses =
        "SELECT A.CDALMOXARIFE, (SELECT COALESCE(SUM(P.QTESTOQUE), 0) FROM POSESTOQUE P WHERE P.CDFILIAL = A.CDFILIAL"
        " AND P.CDALMOXARIFE = A.CDALMOXARIFE AND P.CDPRODUTO = ?) FROM ALMOXARIFADO A WHERE A.CDFILIAL = '0001'"
        " AND A.CDALMOXARIFE <> ' ' AND A.CDALMOXARIFE NOT IN (SELECT CDALMOXARIFE FROM OPERALMOX WHERE CDFILIAL = '0001'"
        " AND CDOPERADOR = ? AND IDACESSO = 'N') ORDER BY A.CDALMOXARIFE";
    // Here the question marks are product, warehouse and operator, in that order.
    const QString locations =
        "SELECT L.CDLOCALESTOQ, (SELECT COALESCE(SUM(P.QTESTOQUE), 0) FROM POSESTOQUE P WHERE P.CDFILIAL = L.CDFILIAL"
        " AND P.CDALMOXARIFE = L.CDALMOXARIFE AND P.CDLOCALESTOQ = L.CDLOCALESTOQ AND P.CDPRODUTO = ?)"
        " FROM LOCALESTOQUE L WHERE L.CDFILIAL = '0001' AND L.CDALMOXARIFE = ? AND L.CDLOCALESTOQ <> ' '"
        " AND L.CDLOCALESTOQ NOT IN (SELECT CDLOCALESTOQ FROM OPERLOCAL WHERE CDFILIAL = '0001' AND CDOPERADOR = ?"
        " AND CDALMOXARIFE = L.CDALMOXARIFE AND IDACESSO = 'N') ORDER BY L.CDLOCALESTOQ";
    for (const bool exit : {false, true}) {
        const QString flag = exit ? "S" : "N";
        ClientDataSet ds;
        LOAD(ds, {}, ss->estq.call("GetAlmoxProduto", {s("0001"), s(op), s(product), s(flag)}));
        QStringList got;
        for (ds.first(); !ds.eof(); ds.next())
            got << QStringLiteral("%1|%2").arg(ds.fieldByName("CDALMOXARIFE").asString()).arg(ds.fieldByName("QTESTOQUE").asFloat());
        QCOMPARE(got, expectPlaces(warehouses, {product, op}, exit));
        QVERIFY(!column(ds, "CDALMOXARIFE").contains("000003")); // closed to the operator

        for (const QString &wh : {QStringLiteral("000001"), QStringLiteral("000002")}) {
            LOAD(ds, {}, ss->estq.call("GetLocalProduto", {s("0001"), s(op), s(wh), s(product), s(flag)}));
            // ds and got are used again for each warehouse.
            got.clear();
            for (ds.first(); !ds.eof(); ds.next())
                got << QStringLiteral("%1|%2").arg(ds.fieldByName("CDLOCALESTOQ").asString()).arg(ds.fieldByName("QTESTOQUE").asFloat());
            QCOMPARE(got, expectPlaces(locations, {product, wh, op}, exit));
        }
    }

    // Lots at one place; for an exit only those with stock; between two dates.
    const auto lots = ss->rows("SELECT NRLOTEESTQ, QTESTOQUE, DTULTMOVI FROM POSESTOQUE WHERE CDFILIAL = '0001'"
                               " AND CDPRODUTO = ? AND CDALMOXARIFE = '000001' AND CDLOCALESTOQ = '000102' ORDER BY NRLOTEESTQ",
                               {product});
    QVERIFY(!lots.isEmpty());
    QStringList all, inStock;
    for (const QVariantList &r : lots) {
        // all keeps each lot at the place; inStock keeps those with a quantity above zero, which
        // is what an exit may take from.
        all << r[0].toString();
        if (r[1].toDouble() > 0)
            inStock << r[0].toString();
    }
    // The last movement of the first lot is the date around which the two date checks below are
    // built.
    const QDate moved = asDate(lots[0][2]).date();
    ClientDataSet ds;
    const auto lotArgs = [&](const char *exit, const QDateTime &from, const QDateTime &to) {
        return QList<RemoteArg>{s("0001"), s(product), s("000001"), s("000102"), s(exit), RemoteArg::date(from),
                                RemoteArg::date(to)};
    };
    LOAD(ds, {}, ss->estq.call("GetLoteProduto", lotArgs("N", QDateTime(), QDateTime())));
    QCOMPARE(column(ds, "NRLOTEESTQ"), all);
    LOAD(ds, {}, ss->estq.call("GetLoteProduto", lotArgs("S", QDateTime(), QDateTime())));
    QCOMPARE(column(ds, "NRLOTEESTQ"), inStock);
    // The start is noon and the end midnight of the same day. Taken as moments this range would be
    // empty, so the lot is found only if both count as whole days.
    LOAD(ds, {}, ss->estq.call("GetLoteProduto", lotArgs("N", QDateTime(moved, QTime(12, 0)), QDateTime(moved, QTime(0, 0)))));
    QVERIFY(column(ds, "NRLOTEESTQ").contains(lots[0][0].toString()));
    // The thirty days that end just before the movement: the lot must not appear.
    LOAD(ds, {}, ss->estq.call("GetLoteProduto",
                                lotArgs("N", QDateTime(moved.addDays(-30), QTime(0, 0)), QDateTime(moved.addDays(-1), QTime(0, 0)))));
    QVERIFY(!column(ds, "NRLOTEESTQ").contains(lots[0][0].toString()));
}

QTEST_GUILESS_MAIN(TstReadMethods)
#include "tst_read_methods.moc"
