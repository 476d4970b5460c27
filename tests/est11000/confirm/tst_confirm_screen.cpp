// Confirming and deleting on the real screen over the demo entries, against
// a real application server: a new entry saved with its numbers, edited and
// deleted; the refusals kept on the screen and listed by the error viewer.
#include "confirm_fixture.h"

#include "records/header_rules.h"
#include "vcl/data_grid.h"
#include "vcl/db_edit.h"
#include "vcl/menus.h"
#include "vcl/panels.h"

#include <QScopeGuard>
#include <QtTest>

using namespace est11000;
using namespace est11000::test;
using est::DialogKind;

namespace {

QString field(const est::ClientDataSet &ds, const char *name) {
    return ds.fieldByName(QLatin1String(name)).asString();
}

// Every row of the dataset keeps no placeholder in the field.
bool numbered(est::ClientDataSet &ds, const char *name, const QString &number) {
    for (int row = 0; row < ds.recordCount(); ++row)
        if (ds.valueAt(row, ds.fieldByName(QLatin1String(name)).index()).toString() != number)
            return false;
    return ds.recordCount() > 0;
}

// The stored installments of an entry's note: "days:value" in order.
QStringList storedSchedule(const QString &note) {
    QSqlQuery q(est::HostDatabase());
    q.prepare(QStringLiteral("SELECT QTDIASVENPAG, VRORIGPAG FROM CONTAPAGAR WHERE CDFILIAL = '0001' AND "
                             "NRLANCTONF = ? ORDER BY NRSEQVENPAG"));
    q.addBindValue(note);
    QStringList rows;
    if (q.exec())
        while (q.next())
            rows << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toDouble(), 0, 'f', 2);
    return rows;
}

} // namespace

class TestConfirmScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void newEntryEditDelete();
    void installmentSumRefused();
    void changedValueTakesNewSchedule();
    void lostAnswerSavesOnce();
    void budget_data();
    void budget();
    void refusalKeepsEntry_data();
    void refusalKeepsEntry();
    void deleteSettledInstallment();
    void itemErrorsInViewer();
    void markedItemSentAsDeletion();
    void markedItemBackAfterRefusal();
    void irregularStockAccepted();
    void deleteNegativeStockAccepted();
    void deleteNegativeStockRefused();
};

void TestConfirmScreen::initTestCase() {
    est::test::AppServerProcess *server = est::test::AppServerProcess::shared();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
}

// The whole path: a new entry confirmed by the button gets the server's
// numbers in header, items and installments and joins the list; edited and
// confirmed by the menu it is saved again; deleted it leaves the list.
void TestConfirmScreen::newEntryEditDelete() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    const int listed = f->cdsRomaEntrada.recordCount();
    newEntry(f, 2, 50, 100);

    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtConfirmar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QVERIFY2(fx.dialogs().texts(DialogKind::Error).isEmpty(), qPrintable(fx.dialogs().texts().join('\n')));
    QCOMPARE(fx.dialogs().aviCaption(), QStringLiteral("Realizando fechamento do lançamento de entrada..."));
    const QString number = field(f->cdsLanctoEst, "NRLANCESTQ");
    const QString note = field(f->cdsLanctoEst, "NRLANCTONF");
    QVERIFY(number != QLatin1String("NOVOCODIGO") && !number.isEmpty());
    QVERIFY(note != QLatin1String("NOVOCODIGO") && !note.isEmpty());
    QVERIFY(numbered(f->cdsItensEst, "NRLANCESTQ", number));
    QVERIFY(numbered(f->cdsContaPagar, "NRLANCTONF", note));
    // The installment it was given is kept, not replaced by the server's schedule.
    QCOMPARE(storedSchedule(note), QStringList{QStringLiteral("30:100.00")});
    QCOMPARE(f->cdsRomaEntrada.recordCount(), listed + 1);
    QCOMPARE(field(f->cdsRomaEntrada, "NRLANCESTQ"), number);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Browse);
    QVERIFY(f->sbtIncluir->isEnabled());
    QVERIFY(!f->sbtVisualizaErros->isEnabled());
    QCOMPARE(storedEntries(QStringLiteral("CDFILIAL = '0001' AND NRLANCESTQ = '%1'").arg(number)), 1);
    f->pgcPadrao->setActivePage(f->tshFormulario);
    QApplication::processEvents();
    saveShot(f->window(), "confirmed_entry");
    fx.clickPage(f->tshFolhaDados);
    saveShot(f->window(), "confirmed_list");

    // Edited and confirmed again, by the menu.
    click(f->sbtAlterar);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
    setText(f->cdsLanctoEst, "DSLANCESTQ", QStringLiteral("Entrada corrigida"));
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    f->mnuConfirmar->trigger();
    QApplication::processEvents();
    EST_VERIFY_DIALOGS(fx.dialogs());
    QVERIFY2(fx.dialogs().texts(DialogKind::Error).isEmpty(), qPrintable(fx.dialogs().texts().join('\n')));
    QCOMPARE(
        storedEntries(QStringLiteral("NRLANCESTQ = '%1' AND DSLANCESTQ = 'Entrada corrigida'").arg(number)),
        1);
    QCOMPARE(field(f->cdsRomaEntrada, "DSLANCESTQ"), QStringLiteral("Entrada corrigida"));

    // Deleted: asked, then gone from the list and the database.
    QVERIFY(fx.showEntry(number));
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtExcluir);
    QVERIFY2(fx.dialogs().texts(DialogKind::Error).isEmpty(), qPrintable(fx.dialogs().texts().join('\n')));
    QCOMPARE(fx.dialogs().aviCaption(), QStringLiteral("Excluindo lançamento de entrada..."));
    QCOMPARE(storedEntries(QStringLiteral("CDFILIAL = '0001' AND NRLANCESTQ = '%1'").arg(number)), 0);
    QVERIFY(!f->cdsRomaEntrada.locate(QStringLiteral("NRLANCESTQ"), number));
    QCOMPARE(f->cdsRomaEntrada.recordCount(), listed);
}

// Installments a whole unit away from the document value refuse with the
// difference, and nothing is sent. The supplier (F00004) has no payment
// form, so no schedule of the server's replaces them.
void TestConfirmScreen::installmentSumRefused() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    newEntry(f, 1, 100.60, 100);
    setText(f->cdsLanctoEst, "CDFORNECED", QStringLiteral("F00004"));
    setText(f->cdsLanctoEst, "IDTPIJURNF", QStringLiteral("F"));
    setText(f->cdsLanctoEst, "NRINSJURNF", QStringLiteral("38917452060"));
    BrowseFixture::focus(f->dbeInscForn);
    BrowseFixture::focus(f->dbeDescricao);
    QCOMPARE(f->qryValidForne.asString(QStringLiteral("CDFORNECED")), QStringLiteral("F00004"));
    const int sent = fx.requests("Confirmar");
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtConfirmar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error),
             QStringList{QStringLiteral("A soma dos vencimentos difere do valor do documento. Diferença : ") +
                         formatAmount(0.60)});
    QCOMPARE(fx.requests("Confirmar"), sent);
    QCOMPARE(f->pgcPadrao->activePage(), f->tshVencimento);
    QCOMPARE(field(f->cdsLanctoEst, "NRLANCESTQ"), QStringLiteral("NOVOCODIGO"));
}


// A new entry with no installments, and an edited entry whose document
// value changed, take the schedule the server proposes for the supplier
// (F00002: one installment at 28 days).
void TestConfirmScreen::changedValueTakesNewSchedule() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    newEntry(f, 2, 50, 100);
    setText(f->cdsLanctoEst, "NRNOTAFISC", QStringLiteral("0880009"));
    // As when the operator never opened the installment page.
    f->cdsContaPagar.first();
    f->cdsContaPagar.deleteRecord();
    // The supplier's look-up runs, so its payment form is known.
    BrowseFixture::focus(f->dbeInscForn);
    BrowseFixture::focus(f->dbeDescricao);
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtConfirmar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QVERIFY2(fx.dialogs().texts(DialogKind::Error).isEmpty(), qPrintable(fx.dialogs().texts().join('\n')));
    const QString note = field(f->cdsLanctoEst, "NRLANCTONF");
    QCOMPARE(storedSchedule(note), QStringList{QStringLiteral("28:100.00")});

    click(f->sbtAlterar);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
    BrowseFixture::focus(f->dbeInscForn);
    BrowseFixture::focus(f->dbeValorDoc);
    f->dbeValorDoc->selectAll();
    QTest::keyClicks(f->dbeValorDoc, QStringLiteral("150,00"));
    // The value typed is still in its edit when the confirm button is clicked.
    QVERIFY(f->dbeValorDoc->hasFocus());
    // The installments typed since the load are replaced as well.
    f->cdsContaPagar.first();
    f->cdsContaPagar.edit();
    f->cdsContaPagar.fieldByName(QStringLiteral("VRORIGPAG")).setAsFloat(90);
    f->cdsContaPagar.post();
    fx.dialogs().clear();
    fx.dialogs().answerYes().answerYes();
    click(f->sbtConfirmar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QVERIFY2(fx.dialogs().texts(DialogKind::Error).isEmpty(), qPrintable(fx.dialogs().texts().join('\n')));
    QCOMPARE(f->cdsLanctoEst.fieldByName(QStringLiteral("VRNOTAFISC")).asFloat(), 150.0);
    QCOMPARE(storedSchedule(note), QStringList{QStringLiteral("28:150.00")});
    QCOMPARE(f->cdsContaPagar.recordCount(), 1);
}

// The first answer is lost after the server saved the entry: the retry
// carries the same operation key and is answered from the server's store.
void TestConfirmScreen::lostAnswerSavesOnce() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    newEntry(f, 3, 10, 30);
    setText(f->cdsLanctoEst, "NRNOTAFISC", QStringLiteral("0880002"));
    const int sent = fx.requests("Confirmar");
    // The confirmation's own checks ask the server too; the answer lost is Confirmar's.
    fx.host().proxy().aimAt(QStringLiteral("Confirmar"));
    fx.host().proxy().failNext(1, est::test::FaultProxy::Fault::LoseAnswer);
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtConfirmar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QVERIFY2(fx.dialogs().texts(DialogKind::Error).isEmpty(), qPrintable(fx.dialogs().texts().join('\n')));
    QCOMPARE(fx.requests("Confirmar"), sent + 2);
    QCOMPARE(storedEntries(QStringLiteral("CDFILIAL = '0001' AND NRNOTAFISC = '0880002'")), 1);
    QVERIFY(field(f->cdsLanctoEst, "NRLANCESTQ") != QLatin1String("NOVOCODIGO"));
}

// December's budgets of branch 0001: a warning lets the entry be saved, a
// refusal names the month and keeps it open.
void TestConfirmScreen::budget_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("product");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("error");
    QTest::newRow("consumption warning")
        << "010101"
        << "1011" << 400.0 << "Atenção! Filial 0001 já atingiu %1 % do valor orçado para o consumo do mês."
        << "";
    QTest::newRow("consumption refused")
        << "010101"
        << "1011" << 5000.0 << ""
        << "Operação bloqueada! Lançamento de entrada excede valor de consumo orçado para o mês de dezembro.";
    QTest::newRow("expense refused") << "020101"
                                     << "2011" << 300.0 << ""
                                     << "Operação bloqueada! Lançamento de entrada excede valor de despesa "
                                        "por entrada orçado para o mês de dezembro.";
}

void TestConfirmScreen::budget() {
    QFETCH(QString, tree);
    QFETCH(QString, product);
    QFETCH(double, value);
    QFETCH(QString, warning);
    QFETCH(QString, error);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    newEntry(f, 1, value, value);
    const QString document = QStringLiteral("089%1").arg(int(value), 4, 10, QLatin1Char('0'));
    setText(f->cdsLanctoEst, "NRNOTAFISC", document);
    boAlterar = true; // rewritten as the grid would leave it (its checks are the grid's tests)
    const auto rewritten = qScopeGuard([] { boAlterar = false; });
    f->cdsItensEst.first();
    f->cdsItensEst.edit();
    setText(f->cdsItensEst, "CDARVPROD", tree);
    setText(f->cdsItensEst, "CDPRODUTO", product);
    setText(f->cdsItensEst, "CDPRODMOVI", product);
    f->cdsItensEst.post();
    boAlterar = false;
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtConfirmar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    if (!warning.isEmpty()) {
        const QStringList warnings = fx.dialogs().texts(DialogKind::Warning);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(warning.section(QStringLiteral("%1"), 0, 0)),
                 qPrintable(warnings.first()));
        QVERIFY(field(f->cdsLanctoEst, "NRLANCESTQ") != QLatin1String("NOVOCODIGO"));
    } else {
        QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList{error});
        QCOMPARE(field(f->cdsLanctoEst, "NRLANCESTQ"), QStringLiteral("NOVOCODIGO"));
        QCOMPARE(storedEntries(QStringLiteral("NRNOTAFISC = '%1'").arg(document)), 0);
    }
}

// Demo entries whose confirmation the server refuses: the message, the entry
// still being edited, nothing saved, and the entry's errors in the viewer.
void TestConfirmScreen::refusalKeepsEntry_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("viewer");
    QTest::newRow("document already registered") << "0000000033"
                                                 << "" << QStringList{"Documento informado já cadastrado."};
    QTest::newRow("financial index without value")
        << "0000000036"
        << "Índice Financeiro Parametrizado na Personalização do Sistema não Possui valor Cadastrado."
        << QStringList();
}

void TestConfirmScreen::refusalKeepsEntry() {
    QFETCH(QString, entry);
    QFETCH(QString, error);
    QFETCH(QStringList, viewer);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(entry));
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtAlterar);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
    BrowseFixture::focus(f->dbeDescricao);
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtConfirmar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.requests("Confirmar") > 0, true);
    if (!error.isEmpty())
        QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList{error});
    QVERIFY(f->sbtConfirmar->isEnabled());
    if (!viewer.isEmpty()) {
        QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
        QVERIFY(f->sbtVisualizaErros->isEnabled());
        QVERIFY(f->ResultErroLanc());
        QCOMPARE(viewerLines([&] { f->mnuErrosLanc->trigger(); }), viewer);
    }
}

// An item marked "D" leaves the dataset before the packets are built, so the
// saved entry does not hold it.
void TestConfirmScreen::markedItemSentAsDeletion() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    newEntry(f, 2, 50, 100);
    setText(f->cdsLanctoEst, "NRNOTAFISC", QStringLiteral("0880003"));
    est::ClientDataSet &it = f->cdsItensEst;
    boAlterar = true; // rows rewritten as the grid would leave them after its checks
    const auto rewritten = qScopeGuard([] { boAlterar = false; });
    it.first();
    it.append();
    for (int i = 0; i < it.fieldCount(); ++i)
        if (it.field(i).fieldName() != QLatin1String("NRSEQUITEM"))
            it.field(i).setValue(it.valueAt(0, i));
    setText(it, "NRSEQUITEM", QStringLiteral("0002"));
    setText(it, "IDSTATUS", QStringLiteral("D"));
    it.post();
    boAlterar = false;
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtConfirmar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QVERIFY2(fx.dialogs().texts(DialogKind::Error).isEmpty(), qPrintable(fx.dialogs().texts().join('\n')));
    const QString number = field(f->cdsLanctoEst, "NRLANCESTQ");
    QSqlQuery q(est::HostDatabase());
    QVERIFY(
        q.exec(QStringLiteral("SELECT COUNT(*) FROM ITLANCESTQ WHERE CDFILIAL = '0001' AND NRLANCESTQ = '%1'")
                   .arg(number)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QCOMPARE(f->cdsItensEst.recordCount(), 1);
}

// A refused confirmation gives back the items the preparation removed.
void TestConfirmScreen::markedItemBackAfterRefusal() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000033")));
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtAlterar);
    est::ClientDataSet &it = f->cdsItensEst;
    boAlterar = true; // rows rewritten as the grid would leave them after its checks
    const auto rewritten = qScopeGuard([] { boAlterar = false; });
    QCOMPARE(it.recordCount(), 1);
    // A second row of the same product takes over the first, which is marked.
    it.first();
    const QString seq = field(it, "NRSEQUITEM");
    it.append();
    for (int i = 0; i < it.fieldCount(); ++i)
        if (it.field(i).fieldName() != QLatin1String("NRSEQUITEM"))
            it.field(i).setValue(it.valueAt(0, i));
    setText(it, "NRSEQUITEM", QStringLiteral("0009"));
    it.post();
    const int items = it.recordCount();
    it.locate(QStringLiteral("NRSEQUITEM"), seq);
    it.edit();
    setText(it, "IDSTATUS", QStringLiteral("D"));
    it.post();
    boAlterar = false;
    BrowseFixture::focus(f->dbeDescricao);
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtConfirmar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QVERIFY2(f->sbtVisualizaErros->isEnabled(), qPrintable(fx.dialogs().texts().join('\n')));
    QVERIFY(hasErrorCode(f->cdsErrosLanc, QStringLiteral("EST11000_1")));
    QCOMPARE(it.recordCount(), items);
    QVERIFY(it.locate(QStringLiteral("NRSEQUITEM"), seq));
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
}

// Branch 0002 permits negative stock (its pending inventory closed for the
// test): a confirmation that leaves a position below zero asks, and Yes
// repeats the request accepting it.
void TestConfirmScreen::irregularStockAccepted() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    QVERIFY(execSql(QStringLiteral("UPDATE INVENTARIO SET IDSITUINVENT = 'F' WHERE CDFILIAL = '0002'")));
    const auto reopen = qScopeGuard(
        [] { execSql(QStringLiteral("UPDATE INVENTARIO SET IDSITUINVENT = 'P' WHERE CDFILIAL = '0002'")); });
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0002")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000029")));
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtAlterar);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
    est::ClientDataSet &it = f->cdsItensEst;
    boAlterar = true; // rows rewritten as the grid would leave them after its checks
    const auto rewritten = qScopeGuard([] { boAlterar = false; });
    it.first();
    it.edit();
    it.fieldByName(QStringLiteral("QTTOTLANCTO")).setAsFloat(5);
    it.fieldByName(QStringLiteral("VRTOTLANCTO")).setAsFloat(5 * 7.54);
    it.post();
    boAlterar = false;
    f->cdsLanctoEst.fieldByName(QStringLiteral("VRNOTAFISC")).setAsFloat(5 * 7.54);
    f->cdsContaPagar.first();
    while (!f->cdsContaPagar.isEmpty())
        f->cdsContaPagar.deleteRecord();
    BrowseFixture::focus(f->dbeDescricao);
    const int sent = fx.requests("Confirmar");
    fx.dialogs().clear();
    fx.dialogs().answerYes().answerYes();
    click(f->sbtConfirmar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(
        fx.dialogs().texts(DialogKind::Confirmation).value(1),
        QStringLiteral("A confirmação da operação fará com que a posição de estoque de alguns itens se torne "
                       "irregular. Deseja confirmar a operação?"));
    QCOMPARE(fx.requests("Confirmar"), sent + 2);
    QSqlQuery q(est::HostDatabase());
    QVERIFY(q.exec(QStringLiteral("SELECT QTTOTLANCTO FROM ITLANCESTQ WHERE CDFILIAL = '0002' AND "
                                  "NRLANCESTQ = '0000000029'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 5.0);
}

// The same branch: a deletion refused for negative stock offers the choice,
// and "Exclui" repeats it accepting the refusal.
void TestConfirmScreen::deleteNegativeStockAccepted() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    QVERIFY(execSql(QStringLiteral("UPDATE INVENTARIO SET IDSITUINVENT = 'F' WHERE CDFILIAL = '0002'")));
    const auto reopen = qScopeGuard(
        [] { execSql(QStringLiteral("UPDATE INVENTARIO SET IDSITUINVENT = 'P' WHERE CDFILIAL = '0002'")); });
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0002")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000029")));
    fx.dialogs().clear();
    fx.dialogs().answerYes().answerAlert(0);
    click(f->sbtExcluir);
    EST_VERIFY_DIALOGS(fx.dialogs());
    const QStringList alerts = fx.dialogs().texts(DialogKind::Alert);
    QCOMPARE(alerts.size(), 1);
    QVERIFY(alerts.first().startsWith(QStringLiteral("Não foi possível deletar o lançamento de entrada")));
    QCOMPARE(fx.requests("DelLanctoEst"), 2);
    QCOMPARE(storedEntries(QStringLiteral("CDFILIAL = '0002' AND NRLANCESTQ = '0000000029'")), 0);
    QVERIFY(!f->cdsRomaEntrada.locate(QStringLiteral("NRLANCESTQ"), QStringLiteral("0000000029")));
}

// Item errors: the button (mouse) or Ctrl+E (keyboard) opens the menu under
// the button; its item entry lists the current item's errors.
void TestConfirmScreen::itemErrorsInViewer() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000035")));
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtAlterar);
    f->cdsContaPagar.first();
    while (f->cdsContaPagar.active() && !f->cdsContaPagar.isEmpty())
        f->cdsContaPagar.deleteRecord();
    BrowseFixture::focus(f->dbeDescricao);
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtConfirmar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QVERIFY2(f->sbtVisualizaErros->isEnabled(), qPrintable(fx.dialogs().texts().join('\n')));

    QVERIFY(f->cdsItensEst.locate(QStringLiteral("CDPRODUTO"), QStringLiteral("3013")));
    click(f->sbtVisualizaErros);
    QTRY_VERIFY(f->pmnErros->isVisible());
    const QPoint under = f->panMenu->mapToGlobal(f->sbtVisualizaErros->pos());
    QCOMPARE(f->ptMenuErros, under);
    QVERIFY(f->mnuErrosItem->isEnabled());
    QVERIFY(!f->mnuErrosLanc->isEnabled());
    f->pmnErros->hide();
    QCOMPARE(viewerLines([&] { f->mnuErrosItem->trigger(); }),
             QStringList{QStringLiteral("Produto não controla estoque.")});

    QVERIFY(f->cdsItensEst.locate(QStringLiteral("CDPRODUTO"), QStringLiteral("1021")));
    fx.reactivate();
    BrowseFixture::focus(f->dbeDescricao);
    QTest::keyClick(f->dbeDescricao, Qt::Key_E, Qt::ControlModifier);
    QTRY_VERIFY(f->pmnErros->isVisible());
    f->pmnErros->hide();
    QCOMPARE(viewerLines([&] { f->mnuErrosItem->trigger(); }),
             QStringList{QStringLiteral("Almoxarifado não parametrizado para a . Produto 1021.")});
    fx.reactivate();

    // A confirmation given up at the value question takes the stock-status
    // column away; entering the party area brings it back while the errors stand.
    QCOMPARE(f->dbgItens->columns().count(), 7);
    f->cdsLanctoEst.fieldByName(QStringLiteral("VRNOTAFISC"))
        .setAsFloat(f->cdsLanctoEst.fieldByName(QStringLiteral("VRNOTAFISC")).asFloat() + 1);
    BrowseFixture::focus(f->dbeDescricao);
    fx.dialogs().clear();
    fx.dialogs().answerYes().answerNo();
    click(f->sbtConfirmar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(f->dbgItens->columns().count(), 6);
    QVERIFY(f->sbtVisualizaErros->isEnabled());
    fx.reactivate();
    QTest::mouseClick(f->dbeInscForn, Qt::LeftButton, {}, f->dbeInscForn->rect().center());
    QApplication::processEvents();
    QCOMPARE(f->dbgItens->columns().count(), 7);
}

// A settled installment: the database refuses and the viewer shows it; the
// entry stays.
void TestConfirmScreen::deleteSettledInstallment() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000002")));
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    const QStringList lines = viewerLines([&] { click(f->sbtExcluir); });
    QVERIFY(errorRow(f->cdsErrosLanc, QStringLiteral("ORA-20501")).has_value());
    // The viewer lists the entry's document and inventory errors only.
    QVERIFY(lines.isEmpty());
    QVERIFY(!boIdCriado);
    QVERIFY(fx.dialogs().texts(DialogKind::Error).isEmpty());
    QCOMPARE(storedEntries(QStringLiteral("CDFILIAL = '0001' AND NRLANCESTQ = '0000000002'")), 1);
    QVERIFY(f->cdsRomaEntrada.locate(QStringLiteral("NRLANCESTQ"), QStringLiteral("0000000002")));
}

// Negative stock on a branch that forbids it: the refusal, no choice, the
// error button enabled, the entry kept.
void TestConfirmScreen::deleteNegativeStockRefused() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000034")));
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtExcluir);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(
        fx.dialogs().texts(DialogKind::Error),
        QStringList{QStringLiteral("A confirmação da operação faria com que a posição de estoque de alguns "
                                   "itens se tornasse irregular. Operação bloqueada.")});
    QVERIFY(fx.dialogs().texts(DialogKind::Alert).isEmpty());
    QVERIFY(f->sbtVisualizaErros->isEnabled());
    QCOMPARE(storedEntries(QStringLiteral("CDFILIAL = '0001' AND NRLANCESTQ = '0000000034'")), 1);
}

QTEST_MAIN(TestConfirmScreen)
#include "tst_confirm_screen.moc"
