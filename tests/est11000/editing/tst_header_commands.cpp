// The maintenance commands and the header's events on the real screen over
// the demo entries, against a real application server: insert with its
// defaults, edit, delete up to the deletion request, cancel, the status
// block, the pending inventory, the closed day and the stock-unit conversion.
#include "editing_fixture.h"

#include "filter/frm_filtro_lanc_ent.h"
#include "suite/search_button.h"
#include "vcl/data_grid.h"
#include "vcl/data_grid_column.h"
#include "vcl/db_edit.h"
#include "vcl/db_navigator.h"
#include "vcl/label.h"
#include "vcl/menus.h"
#include "vcl/notebook.h"
#include "vcl/panels.h"

#include <QtTest>

using namespace est11000;
using namespace est11000::test;
using est::DialogKind;

namespace {

// Gives one character a button, '1' for enabled, in the order of the list below. "00000110" means
// that just sbtCancelar and sbtConfirmar are on. Callers also compare the first three or six
// characters, so a button put in the middle shifts the expected strings of several cases.
QString commandStates(TfrmEntrEstoque *f) {
    QString s;
    for (const est::FlatButton *b : {f->sbtIncluir, f->sbtAlterar, f->sbtExcluir, f->sbtVerificar, f->sbtOrdenar,
                                     f->sbtCancelar, f->sbtConfirmar, f->sbtProcurar})
        s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Reads the current row of the screen's own dataset, not the database. A change made with execSql
// does not show here until the screen loads the entry again.
QString header(TfrmEntrEstoque *f, const char *field) {
    return f->cdsLanctoEst.fieldByName(QLatin1String(field)).asString();
}

} // namespace

// Qt Test runs the slots in the order declared, and a slot with a _data twin once for each row of
// it. A case builds its own BrowseFixture, but the server process, the demo database and globals
// such as boAlterar outlive it. A case that changes one of these must therefore put it back, or
// keep to an entry that no other case reads.
class TestHeaderCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void insert_data();
    void insert();
    void postWithoutParty();
    void statusBlock_data();
    void statusBlock();
    void pendingInventory();
    void closedDayAsksEveryEditCycle();
    void deleteJudgesServerCopy();
    void deleteRefusedByPurchaseAnalysis();
    void deleteAsksThenChecksRelease();
    void cancel();
    void cancelInBranchEdit();
    void cancelInnermostRow();
    void stockUnitConversion();
};

// Qt Test calls this once before the other slots. When the check fails here the remaining cases
// are not run, so a server that did not start gives one clear error instead of a failure in every
// case.
void TestHeaderCommands::initTestCase() {
    est::test::AppServerProcess *server = est::test::AppServerProcess::shared();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
}

// By the button (mouse) and by the menu item (keyboard); the warehouse and
// location come from the filter screen, an empty location as one blank.
void TestHeaderCommands::insert_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("storedLocation");
    // The warehouse is empty here too, but the two fields differ: CDALMOXARIFE is expected to stay
    // empty while CDLOCALESTOQ gets one blank.
    QTest::newRow("button, no location") << false << "" << "" << " ";
    QTest::newRow("menu, typed place") << true << "000001" << "000002" << "000002";
}

// Fills the filter, gives the command, then checks the result in layers: the dataset states, the
// default values, the globals, and last what the form offers and where the focus is.
void TestHeaderCommands::insert() {
    QFETCH(bool, byMenu);
    QFETCH(QString, warehouse);
    QFETCH(QString, location);
    QFETCH(QString, storedLocation);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    // The branch is given in its short form on purpose: CDFILIAL is expected below as "0001", so
    // this case also covers the padding with zeros.
    QVERIFY(fx.chooseBranch(QStringLiteral("1")));
    // Both edits must be filled before the command runs, because the insert takes its defaults for
    // CDALMOXARIFE and CDLOCALESTOQ from them.
    filter::frmFiltroLancEnt->medCdAlmoxarife->setText(warehouse);
    filter::frmFiltroLancEnt->medCdLocaliza->setText(location);

    if (byMenu)
        f->mnuIncluir->trigger();
    else
        click(f->sbtIncluir);
    // click() has already processed the pending events, but trigger() has not. Without this call
    // the menu row could be judged before queued focus and repaint work is done.
    QApplication::processEvents();
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Insert);
    // The new row stands alone in the header dataset, and the items and cdsContaPagar are empty,
    // so nothing of an entry shown earlier can be taken for part of the new one.
    QCOMPARE(f->cdsLanctoEst.recordCount(), 1);
    QVERIFY(f->cdsItensEst.isEmpty());
    QVERIFY(f->cdsContaPagar.isEmpty());

    // The values are compared as text, so numbers and codes must be written just as the field
    // renders them. NRLANCESTQ and NRLANCTONF both hold the placeholder NOVOCODIGO while the entry
    // is unsaved.
    const QList<std::pair<const char *, QString>> defaults{
        {"NRLANCESTQ", "NOVOCODIGO"}, {"NRLANCTONF", "NOVOCODIGO"}, {"VRPRODUTOS", "0"},
        {"IDTPLANCTO", "2"},          {"IDALTCUSMED", "S"},         {"IDENTRSAIDOP", "E"},
        {"IDBLOQUEADO", "N"},         {"IDDOCFISCAL", "N"},         {"IDDOCFINANC", "S"},
        {"CDTIPOOPER", "10"},         {"CDFILIAL", "0001"},         {"CDFILIMOVI", "0001"},
        {"CDFILIRECE", "0001"},       {"CDEMPRESA", "01"},          {"CDINSCESTA", "110042490114"},
        {"CDINSCMUNI", "3123456"},    {"IDORIGDESTNF", "F"},        {"CDOPERADOR", "DEMO"},
        {"CDALMOXARIFE", warehouse},  {"CDLOCALESTOQ", storedLocation}};
    // The field name is the failure message, as the loop would otherwise report the same line for
    // whichever field is wrong.
    for (const auto &[field, value] : defaults)
        QVERIFY2(header(f, field) == value, field);
    QCOMPARE(f->cdsLanctoEst.fieldByName(QStringLiteral("DTLANCESTQ")).asDateTime(), demoDay(0));
    QCOMPARE(f->cdsLanctoEst.fieldByName(QStringLiteral("DTEMISSAO")).asDateTime(), demoDay(0));
    QCOMPARE(stProxCod, QStringLiteral("NOVOCODIGO"));
    QCOMPARE(inNrSeqItem, 0);

    // The form page with the supplier page, the focus in its registration.
    QCOMPARE(f->pgcPadrao->activePage(), f->tshFormulario);
    QCOMPARE(f->nbkFornecedor->pageIndex(), 0);
    // QCOMPARE needs both sides to have the same type, and focusWidget() returns a QWidget
    // pointer, hence the cast.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->dbeInscForn));
    QVERIFY(!f->medCdFilial->isEnabled());
    QVERIFY(!f->btpFilial->isEnabled());
    QVERIFY(!f->tshFolhaDados->isEnabled());
    QVERIFY(!f->tshVencimento->isEnabled());
    // While inserting, the one way on is to confirm or cancel; insert, edit, delete and search are
    // off until then.
    QCOMPARE(commandStates(f), QStringLiteral("00000110"));
    QVERIFY(f->mnuFormulario->checkedMark());
    QVERIFY(!f->mnuFolhaDados->checkedMark());
    QVERIFY(!f->mnuFolhaDados->isEnabled());
    // The menu item is enabled although its page tshVencimento was just found disabled. The two
    // states are separate, so one cannot be inferred from the other.
    QVERIFY(f->mnuVenc->isEnabled());
    QVERIFY(!f->dbgItens->columns()[0].readOnly());
    QCOMPARE(f->dbgItens->columns()[0].buttonStyle(), est::ColumnButtonStyle::Ellipsis);
}

// A new header without a sending party keeps no fiscal-note number, and the
// list of empty fields names what stayed empty.
void TestHeaderCommands::postWithoutParty() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    click(f->sbtIncluir);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Insert);
    // Posts the dataset directly instead of using the confirm button, so what is tested is the
    // dataset's own events. run() returning true shows that none of them refused the post.
    QVERIFY(run([f] { f->cdsLanctoEst.post(); }));
    // The insert put NOVOCODIGO in this field; posting without a party clears it, while NRLANCESTQ
    // keeps its placeholder.
    QVERIFY(f->cdsLanctoEst.fieldByName(QStringLiteral("NRLANCTONF")).isNull());
    QCOMPARE(header(f, "NRLANCESTQ"), QStringLiteral("NOVOCODIGO"));
    // As the bar ends a name and does not just separate two, "A|B|" splits into "A", "B" and an
    // empty string. That last part is what the next check expects.
    const QStringList empty = f->stCamposNulos.split(QLatin1Char('|'));
    QCOMPARE(empty.last(), QString()); // each name is followed by the bar
    // CDLOCALESTOQ is the counterexample in this list: it holds one blank, which does not count as
    // empty, so its name must be missing while the other three must be present.
    for (const char *name : {"NRLANCTONF", "NRINSJURNF", "NRNOTAFISC", "CDLOCALESTOQ"})
        QVERIFY2(empty.contains(QLatin1String(name)) == (QLatin1String(name) != QLatin1String("CDLOCALESTOQ")),
                 name);
    QVERIFY(!empty.contains(QStringLiteral("NRLANCESTQ")));
    QCOMPARE(header(f, "CDLOCALESTOQ"), QStringLiteral(" "));
}

// Edit and delete refuse a blocked entry with the text of its status; the
// delete command reads the server's copy first.
void TestHeaderCommands::statusBlock_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::newRow("approved") << "0000000017" << "Operação bloqueada! O lançamento de entrada já foi aprovado.";
    QTest::newRow("cancelled") << "0000000018"
                               << "Operação bloqueada! A nota fiscal do lançamento de entrada foi cancelada.";
    QTest::newRow("issued") << "0000000019" << "Operação bloqueada! A nota fiscal do lançamento de entrada já foi emitida.";
    // The text for any other status carries the number of the entry, so it must change together
    // with the first column.
    QTest::newRow("other") << "0000000020" << "Operação bloqueada! Verificar a situação da nota fiscal 0000000020.";
}

void TestHeaderCommands::statusBlock() {
    QFETCH(QString, entry);
    QFETCH(QString, text);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(entry));
    // Nothing offers these commands for a blocked entry; the handlers refuse on their own.
    QVERIFY(!f->sbtAlterar->isEnabled());
    fx.dialogs().clear();
    // The handlers are called directly because a mouse click on a disabled button would do nothing
    // and prove nothing. run() gives false when the handler was refused.
    QVERIFY(!run([f] { f->sbtAlterarClick(); }));
    QVERIFY(!run([f] { f->sbtExcluirClick(); }));
    // The same text is expected twice, once from the edit and once from the delete, so a handler
    // that refused silently would fail here.
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList({text, text}));
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Browse);
    QVERIFY(f->medCdFilial->isEnabled());
    QVERIFY(!f->edtNmFilial->isEnabled());
    // The status is judged before the server is asked about the release, so a blocked entry causes
    // no such request at all.
    QCOMPARE(fx.requests("Verif_Liberacao"), 0);
}

// Branch 0002 has an inventory pending: neither a new entry nor a change.
void TestHeaderCommands::pendingInventory() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0002")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000001")));
    fx.dialogs().clear();
    click(f->sbtIncluir);
    // The edit is started on the dataset itself, not by the button, which shows that the refusal
    // sits in the dataset's events and holds for every way into the edit state that goes through
    // them.
    QVERIFY(run([f] { f->cdsLanctoEst.edit(); }) == false);
    const QStringList errors = fx.dialogs().texts(DialogKind::Error);
    QCOMPARE(errors.size(), 2);
    // Just the beginning is compared; what the message says after the branch number is left open.
    for (const QString &e : errors)
        QVERIFY2(e.startsWith(QStringLiteral("Operação bloqueada! Há inventário pendente para a filial 0002")),
                 qPrintable(e));
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Browse);
    QCOMPARE(header(f, "NRLANCESTQ"), QStringLiteral("0000000001"));
    // A refusal must leave the screen usable: insert, edit and delete are still offered and the
    // branch can still be changed.
    QCOMPARE(commandStates(f).left(3), QStringLiteral("111"));
    QVERIFY(f->medCdFilial->isEnabled());
}

// Entry 3 is of a closed day: the question comes, No keeps the entry as it
// was and asks again on the next edit, Yes lets the edit go on.
void TestHeaderCommands::closedDayAsksEveryEditCycle() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000003")));
    const QString question = QStringLiteral("Operação bloqueada: Implantação (último lançamento do dia) já "
                                            "realizada para a data informada.");
    fx.dialogs().clear();
    // The answer has to be laid in before the click, since the question comes up while the click
    // is still being handled.
    fx.dialogs().answerNo();
    click(f->sbtAlterar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Confirmation), QStringList{question});
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Browse);
    // boVerifLiber set means that the next edit has to ask. No leaves it set, Yes clears it for
    // the running edit, and the cancel further down sets it again.
    QVERIFY(boVerifLiber);
    QVERIFY(f->medCdFilial->isEnabled());

    fx.dialogs().clear();
    fx.dialogs().answerYes();
    f->mnuAlterar->trigger();
    QApplication::processEvents();
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Confirmation), QStringList{question});
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
    QVERIFY(!boVerifLiber);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->dbeInscForn));
    QCOMPARE(commandStates(f), QStringLiteral("00000110"));
    QVERIFY(!f->tshVencimento->isEnabled());
    QVERIFY(f->mnuFormulario->checkedMark());

    // Cancelled, the next cycle asks the server again.
    fx.dialogs().answerYes();
    click(f->sbtCancelar);
    QVERIFY(boVerifLiber);
    // The count runs on through the whole fixture, so it is taken after the cancel and just before
    // the second edit; the difference of one then belongs to that edit alone.
    const int checks = fx.requests("Verif_Liberacao");
    fx.dialogs().answerNo();
    click(f->sbtAlterar);
    QCOMPARE(fx.requests("Verif_Liberacao"), checks + 1);
    EST_VERIFY_DIALOGS(fx.dialogs());
}

// The list shows entry 1 free; the server has meanwhile approved it.
void TestHeaderCommands::deleteJudgesServerCopy() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000001")));
    QVERIFY(f->sbtExcluir->isEnabled());
    // The branch belongs in the condition because entry numbers repeat between branches: branch
    // 0002 has an entry 0000000001 as well.
    const QString where = QStringLiteral(" WHERE CDFILIAL = '0001' AND NRLANCESTQ = '0000000001'");
    // The change must come after showEntry, so that the screen has already loaded the entry as
    // free and still offers the delete.
    QVERIFY(execSql(QStringLiteral("UPDATE LANCESTQ SET IDBLOQUEADO = 'S', IDSTATUS = 'A'") + where));
    // The guard runs even when a check below leaves the method early. Without it entry 1 would
    // stay approved, and cancelInnermostRow, which edits the same entry, would fail as well.
    const auto restore = qScopeGuard(
        [&] { execSql(QStringLiteral("UPDATE LANCESTQ SET IDBLOQUEADO = 'N', IDSTATUS = NULL") + where); });
    fx.dialogs().clear();
    click(f->sbtExcluir);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error),
             QStringList{QStringLiteral("Operação bloqueada! O lançamento de entrada já foi aprovado.")});
    // The refusal comes before the question, so the operator is not asked to confirm a deletion
    // that cannot happen.
    QCOMPARE(fx.dialogs().texts(DialogKind::Confirmation), QStringList());
    QCOMPARE(header(f, "IDBLOQUEADO"), QStringLiteral("N")); // the screen's copy is untouched
}

// Entry 32 holds an item with an open purchase-analysis request.
void TestHeaderCommands::deleteRefusedByPurchaseAnalysis() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000032")));
    fx.dialogs().clear();
    click(f->sbtExcluir);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error),
             QStringList{QStringLiteral(
                 "Operação Bloqueada! Há pedido de análise gerado para os itens deste lançamento.")});
    QCOMPARE(fx.dialogs().texts(DialogKind::Confirmation), QStringList());
    // The refusal must come before the deletion request, or the entry could be gone although the
    // error was shown.
    QCOMPARE(fx.requests("DelLanctoEst"), 0);
}

// Goes through the delete twice on one entry. No must end it before the server is asked about the
// release; Yes must lead to one release check and one deletion request. The second pass relies on
// the first having left the entry in place.
void TestHeaderCommands::deleteAsksThenChecksRelease() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    // An entry no other case reads: Yes deletes it.
    QVERIFY(fx.showEntry(QStringLiteral("0000000030")));
    const int checks = fx.requests("Verif_Liberacao");
    fx.dialogs().clear();
    fx.dialogs().answerNo();
    click(f->sbtExcluir);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Confirmation).size(), 1);
    QVERIFY(fx.dialogs().texts(DialogKind::Confirmation).first().startsWith(
        QStringLiteral("ATENÇÃO! Ao confirmar essa exclusão, o sistema estará excluindo todo o lançamento.")));
    QCOMPARE(fx.requests("Verif_Liberacao"), checks);

    fx.dialogs().answerYes();
    f->mnuExcluir->trigger();
    QApplication::processEvents();
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.requests("Verif_Liberacao"), checks + 1);
    // This is a total since the fixture began, not a difference, so it also proves that the pass
    // answered with No sent no deletion.
    QCOMPARE(fx.requests("DelLanctoEst"), 1);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Browse);
}

// No keeps the edit but gives the page items back and judges the lock from
// the list row; Yes discards the entry's changes and shows the list.
void TestHeaderCommands::cancel() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000002")));
    click(f->sbtAlterar);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
    f->dbeDescricao->setFocus(Qt::OtherFocusReason);
    // Selecting the old text makes the typed one replace it. The edit is not left with Tab, so the
    // cancel arrives while the text is still being typed.
    f->dbeDescricao->selectAll();
    QTest::keyClicks(f->dbeDescricao, QStringLiteral("Outra descricao"));

    fx.dialogs().clear();
    fx.dialogs().answerNo();
    click(f->sbtCancelar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Confirmation), QStringList{QStringLiteral("Cancelar operação?")});
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
    for (est::MenuItem *m : {f->mnuFolhaDados, f->mnuFormulario, f->mnuVenc})
        QVERIFY(m->isEnabled());
    QVERIFY(f->mnuFolhaDados->checkedMark());
    QVERIFY(!f->dbeDoc->isReadOnly());
    QVERIFY(!f->dbnPadrao->isEnabled()); // the cancel command is still offered

    fx.dialogs().answerYes();
    f->mnuCancelar->trigger();
    QApplication::processEvents();
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Browse);
    // The stored description is back, so both the typed text and the row's edit were discarded.
    QCOMPARE(header(f, "DSLANCESTQ"), QStringLiteral("Reposição do centro de distribuição"));
    // The detail data must follow the header back to the same entry, not stay empty or on another
    // one.
    QCOMPARE(f->cdsRomaEntrada.fieldByName(QStringLiteral("NRLANCESTQ")).asString(), QStringLiteral("0000000002"));
    QVERIFY(f->tshFolhaDados->tabVisible());
    QVERIFY(f->medCdFilial->isEnabled());
    // The first five commands are on again and cancel is off; the states of confirm and search are
    // not checked.
    QCOMPARE(commandStates(f).left(6), QStringLiteral("111110"));
    QVERIFY(f->dbnPadrao->isEnabled());
    QVERIFY(boVerifLiber);
    QVERIFY(boDtEstoq);
    QVERIFY(!boCancel);

    // A new entry cancelled leaves nothing behind.
    click(f->sbtIncluir);
    fx.dialogs().answerYes();
    click(f->sbtCancelar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Browse);
    QCOMPARE(header(f, "NRLANCESTQ"), QStringLiteral("0000000002"));
}

// With the focus in the branch edit and no entry being edited, cancel takes a shorter way: it asks
// nothing, leaves the dataset in browse and turns the navigator on again.
void TestHeaderCommands::cancelInBranchEdit() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    BrowseFixture::focus(f->medCdFilial);
    fx.dialogs().clear();
    // Turned off by hand so that finding it enabled afterwards can be credited to the handler.
    f->dbnPadrao->setEnabled(false);
    QVERIFY(run([f] { f->sbtCancelarClick(); }));
    QCOMPARE(fx.dialogs().records().size(), 0);
    QVERIFY(f->dbnPadrao->isEnabled());
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Browse);
}

// One press undoes the item being typed; the entry stays in edit.
void TestHeaderCommands::cancelInnermostRow() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000001")));
    click(f->sbtAlterar);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
    const int items = f->cdsItensEst.recordCount();
    // Leaves the items dataset with an unposted new row while the header is in edit too, so there
    // are two levels that the cancel could undo.
    f->cdsItensEst.append();
    fx.dialogs().clear();
    click(f->sbtCancelar);
    // Undoing the item asks nothing, unlike cancelling the entry, which brings up "Cancelar
    // operação?".
    QCOMPARE(fx.dialogs().records().size(), 0);
    QCOMPARE(f->cdsItensEst.state(), est::DataSetState::Browse);
    QCOMPARE(f->cdsItensEst.recordCount(), items);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
}

// Every item from the first to the last, whatever the current one.
void TestHeaderCommands::stockUnitConversion() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    click(f->sbtIncluir);
    est::ClientDataSet &items = f->cdsItensEst;
    // The columns are conversion factor, quantity and unit value, as written to VRFATOCONV,
    // QTTOTLANCTO and VRUNILANCTO below. The row with factor 0 is there for the division.
    const double rows[][3] = {{4, 10, 20}, {0, 3, 7.5}, {12, 2, 60}};
    int seq = 0;
    // Rows written by the program, as a load does: the item checks stay out.
    boAlterar = true;
    // The flag is global. It is cleared by hand before the conversion, and the guard covers the
    // case that an append or post throws before that, which would leave the item checks off for
    // later cases.
    const auto rewritten = qScopeGuard([] { boAlterar = false; });
    for (const auto &r : rows) {
        items.append();
        items.fieldByName(QStringLiteral("NRSEQUITEM")).setAsString(QString::number(++seq).rightJustified(4, u'0'));
        items.fieldByName(QStringLiteral("VRFATOCONV")).setValue(r[0]);
        items.fieldByName(QStringLiteral("QTTOTLANCTO")).setValue(r[1]);
        items.fieldByName(QStringLiteral("VRUNILANCTO")).setValue(r[2]);
        items.post();
    }
    boAlterar = false;
    items.setRecNo(1);
    // The conversion must leave the flag cleared and the dataset's controls enabled again,
    // otherwise the item checks would stay out and the grid would no longer follow the data.
    QVERIFY(run([f] { f->Atualiza_Lancto(); }));
    QVERIFY(!boAlterar);
    QVERIFY(!items.controlsDisabled());
    // The quantity is multiplied by the factor and the value divided by it: 10 x 4 = 40 and 20 / 4
    // = 5, then 2 x 12 = 24 and 60 / 12 = 5. A factor of 0 leaves both as they were, 3 and 7.5.
    const double expected[][2] = {{40, 5}, {3, 7.5}, {24, 5}};
    items.first();
    for (const auto &e : expected) {
        QCOMPARE(items.fieldByName(QStringLiteral("QTLANCTOEST")).asFloat(), e[0]);
        QCOMPARE(items.fieldByName(QStringLiteral("VRLANCTOBRUT")).asFloat(), e[1]);
        QCOMPARE(items.fieldByName(QStringLiteral("VRLANCTOEST")).asFloat(), e[1]);
        // Browse on every row shows that the conversion posted its changes and left no row open.
        QCOMPARE(items.state(), est::DataSetState::Browse);
        items.next();
    }
}

// Builds the application object that widgets need and runs the slots. The .moc include after it is
// required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestHeaderCommands)
#include "tst_header_commands.moc"
