// Black-box protocol tests against a running est-appserver: whatever a
// client sends, it gets an error answer or a closed connection, and the
// server goes on serving the others.
#include "net/check_result.h"
#include "net/net_connection.h"
#include "raw_client.h"
#include "support/app_server_process.h"

#include <QJsonArray>
#include <QtTest>

using namespace est;
using est::test::AppServerProcess;

namespace {

// The two remote objects of the server. A method belongs to one of them, and calling it on the
// other is an error.
const QString kEntr = QStringLiteral("Est11000.rdmEntrEstoque");
const QString kEstq = QStringLiteral("Est00000.rdmEstoque");

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

struct Call {
    QString object;
    QString method;
    QList<RemoteArg> args;
};

// Every read method with ordinary arguments over the demo data.
QList<Call> ordinaryCalls() {
    // s builds arguments passed by reference and v builds them by value; the entry list and
    // GetParamEstoque use the first form. The metacharacter test keeps that flag when it replaces
    // a value.
    const auto s = [](const char *v) { return RemoteArg::string(QString::fromUtf8(v), true); };
    QList<RemoteArg> roma{s("0001"), s("T"), s(""), s("T"), s(""), s("T"), s(""), s("T"),
                          RemoteArg::date(day(2026, 1, 1), true), RemoteArg::date(day(2026, 12, 31), true),
                          RemoteArg::date(QDateTime(), true), RemoteArg::date(QDateTime(), true),
                          s("S"), s("T"), s("T"), s(""), s("T"), s(""), s(""), s(""), s("T")};
    const auto v = [](const char *x) { return RemoteArg::string(QString::fromUtf8(x)); };
    // The entry list has to stay first: sqlMetacharactersAreOnlyData counts the stored entries
    // through calls.first(), before and after its run.
    return {
        {kEntr, "GetRomaEntrada", roma},
        {kEntr, "GetLanctoEst", {v("0001"), v("0000000001")}},
        {kEntr, "GetItensEst", {v("0001"), v("0000000001")}},
        {kEntr, "GetContaPagar", {v("0001"), v("0000000001")}},
        {kEntr, "Verif_Liberacao", {v("0001"), RemoteArg::date(day(2026, 11, 21))}},
        {kEntr, "CriaVencimentos",
         {v("F00002"), RemoteArg::number(1000), RemoteArg::date(day(2026, 11, 1)), RemoteArg::date(day(2026, 11, 2)),
          v("F"), v("")}},
        {kEntr, "GetProdFili", {v("0001"), v("1011")}},
        {kEntr, "getVdProdFili", {v("0001"), v("010101")}},
        {kEntr, "GetAuditoria", {v("0001"), v("1011"), v("L261104"), v("0001"), v("0001"), v("0000000031")}},
        {kEntr, "GetMaxData", {v("0001")}},
        {kEntr, "GetNumeroDocumento", {v("0001")}},
        {kEstq, "GetParamEstoque", {s("0001"), s("E"), s("10")}},
        {kEstq, "GetAlmoxOper", {v("0001"), v("DEMO"), v("000001")}},
        {kEstq, "GetLocalOper", {v("0001"), v("DEMO"), v("000001"), v("000001")}},
        {kEstq, "GetInventPendente", {v("0002"), RemoteArg::date(QDateTime())}},
        {kEstq, "GetSetupEstoque", {v("0001")}},
        // An operator without closed places: a closure only ever hides places.
        {kEstq, "GetAlmoxProduto", {v("0001"), v("LIVRE"), v("1011"), v("N")}},
        {kEstq, "GetLocalProduto", {v("0001"), v("LIVRE"), v("000001"), v("1011"), v("N")}},
        {kEstq, "GetLoteProduto",
         {v("0001"), v("1011"), v("000001"), v("000102"), v("N"), RemoteArg::date(QDateTime()),
          RemoteArg::date(QDateTime())}},
    };
}

// How much an answer holds: packet rows, installments, or a true.
int answerSize(const RemoteResult &r) {
    // The size depends on the shape of the answer: a bool counts 1 or 0, and a packet counts its
    // rows.
    if (r.isBool())
        return r.toBool() ? 1 : 0;
    if (r.isObject())
        return int(CheckResultServ(r, true, 0).rows.size());
    // What remains is an array of parallel arrays, as CriaVencimentos gives (days, dates, values).
    // The length of the first is the number of installments; an empty outer array counts as 0.
    const QJsonArray a = r.toJson().toArray();
    return a.isEmpty() ? 0 : int(a.first().toArray().size());
}

} // namespace

// Most tests open a raw connection, send something wrong on it and then call othersStillServed,
// which uses the bystander's connection to show that the server still answers. The raw client is
// needed because TNetConnection builds its own requests and could not send broken frames.
class TstProtocol : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void malformedRequestsGetErrorAnswers_data();
    void malformedRequestsGetErrorAnswers();
    void truncatedFrameLeavesOthersServed();
    void frameOverLimitClosesOnlyThatConnection();
    void wrongArguments_data();
    void wrongArguments();
    void sqlMetacharactersAreOnlyData_data();
    void sqlMetacharactersAreOnlyData();
    void droppedIdleLinkReopensBeforeTheRequest();

private:
    void othersStillServed();
    // The process shared by the tests, set once in initTestCase. The test that restarts a server
    // uses one of its own, so the port and the bystander's link stay valid here.
    AppServerProcess *m_server = nullptr;
    TNetConnection m_bystander; // another client, open all along
};

// Qt Test runs this before the other slots and skips them if it fails, so they can use m_server
// without checking it.
void TstProtocol::initTestCase() {
    m_server = AppServerProcess::shared();
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorString()));
    m_server->attach(m_bystander, kEntr);
}

// Asks for one known entry on the connection opened at the start. It is private and not a slot, so
// Qt Test does not run it as a test. A failed check marks the running test as failed but returns
// only to the caller.
void TstProtocol::othersStillServed() {
    const Packet p = CheckResultServ(
        m_bystander.call(QStringLiteral("GetLanctoEst"), {RemoteArg::string("0001"), RemoteArg::string("0000000001")}),
        true, 0);
    QCOMPARE(p.rows.size(), 1);
}

// Each row pairs a payload with a piece of the expected message, so an answer that complains about
// something else fails too.
void TstProtocol::malformedRequestsGetErrorAnswers_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("message");
    QTest::newRow("not json") << QByteArray("{\"id\":1,") << "malformada";
    QTest::newRow("not utf-8 json") << QByteArray("\xff\xfe\x00") << "malformada";
    QTest::newRow("json array") << QByteArray("[1]") << "objeto esperado";
    // Object and method are right here, so the missing id is what the answer has to name.
    QTest::newRow("no id") << QByteArray(R"({"object":"Est11000.rdmEntrEstoque","method":"GetMaxData","args":[]})")
                           << "identificador";
    QTest::newRow("unknown object")
        << QByteArray(R"({"id":2,"object":"Est99999.rdmNada","method":"GetMaxData","args":[]})") << "Est99999.rdmNada";
    QTest::newRow("unknown method")
        << QByteArray(R"({"id":3,"object":"Est11000.rdmEntrEstoque","method":"Apagar","args":[]})") << "Apagar";
    // The method exists, but on the stock object: names are looked up within the object asked for.
    QTest::newRow("method of the other object")
        << QByteArray(R"({"id":4,"object":"Est11000.rdmEntrEstoque","method":"GetParamEstoque","args":[]})")
        << "GetParamEstoque";
    // The real name is getVdProdFili; one capital letter makes it unknown.
    QTest::newRow("method name differs in case")
        << QByteArray(R"({"id":5,"object":"Est11000.rdmEntrEstoque","method":"GetVdProdFili","args":[]})")
        << "GetVdProdFili";
    QTest::newRow("unknown kind")
        << QByteArray(R"({"id":6,"object":"Est11000.rdmEntrEstoque","method":"GetMaxData","args":[{"kind":"variant","value":1}]})")
        << "tipo desconhecido";
}

// Each malformed request gets an error answer and the same connection goes on.
void TstProtocol::malformedRequestsGetErrorAnswers() {
    QFETCH(QByteArray, payload);
    QFETCH(QString, message);
    RawClient c;
    QVERIFY(c.connectTo(m_server->port()));
    c.sendFrame(payload);
    const QJsonObject a = c.answer();
    const QString text = a.value("error").toObject().value("message").toString();
    QVERIFY2(text.contains(message), qPrintable(QString::fromUtf8(QJsonDocument(a).toJson())));
    // An answer carries either an error or a result, not both.
    QVERIFY(!a.contains("result"));

    // A correct request on the same connection. The answer must repeat id 10 and hold a packet,
    // which shows that the bad payload was consumed whole and the next frame was read from its
    // true start.
    c.sendJson(request(10, kEntr, "GetMaxData", {strArg("0001")}));
    const QJsonObject ok = c.answer();
    QCOMPARE(ok.value("id").toInt(), 10);
    QVERIFY(ok.value("result").isObject());
    othersStillServed();
}

void TstProtocol::truncatedFrameLeavesOthersServed() {
    RawClient c;
    QVERIFY(c.connectTo(m_server->port()));
    // The frame is the length prefix followed by the JSON; half of it holds the whole prefix and
    // part of the body, so the server knows how much is still to come.
    const QByteArray whole = frame(QJsonDocument(request(1, kEntr, "GetMaxData", {strArg("0001")})).toJson());
    c.sendBytes(whole.left(whole.size() / 2));
    // An empty object means that no answer came in the 300 allowed. The server has to wait here,
    // not reject the unfinished request.
    QVERIFY(c.answer(300).isEmpty()); // nothing to answer yet
    othersStillServed();              // while that one waits for the rest
    // Closing with the frame still incomplete must not disturb the other connection either.
    c.socket().close();
    othersStillServed();
    RawClient d; // a frame cut inside the length prefix
    QVERIFY(d.connectTo(m_server->port()));
    // The prefix has four bytes, so two of them do not yet give a length.
    d.sendBytes(whole.left(2));
    d.socket().close();
    othersStillServed();
}

void TstProtocol::frameOverLimitClosesOnlyThatConnection() {
    RawClient c;
    QVERIFY(c.connectTo(m_server->port()));
    // The smallest length that is over the limit.
    const quint32 len = quint32(kMaxFrameSize + 1);
    // The prefix goes out with the high byte first: a length of 0x00010203 would be sent as 00 01
    // 02 03.
    const char prefix[4] = {char(len >> 24), char(len >> 16), char(len >> 8), char(len)};
    // Only 1000 bytes of the announced body follow, so the server has to close on the announced
    // length alone; waiting for the whole frame would never end.
    c.sendBytes(QByteArray(prefix, 4) + QByteArray(1000, '{'));
    QVERIFY(c.closedByServer());
    othersStillServed();
}

// Object and method are valid in each row, so the answer must be about the arguments. The expected
// text holds either the number the method takes or the position of the wrong one, counted from 1.
void TstProtocol::wrongArguments_data() {
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonArray>("args");
    QTest::addColumn<QString>("message");
    // Both values are well formed for their own kind; they are wrong only for the place they are
    // put in.
    const QJsonObject num{{"kind", "double"}, {"value", 1}};
    const QJsonObject date{{"kind", "date"}, {"value", "2026-11-21T00:00:00.000"}};
    QTest::newRow("too few") << kEntr << "GetLanctoEst" << QJsonArray{strArg("0001")} << "espera 2";
    QTest::newRow("too many") << kEntr << "GetMaxData" << QJsonArray{strArg("0001"), strArg("x")} << "espera 1";
    QTest::newRow("none for 21") << kEntr << "GetRomaEntrada" << QJsonArray{} << "espera 21";
    QTest::newRow("double for string") << kEntr << "GetLanctoEst" << QJsonArray{strArg("0001"), num} << "argumento 2";
    QTest::newRow("string for date") << kEntr << "Verif_Liberacao" << QJsonArray{strArg("0001"), strArg("ontem")}
                                     << "argumento 2";
    QTest::newRow("date for string") << kEstq << "GetAlmoxOper" << QJsonArray{date, strArg("DEMO"), strArg("000001")}
                                     << "argumento 1";
    // "1000" would read as a number, yet a string is refused where a double is expected: kinds are
    // compared, not converted.
    QTest::newRow("string for double")
        << kEntr << "CriaVencimentos"
        << QJsonArray{strArg("F00002"), strArg("1000"), date, date, strArg("F"), strArg("")} << "argumento 2";
}

void TstProtocol::wrongArguments() {
    QFETCH(QString, object);
    QFETCH(QString, method);
    QFETCH(QJsonArray, args);
    QFETCH(QString, message);
    RawClient c;
    QVERIFY(c.connectTo(m_server->port()));
    c.sendJson(request(5, object, method, args));
    const QJsonObject a = c.answer();
    // An error answer repeats the id of the request, so a client can tell which call failed.
    QCOMPARE(a.value("id").toInt(), 5);
    const QString text = a.value("error").toObject().value("message").toString();
    QVERIFY2(text.contains(message), qPrintable(text));
    othersStillServed();
}

// Texts that would change the meaning of a statement if they were pasted into it. Bound as values
// they are just codes that match little or nothing.
void TstProtocol::sqlMetacharactersAreOnlyData_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("quote or") << "0001' OR '1'='1";
    QTest::newRow("comment") << "0001'--";
    // LANCESTQ holds the entries, so if this ran, the count at the end of the test would differ
    // from entriesBefore.
    QTest::newRow("statement") << "'; DELETE FROM LANCESTQ; --";
    QTest::newRow("closing paren") << "1') OR ('1'='1";
    QTest::newRow("list injection") << "'1','2') OR 1=1 --";
    // In a LIKE pattern this matches any text that is not empty; compared as a plain value it
    // matches only itself.
    QTest::newRow("wildcards") << "%_%";
    QTest::newRow("backslash quote") << "\\'";
    QTest::newRow("double quote") << "\"T\" OR 1=1";
    QTest::newRow("concatenation") << "0'||'001";
}

// Every string argument of every method, replaced by the text: the answer
// never holds more than with the ordinary value, and the data stays whole.
void TstProtocol::sqlMetacharactersAreOnlyData() {
    QFETCH(QString, text);
    TNetConnection entr, estq;
    m_server->attach(entr, kEntr);
    m_server->attach(estq, kEstq);
    // Picks the connection by object. The Call is taken by value, so whatever call() does to its
    // argument list cannot reach the list of ordinary calls.
    const auto run = [&](Call call) { return (call.object == kEntr ? entr : estq).call(call.method, call.args); };

    const QList<Call> calls = ordinaryCalls();
    const int entriesBefore = answerSize(run(calls.first()));
    // With no entries the comparison at the end would prove nothing.
    QVERIFY(entriesBefore > 0);
    for (const Call &ordinary : calls) {
        // The measure for this method. GetLanctoEst finds one entry, for example, so with a
        // replaced argument it may give 0 or 1 rows, but not 2.
        const int baseline = answerSize(run(ordinary));
        for (int i = 0; i < ordinary.args.size(); ++i) {
            // Dates and numbers cannot carry text, and a string in their place would be refused
            // for its kind.
            if (ordinary.args[i].kind() != ArgKind::String)
                continue;
            Call bad = ordinary;
            // One argument is changed at a time while the others stay ordinary, so a larger answer
            // can be traced to its position.
            bad.args[i] = RemoteArg::string(text, ordinary.args[i].byRef());
            const QString where = QStringLiteral("%1 argument %2").arg(ordinary.method).arg(i + 1);
            try {
                const int size = answerSize(run(bad));
                QVERIFY2(size <= baseline, qPrintable(QStringLiteral("%1: %2 > %3").arg(where).arg(size).arg(baseline)));
            } catch (const TransportError &e) {
                // A lost connection is a failure even though an error answer is not: the text may
                // be refused, but the server must go on answering.
                QFAIL(qPrintable(where + ": " + e.message()));
            } catch (const Error &) {
                // An error answer (e.g. a list text that does not parse) is fine.
            }
        }
    }
    // The same entries must be counted after all the calls as before them.
    QCOMPARE(answerSize(run(calls.first())), entriesBefore);
    othersStillServed();
}

void TstProtocol::droppedIdleLinkReopensBeforeTheRequest() {
    AppServerProcess own; // this test stops and restarts its server
    QVERIFY2(own.isRunning(), qPrintable(own.errorString()));
    TNetConnection c;
    own.attach(c, kEntr);
    // This first call opens and uses the link, so that the restart has something to drop.
    QVERIFY(!CheckResultServ(c.call("GetMaxData", {RemoteArg::string("0001")}), true, 0).rows.isEmpty());

    QVERIFY(own.restart()); // the old link is dropped; the server now has another port
    // Dropped while idle: the link is opened again before the request goes out
    // (BeforeConnect finds the new port), so the caller sees nothing.
    QVERIFY(!CheckResultServ(c.call("GetMaxData", {RemoteArg::string("0001")}), true, 0).rows.isEmpty());
    // The log spans the restart. A count of two shows that the request went out once after it; a
    // repeat after a failed first try would give three.
    QCOMPARE(own.log().count(QStringLiteral("GetMaxData")), 2); // once before the restart, once after
}

QTEST_GUILESS_MAIN(TstProtocol)
#include "tst_protocol.moc"
