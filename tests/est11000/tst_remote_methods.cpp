// The module's client calls against a real application server over the demo
// data: each call is accepted with its arguments, and each answer loads into
// the dataset the screen keeps for it.
#include "records/entry_calc_fields.h"
#include "records/entry_datasets.h"
#include "server/remote_methods.h"

#include "net/check_result.h"
#include "support/app_server_process.h"

#include <QtTest>

using est::ClientDataSet;
using est::CheckResultServ;
using est::TNetConnection;
using namespace est11000;

namespace {

// Held on the heap so that screenConnections can return either both attached connections or null,
// and so that they stay at the address they were attached at.
struct Connections {
    TNetConnection netEstoque;
    TNetConnection netEntrEstoque;
};

// Both connections of the screen attached to the engine's shared server.
std::unique_ptr<Connections> screenConnections(const QString &engine, QString &error)
{
    // A server that is not running gives null with the reason in error, so the callers test the
    // pointer before they touch either connection.
    est::test::AppServerProcess *server = est::test::AppServerProcess::shared(engine);
    if (!server->isRunning()) {
        error = server->errorString();
        return {};
    }
    auto c = std::make_unique<Connections>();
    // Each connection gets its own server name: the rdmEstoque calls below go through netEstoque
    // and the rdmEntrEstoque calls through netEntrEstoque. Swapped names would send both groups of
    // calls to the wrong module.
    server->attach(c->netEstoque, QString::fromLatin1(rdmEstoque::serverName));
    server->attach(c->netEntrEstoque, QString::fromLatin1(rdmEntrEstoque::serverName));
    return c;
}

// The demo data's base date: the processing date of branch 0001.
QDateTime baseDate(TNetConnection &netEstoque)
{
    // A throwaway dataset keeps this load out of the screen's own datasets. The result is read
    // from its current row, right after the load.
    ClientDataSet params(QStringLiteral("params"));
    params.setData(CheckResultServ(rdmEstoque::GetParamEstoque(netEstoque, "0001", "E", "10"), true, 0));
    return params.fieldByName("DTPROCESSA").asDateTime();
}

// The branch and the two dates are what a caller can narrow by; the other values are the same in
// each request. Fields not set here keep the request's defaults.
rdmEntrEstoque::RomaEntradaRequest everyEntryOf(const QString &branch, const QDateTime &from, const QDateTime &to)
{
    rdmEntrEstoque::RomaEntradaRequest r;
    r.cdFilial = branch;
    r.idOrigDest = "T";
    r.todasFiliais = "T";
    r.todasInscricoes = "T";
    r.todasSeries = "T";
    r.dtEntradaIni = from;
    r.dtEntradaFim = to;
    r.semEmissao = "S";
    r.cdAlmoxarife = "T";
    r.cdLocalEstoq = "T";
    r.todosDocumentos = "T";
    r.todosProdutos = "T";
    return r;
}

} // namespace

class TestRemoteMethods : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs entryLoads once for each row that entryLoads_data adds, and run fetches the
    // engine of that row. A slot and its _data twin are tied by name, so rename both together.
    void entryLoads_data() { est::test::addEngineRows(); }
    void entryLoads() { run(&TestRemoteMethods::entryLoadsOn); }
    void checks_data() { est::test::addEngineRows(); }
    void checks() { run(&TestRemoteMethods::checksOn); }

private:
    // The checks live in these bodies and not in the slots so that run can put one try block
    // around them. A failing QVERIFY or QCOMPARE leaves just the body, and run has nothing left to
    // do after it.
    void entryLoadsOn(const QString &engine);
    void checksOn(const QString &engine);
    // Shows the message of a call or load that raised.
    void run(void (TestRemoteMethods::*body)(const QString &))
    {
        QFETCH(QString, engine);
        try {
            (this->*body)(engine);
        } catch (const est::Error &e) {
            // The failure is recorded for this engine's row and the next rows still run.
            // Exceptions other than est::Error are not caught here.
            QFAIL(qPrintable(e.message()));
        }
    }
};

// The list, the parameters and one entry, loaded as the screen loads them.
void TestRemoteMethods::entryLoadsOn(const QString &engine)
{
    QString error;
    auto net = screenConnections(engine, error);
    QVERIFY2(net, qPrintable(error));
    EntryDataSets d;

    // The pattern of the loads in this test: the remote method's answer passes through
    // CheckResultServ, and what that returns is handed to the dataset's setData.
    d.cdsParamEstoque.setData(CheckResultServ(rdmEstoque::GetParamEstoque(net->netEstoque, "0001", "E", "10"), true, 0));
    QCOMPARE(d.cdsParamEstoque.recordCount(), 1);
    QCOMPARE(d.cdsParamEstoque.fieldByName("IDTRATAVENC").asString(), QStringLiteral("A"));
    QCOMPARE(d.cdsParamEstoque.fieldByName("NRDIASENTR").asFloat(), 30.0);
    // The dates below count from the server's processing date and not from the clock, so the test
    // gives the same result on any day. An invalid base would make the computed dates invalid too.
    const QDateTime base = d.cdsParamEstoque.fieldByName("DTPROCESSA").asDateTime();
    QVERIFY(base.isValid());

    // With a base of 01/12/2026 the request runs from 22/10/2026 to 02/12/2026.
    const auto request = everyEntryOf("0001", base.addDays(-40), base.addDays(1));
    d.cdsRomaEntrada.setData(CheckResultServ(rdmEntrEstoque::GetRomaEntrada(net->netEntrEstoque, request), true, 0));
    QVERIFY(d.cdsRomaEntrada.recordCount() >= 10);
    // locate also moves the cursor to the row it finds, and fieldByName reads the current row.
    // Each locate therefore has to come before the reads that depend on it.
    QVERIFY(d.cdsRomaEntrada.locate("NRLANCESTQ", "0000000004"));
    // Date, time and description joined in one text: with a base of 01/12/2026 this is "26/11/2026
    // 10:09:00 - Pedido semanal".
    QCOMPARE(d.cdsRomaEntrada.fieldByName("DTDESC").asString(),
             base.addDays(-5).toString("dd/MM/yyyy") + " 10:09:00 - Pedido semanal");
    // An entry without a description still ends in the separator with its trailing space.
    QVERIFY(d.cdsRomaEntrada.locate("NRLANCESTQ", "0000000007"));
    QVERIFY(d.cdsRomaEntrada.fieldByName("DTDESC").asString().endsWith(" - "));

    // The page change's three loads, for the first entry.
    QVERIFY(d.cdsRomaEntrada.locate("NRLANCESTQ", "0000000001"));
    // The keys are copied while the cursor stands on entry 0000000001. The header and the items
    // are asked for by the entry number, the payables by the document number, which is a different
    // field.
    const QString branch = d.cdsRomaEntrada.fieldByName("CDFILIAL").asString();
    const QString number = d.cdsRomaEntrada.fieldByName("NRLANCESTQ").asString();
    const QString document = d.cdsRomaEntrada.fieldByName("NRLANCTONF").asString();
    d.cdsLanctoEst.setData(CheckResultServ(rdmEntrEstoque::GetLanctoEst(net->netEntrEstoque, branch, number), true, 0));
    d.cdsItensEst.setData(CheckResultServ(rdmEntrEstoque::GetItensEst(net->netEntrEstoque, branch, number), true, 0));
    d.cdsContaPagar.setData(
        CheckResultServ(rdmEntrEstoque::GetContaPagar(net->netEntrEstoque, branch, document), true, 0));
    QCOMPARE(d.cdsLanctoEst.recordCount(), 1);
    QCOMPARE(d.cdsLanctoEst.fieldByName("NRNOTAFISC").asString(), QStringLiteral("000004552"));
    QCOMPARE(d.cdsLanctoEst.fieldByName("VRNOTAFISC").displayText(), QStringLiteral("2726,54"));
    QCOMPARE(d.cdsItensEst.recordCount(), 4);
    // The comma is the decimal mark and quantities show three decimals, so this is twenty-four,
    // not twenty-four thousand.
    QCOMPARE(d.cdsItensEst.fieldByName("QTTOTLANCTO").displayText(), QStringLiteral("24,000"));
    QCOMPARE(d.cdsItensEst.fieldByName("EstoqueOk").asBoolean(), false);
    QCOMPARE(d.cdsContaPagar.recordCount(), 1);
    // The key is worked out from two fields together, the status and the bank slip number, so both
    // have to come from the same row.
    QCOMPARE(installmentStatusKey(d.cdsContaPagar.fieldByName("IDSTATPAG").asString(),
                                  d.cdsContaPagar.fieldByName("NRLANBOLPAG").asString()),
             QStringLiteral("EmAberto"));

    // The server's copy of the header has the same fields.
    d.cdsVerLanctoEst.setData(
        CheckResultServ(rdmEntrEstoque::GetLanctoEst(net->netEntrEstoque, branch, number), true, 0));
    QCOMPARE(d.cdsVerLanctoEst.fieldByName("IDBLOQUEADO").asString(), QStringLiteral("N"));
}

// The release check, the product checks, the filter's look-ups and the proposal.
void TestRemoteMethods::checksOn(const QString &engine)
{
    QString error;
    auto net = screenConnections(engine, error);
    QVERIFY2(net, qPrintable(error));
    TNetConnection &entr = net->netEntrEstoque;
    EntryDataSets d;
    const QDateTime base = baseDate(net->netEstoque);

    // The two checks differ only in the date: three days before the base the error is listed, on
    // the base date it is not. Ignoring case keeps the second check from passing merely because
    // the code is spelled with other capitals.
    d.cdsErrosLanc.setData(CheckResultServ(rdmEntrEstoque::Verif_Liberacao(entr, "0001", base.addDays(-3)), true, 0));
    QVERIFY(d.cdsErrosLanc.locate("CDERRO", "Lib00200_2", {.caseInsensitive = true}));
    // Loading into the same dataset also shows that setData replaces the earlier rows; if it added
    // to them, the first answer's error would still be found.
    d.cdsErrosLanc.setData(CheckResultServ(rdmEntrEstoque::Verif_Liberacao(entr, "0001", base), true, 0));
    QVERIFY(!d.cdsErrosLanc.locate("CDERRO", "LIB00200_2", {.caseInsensitive = true}));

    d.cdsProdFili.setData(CheckResultServ(rdmEntrEstoque::GetProdFili(entr, "0001", "1011"), true, 0));
    QCOMPARE(d.cdsProdFili.fieldByName("VRLIQCMPPROD").asFloat(), 26.09);
    d.cdsVdProdFili.setData(CheckResultServ(rdmEntrEstoque::getVdProdFili(entr, "0001", "010101"), true, 0));
    QVERIFY(d.cdsVdProdFili.fieldByName("IDPRODATIV").asString() != QLatin1String("I"));

    // This call and the next differ in one argument, L261104 against L999999, so the change from
    // rows to no rows can come from nothing else.
    d.cdsAuditoria.setData(
        CheckResultServ(rdmEntrEstoque::GetAuditoria(entr, "0001", "1011", "L261104", "0001", "0001", "0000000031"),
                        true, 0));
    QVERIFY(!d.cdsAuditoria.isEmpty());
    d.cdsAuditoria.setData(
        CheckResultServ(rdmEntrEstoque::GetAuditoria(entr, "0001", "1011", "L999999", "0001", "0001", "0000000031"),
                        true, 0));
    QVERIFY(d.cdsAuditoria.isEmpty());

    ClientDataSet maxData(QStringLiteral("maxData"));
    maxData.setData(CheckResultServ(rdmEntrEstoque::GetMaxData(entr, "0001"), true, 0));
    QVERIFY(maxData.fieldByName("DTENTRSAID").asDateTime().isValid());
    ClientDataSet documents(QStringLiteral("documents"));
    documents.setData(CheckResultServ(rdmEntrEstoque::GetNumeroDocumento(entr, "0001"), true, 0));
    QVERIFY(documents.locate("NRNOTAFISC", "000004552"));
    QVERIFY(documents.findField("IDMARCADO") && documents.findField("NRLANCTONF"));

    // These methods return a plain bool, so there is no answer to unpack with CheckResultServ.
    // Each pair has one code that is accepted and one that is refused, which a constant answer
    // could not satisfy.
    QCOMPARE(rdmEstoque::GetAlmoxOper(net->netEstoque, "0001", "DEMO", "000003"), true);
    QCOMPARE(rdmEstoque::GetAlmoxOper(net->netEstoque, "0001", "DEMO", "000001"), false);
    QCOMPARE(rdmEstoque::GetLocalOper(net->netEstoque, "0001", "DEMO", "000002", "000202"), true);
    QCOMPARE(rdmEstoque::GetLocalOper(net->netEstoque, "0001", "DEMO", "000002", "000201"), false);

    // Supplier F00001 pays in 30/60/90 days.
    const QJsonValue proposal = rdmEntrEstoque::CriaVencimentos(entr, "F00001", 300.0, base, base, "F", "").toJson();
    QVERIFY(proposal.isArray());
    QCOMPARE(proposal.toArray().size(), 3);
    // The proposal is a set of parallel lists, not a list of installments: element 0 holds the
    // days and element 2 the amounts.
    QCOMPARE(proposal[0].toArray(), (QJsonArray{30, 60, 90}));
    double sum = 0;
    for (const QJsonValue &v : proposal[2].toArray())
        sum += v.toDouble();
    // The total is checked and not each amount, so the way the cents are spread does not matter.
    // QCOMPARE on doubles allows the tiny error that adding them leaves.
    QCOMPARE(sum, 300.0);
}

// No widget is used, so a core application is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestRemoteMethods)
#include "tst_remote_methods.moc"
