// The entry's items on the real screen over the demo data, against a real
// application server, driven by keys and clicks: the refusals of a row in
// order, amounts both ways, marking and restoring, the guards of a blocked
// entry, a scanner's burst against slow typing, the product search and the
// "OK" column.
#include "../editing/editing_fixture.h"

#include "suite/search_dialogs.h"
#include "vcl/data_grid.h"
#include "vcl/data_grid_column.h"
#include "vcl/data_grid_editor.h"
#include "vcl/db_edit.h"
#include "vcl/panels.h"

#include <QtTest>

using namespace est11000;
using namespace est11000::test;
using est::DialogKind;

namespace {

QString item(TfrmEntrEstoque *f, const char *field) {
    return f->cdsItensEst.fieldByName(QLatin1String(field)).asString();
}

QString selected(TfrmEntrEstoque *f) {
    const est::Field *field = f->dbgItens->selectedField();
    return field ? field->fieldName() : QString();
}

// Keys to whatever has the focus (the grid or its open editor), as typed.
void type(const QString &text, int delayMs = -1) {
    for (QChar c : text) {
        QWidget *w = QApplication::focusWidget();
        QTest::keyClick(w, c.toLatin1(), Qt::NoModifier, delayMs);
    }
    QApplication::processEvents();
}

void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, m);
    QApplication::processEvents();
}

// Tab until the column of the field is selected (the read-only columns
// between are stepped over as the operator does).
void tabTo(TfrmEntrEstoque *f, const QString &field) {
    for (int i = 0; i < 8 && selected(f) != field; ++i)
        key(Qt::Key_Tab);
}

// A new entry of branch 0001 with the focus in the item grid on its first row.
bool newEntryInGrid(BrowseFixture &fx, const QString &warehouse = QStringLiteral("000001")) {
    TfrmEntrEstoque *f = fx.screen();
    if (!fx.chooseBranch(QStringLiteral("0001")))
        return false;
    filter::frmFiltroLancEnt->medCdAlmoxarife->setText(warehouse);
    filter::frmFiltroLancEnt->medCdLocaliza->setText(QStringLiteral("000001"));
    click(f->sbtIncluir);
    BrowseFixture::focus(f->dbgItens);
    return f->cdsItensEst.state() == est::DataSetState::Insert;
}

} // namespace

class TestItemGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rowRefusals_data();
    void rowRefusals();
    void untouchedRowLeftBehind_data();
    void untouchedRowLeftBehind();
    void amountsBothWays();
    void toleranceAlert_data();
    void toleranceAlert();
    void markAndRestore();
    void blockedEntry();
    void scannerBurstAndTyping();
    void productSearch_data();
    void productSearch();
    void keyFilter();
    void errorColumn();
};

void TestItemGrid::initTestCase() {
    est::test::AppServerProcess *server = est::test::AppServerProcess::shared();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
}

// The typed row, then Down (leave the row) or Tab (leave the column): the
// first refusal wins, the row stays in insert with what was typed.
void TestItemGrid::rowRefusals_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown product") << "999999" << "" << "" << "Produto não cadastrado.";
    QTest::newRow("no quantity") << "010101" << "" << "" << "Quantidade deve ser informada.";
    QTest::newRow("quantity 0") << "010101" << "0" << "" << "Quantidade deve ser maior que zero.";
    QTest::newRow("no unit value") << "010101" << "2" << "" << "Valor unitário deve ser maior que zero.";
    QTest::newRow("unit value 0") << "010101" << "2" << "0" << "Valor unitário deve ser maior que zero.";
    // The business library's product check comes first and names the product.
    QTest::newRow("inactive in the branch") << "010102" << "2" << "7,54" << "Produto 010102 inativo para a filial 0001.";
}

void TestItemGrid::rowRefusals() {
    QFETCH(QString, code);
    QFETCH(QString, quantity);
    QFETCH(QString, unit);
    QFETCH(QString, text);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    QVERIFY(execSql(QStringLiteral("UPDATE PRODFILI SET IDPRODATIV = 'I' WHERE CDFILIAL = '0001' AND CDPRODUTO = '1012'")));
    const auto restore = qScopeGuard([] {
        execSql(QStringLiteral("UPDATE PRODFILI SET IDPRODATIV = 'A' WHERE CDFILIAL = '0001' AND CDPRODUTO = '1012'"));
    });
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntryInGrid(fx));
    fx.dialogs().clear();
    type(code);
    if (text.contains(QStringLiteral("cadastrado"))) {
        key(Qt::Key_Tab);
    } else {
        tabTo(f, QStringLiteral("QTTOTLANCTO"));
        type(quantity);
        key(Qt::Key_Tab);
        if (!quantity.isEmpty()) {
            tabTo(f, QStringLiteral("VRUNILANCTO"));
            type(unit);
            key(Qt::Key_Down);
        }
    }
    EST_VERIFY_DIALOGS(fx.dialogs());
    const QStringList errors = fx.dialogs().texts(DialogKind::Error);
    QVERIFY2(!errors.isEmpty(), "no refusal");
    QCOMPARE(errors.first(), text);
    QCOMPARE(f->cdsItensEst.state(), est::DataSetState::Insert);
    QCOMPARE(f->cdsItensEst.recordCount(), 1);
    QCOMPARE(inNrSeqItem, 0);
}

// Entering the empty grid starts a row; an untouched row is dropped with no
// refusal when the grid is left by a click elsewhere, or when Shift+Tab goes
// back past its first column (Tab moves between columns, so the focus stays).
void TestItemGrid::untouchedRowLeftBehind_data() {
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("Shift+Tab") << false;
    QTest::newRow("click on the description") << true;
}

void TestItemGrid::untouchedRowLeftBehind() {
    QFETCH(bool, byMouse);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntryInGrid(fx));
    fx.dialogs().clear();
    if (byMouse)
        QTest::mouseClick(f->dbeDescricao, Qt::LeftButton, {}, f->dbeDescricao->rect().center());
    else
        key(Qt::Key_Tab, Qt::ShiftModifier);
    QApplication::processEvents();
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    QCOMPARE(f->cdsItensEst.state(), est::DataSetState::Browse);
    QCOMPARE(f->cdsItensEst.recordCount(), 0);
    QCOMPARE(f->dbgItens->hasFocus(), !byMouse);
}

// Quantity and unit value give the total; a typed total gives the unit value.
void TestItemGrid::amountsBothWays() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntryInGrid(fx));
    type(QStringLiteral("010101"));
    key(Qt::Key_Tab);
    QCOMPARE(item(f, "NMPRODUTO"), QStringLiteral("Arroz tipo 1 pacote 5 kg"));
    tabTo(f, QStringLiteral("QTTOTLANCTO"));
    type(QStringLiteral("2"));
    tabTo(f, QStringLiteral("VRUNILANCTO"));
    type(QStringLiteral("26"));
    key(Qt::Key_Tab);
    QCOMPARE(f->cdsItensEst.fieldByName(QStringLiteral("VRTOTLANCTO")).asFloat(), 52.0);
    type(QStringLiteral("54"));
    key(Qt::Key_Return); // the last column: the row is posted and the next one started
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    QCOMPARE(f->cdsItensEst.recordCount(), 2);
    f->cdsItensEst.cancel();
    f->cdsItensEst.first();
    QCOMPARE(f->cdsItensEst.fieldByName(QStringLiteral("VRUNILANCTO")).asFloat(), 27.0);
    QCOMPARE(item(f, "NRSEQUITEM"), QStringLiteral("0001"));
    QCOMPARE(item(f, "IDORDEMCLC"), QStringLiteral("2"));
    QCOMPARE(item(f, "CDFILIMOVI"), QStringLiteral("0001"));
    QCOMPARE(item(f, "CDPRODMOVI"), QStringLiteral("1011"));
    QCOMPARE(item(f, "NRLANCESTQ"), QStringLiteral("NOVOCODIGO"));
    QCOMPARE(inNrSeqItem, 1);
    QCOMPARE(f->VrProdutos(), 54.0);
}

// Branch 0001 allows 10% around the last purchase (26.09 for 010101).
void TestItemGrid::toleranceAlert_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("button"); // -1: no alert
    QTest::addColumn<bool>("posted");
    QTest::newRow("inside: no alert") << "27" << -1 << true;
    QTest::newRow("outside, confirmed") << "40" << 0 << true;
    QTest::newRow("outside, abandoned") << "40" << 1 << false;
}

void TestItemGrid::toleranceAlert() {
    QFETCH(QString, unit);
    QFETCH(int, button);
    QFETCH(bool, posted);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntryInGrid(fx));
    type(QStringLiteral("010101"));
    tabTo(f, QStringLiteral("QTTOTLANCTO"));
    type(QStringLiteral("1"));
    tabTo(f, QStringLiteral("VRUNILANCTO"));
    type(unit);
    fx.dialogs().clear();
    if (button >= 0)
        fx.dialogs().answerAlert(button);
    key(Qt::Key_Down);
    EST_VERIFY_DIALOGS(fx.dialogs());
    const QStringList alerts = fx.dialogs().texts(DialogKind::Alert);
    QCOMPARE(alerts.size(), button >= 0 ? 1 : 0);
    if (button >= 0) {
        QVERIFY2(alerts.first().startsWith(QStringLiteral("O preço unitário deste produto pode estar irregular.")),
                 qPrintable(alerts.first()));
        QVERIFY2(alerts.first().contains(QStringLiteral("26,09")), qPrintable(alerts.first()));
        QVERIFY2(alerts.first().contains(QStringLiteral("40,00")), qPrintable(alerts.first()));
    }
    QCOMPARE(inNrSeqItem, posted ? 1 : 0);
    QCOMPARE(f->cdsItensEst.recordCount(), posted ? 2 : 1);
}

// Ctrl+Delete marks the item after the question, Ctrl+Delete again
// restores it; the marked value leaves the total and the row stays.
void TestItemGrid::markAndRestore() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000001")));
    fx.clickPage(f->tshFormulario);
    const int rows = f->cdsItensEst.recordCount();
    QVERIFY(rows >= 2);
    const double total = f->VrProdutos();
    f->cdsItensEst.first();
    const double first = f->cdsItensEst.fieldByName(QStringLiteral("VRTOTLANCTO")).asFloat();
    BrowseFixture::focus(f->dbgItens);
    fx.dialogs().clear();
    fx.dialogs().answerYes().answerYes(); // the deletion; the closed-day question if it comes
    key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(fx.dialogs().texts(DialogKind::Confirmation).value(0), QStringLiteral("Confirma exclusão do produto?"));
    QCOMPARE(item(f, "IDSTATUS"), QStringLiteral("D"));
    QCOMPARE(f->cdsItensEst.recordCount(), rows);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
    QVERIFY(boCtrlDel);
    QCOMPARE(f->VrProdutos(), total - first);
    if (!QDir(QStringLiteral("/tmp/shots")).exists())
        QDir().mkpath(QStringLiteral("/tmp/shots"));

    f->cdsItensEst.first();
    BrowseFixture::focus(f->dbgItens);
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    key(Qt::Key_Delete, Qt::ControlModifier);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Confirmation), QStringList{QStringLiteral("Confirma cancelamento da exclusão?")});
    QVERIFY(f->cdsItensEst.fieldByName(QStringLiteral("IDSTATUS")).isNull());
    QCOMPARE(f->VrProdutos(), total);

    // No on the question: nothing changes.
    f->cdsItensEst.first();
    BrowseFixture::focus(f->dbgItens);
    fx.dialogs().clear();
    fx.dialogs().answerNo();
    key(Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(f->cdsItensEst.fieldByName(QStringLiteral("IDSTATUS")).isNull());
    QCOMPARE(f->cdsItensEst.recordCount(), rows);
}

// An approved entry refuses inserting, editing and deleting its items.
void TestItemGrid::blockedEntry() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000017")));
    const QString text = QStringLiteral("Operação bloqueada! O lançamento de entrada já foi aprovado.");
    fx.dialogs().clear();
    QVERIFY(!run([f] { f->cdsItensEst.insert(); }));
    QVERIFY(!run([f] { f->cdsItensEst.edit(); }));
    QVERIFY(!run([f] { f->cdsItensEst.deleteRecord(); }));
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList({text, text, text}));
    QCOMPARE(f->cdsItensEst.state(), est::DataSetState::Browse);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Browse);
}

// With bar codes on, a fast burst ended by Enter is one code (a GTIN names
// its product) and moves on to the quantity; the same code typed slowly
// stays typing in the code column.
void TestItemGrid::scannerBurstAndTyping() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntryInGrid(fx));
    f->cdsParamEstoque.edit();
    f->cdsParamEstoque.fieldByName(QStringLiteral("IDUTCODBARRA")).setAsString(QStringLiteral("S"));
    f->cdsParamEstoque.post();

    // Typed by hand, the bar code is just text for the code column.
    fx.dialogs().clear();
    type(QStringLiteral("7896000100122"), 120);
    key(Qt::Key_Return);
    QCOMPARE(fx.dialogs().texts(DialogKind::Error).value(0), QStringLiteral("Produto não cadastrado."));
    QCOMPARE(item(f, "NMPRODUTO"), QString());

    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    QVERIFY(f->cdsItensEst.isEmpty());
    key(Qt::Key_Insert);
    QCOMPARE(f->cdsItensEst.state(), est::DataSetState::Insert);
    fx.dialogs().clear();
    type(QStringLiteral("7896000100122"), 0);
    key(Qt::Key_Return);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(item(f, "CDARVPROD"), QStringLiteral("010102"));
    QCOMPARE(item(f, "NMPRODUTO"), QStringLiteral("Feijão carioca 1 kg"));
    QCOMPARE(selected(f), QStringLiteral("QTTOTLANCTO"));
}

// The code column's button (mouse) and Ctrl+Enter (keyboard) open the
// product search; the pick fills the code and the stock product only.
void TestItemGrid::productSearch_data() {
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("keyboard") << false;
    QTest::newRow("mouse") << true;
}

void TestItemGrid::productSearch() {
    QFETCH(bool, byMouse);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntryInGrid(fx));
    QCOMPARE(f->dbgItens->columns()[0].buttonStyle(), est::ColumnButtonStyle::Ellipsis);
    fx.host().picks().pickWhere(QStringLiteral("CDARVPROD"), QStringLiteral("010202"));
    if (byMouse) {
        // The button sits at the right end of the current code cell.
        const QRect cell = f->dbgItens->visualRect(f->dbgItens->model()->index(0, 0));
        QTest::mouseClick(f->dbgItens->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
        QApplication::processEvents();
    } else {
        key(Qt::Key_Return, Qt::ControlModifier);
    }
    QVERIFY2(fx.host().picks().failures().isEmpty(), qPrintable(fx.host().picks().failures().join('\n')));
    QCOMPARE(item(f, "CDARVPROD"), QStringLiteral("010202"));
    QCOMPARE(item(f, "CDPRODMOVI"), QStringLiteral("1021"));
    QCOMPARE(item(f, "NMPRODUTO"), QString());
    key(Qt::Key_Tab);
    QCOMPARE(item(f, "NMPRODUTO"), QStringLiteral("Leite UHT integral caixa 12 x 1 l"));
    QCOMPARE(f->cdsItensEst.fieldByName(QStringLiteral("VRFATOCONV")).asFloat(), 12.0);
    // Cancelling the new row makes the code column read-only again.
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    QVERIFY(f->dbgItens->columns()[0].readOnly());
    QCOMPARE(f->dbgItens->columns()[0].buttonStyle(), est::ColumnButtonStyle::None);
}

// The amount columns take digits and separators only; the quantity column
// of a row without a code sends the cursor back to the code.
void TestItemGrid::keyFilter() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntryInGrid(fx));
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    QCOMPARE(selected(f), QStringLiteral("CDARVPROD"));
    type(QStringLiteral("010101"));
    tabTo(f, QStringLiteral("QTTOTLANCTO"));
    type(QStringLiteral("a-3,5"));
    QCOMPARE(f->dbgItens->editor()->text(), QStringLiteral("3,5"));
}

// After a confirmation that left errors, entering the grid adds the "OK"
// column, true for the item the error rows name; a double click there
// switches editing off; cancelling the entry removes the column.
void TestItemGrid::errorColumn() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000001")));
    fx.clickPage(f->tshFormulario);
    QVERIFY(f->cdsItensEst.recordCount() >= 2);
    // The first item marked (the release check this runs refills the error rows).
    BrowseFixture::focus(f->dbgItens);
    fx.dialogs().answerYes().answerYes();
    key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(item(f, "IDSTATUS"), QStringLiteral("D"));
    BrowseFixture::focus(f->dbeDescricao);

    f->cdsItensEst.setRecNo(1);
    est::Packet errors;
    errors.fields = {{QStringLiteral("CDERRO"), est::FieldKind::String, 20},
                     {QStringLiteral("CDOBJETO"), est::FieldKind::String, 20},
                     {QStringLiteral("CDOBJETO2"), est::FieldKind::String, 20}};
    errors.rows << est::Row{QStringLiteral("EST_SALDO"), item(f, "CDARVPROD"), item(f, "CDPRODUTO")};
    f->cdsErrosLanc.setData(errors);
    f->cdsItensEst.resync();
    f->sbtVisualizaErros->setEnabled(true);
    QCOMPARE(f->dbgItens->columns().count(), 6);
    BrowseFixture::focus(f->dbgItens);
    QCOMPARE(f->dbgItens->columns().count(), 7);
    QCOMPARE(f->dbgItens->columns()[6].fieldName(), QStringLiteral("EstoqueOk"));
    QVERIFY(f->cdsItensEst.fieldByName(QStringLiteral("EstoqueOk")).asBoolean());
    f->cdsItensEst.first();
    QVERIFY(!f->cdsItensEst.fieldByName(QStringLiteral("EstoqueOk")).asBoolean());
    const QString shots = qEnvironmentVariable("EST_SHOTS_DIR");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QVERIFY(f->grbProdutos->grab().save(shots + QStringLiteral("/issue16_grid.png")));
    }

    // A double click on the "OK" column switches editing off; a key pressed
    // in another column switches it on (the key is judged before it moves).
    f->dbgItens->setSelectedIndex(6);
    const QRect cell = f->dbgItens->visualRect(f->dbgItens->model()->index(0, 6));
    QTest::mouseDClick(f->dbgItens->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(!f->dbgItens->testOption(est::DataGrid::Editing));
    key(Qt::Key_Left);
    QVERIFY(!f->dbgItens->testOption(est::DataGrid::Editing));
    key(Qt::Key_Left);
    QVERIFY(f->dbgItens->testOption(est::DataGrid::Editing));

    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtCancelar);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Browse);
    QCOMPARE(f->dbgItens->columns().count(), 6);
}

QTEST_MAIN(TestItemGrid)
#include "tst_item_grid.moc"
