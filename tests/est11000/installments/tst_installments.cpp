// The payable installments on the real screen against a real server: the
// schedule made when the empty grid is entered, its regeneration, the keys
// and the editing rules of the grid, days and due dates, and the refusals.
#include "../editing/editing_fixture.h"

#include "server/remote_methods.h"
#include "shell/module_state.h"

#include "data/cent_split.h"
#include "data/packet.h"
#include "vcl/data_grid.h"
#include "vcl/db_date_edit.h"
#include "vcl/db_edit.h"
#include "vcl/menus.h"
#include "vcl/page_control.h"

#include <QJsonArray>
#include <QtTest>

using namespace est11000;
using namespace est11000::test;
using est::DialogKind;

using Days = QList<int>;
using Values = QList<double>;

namespace {

void retype(QWidget *edit, const QString &text) {
    BrowseFixture::focus(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
}

est::Field &field(est::ClientDataSet &ds, const char *name) { return ds.fieldByName(QLatin1String(name)); }

// A new entry of branch 0001 (processing day @0, installments "A") from the
// supplier with this registration and the document value typed.
bool newEntry(BrowseFixture &fx, const QString &registration, const QString &value) {
    TfrmEntrEstoque *f = fx.screen();
    if (!fx.chooseBranch(QStringLiteral("0001")))
        return false;
    click(f->sbtIncluir);
    retype(f->dbeInscForn, registration);
    if (!value.isEmpty())
        retype(f->dbeValorDoc, value);
    return f->cdsLanctoEst.state() == est::DataSetState::Insert && fx.dialogs().texts(DialogKind::Error).isEmpty();
}

// The installment page by its menu item (a new entry's tab stays disabled
// until then) or its tab, then the grid by a click on its cells.
void enterGridByMouse(BrowseFixture &fx) {
    TfrmEntrEstoque *f = fx.screen();
    if (f->tshVencimento->isEnabled())
        fx.clickPage(f->tshVencimento);
    else
        f->mnuVenc->Click();
    QTest::mouseClick(f->dbgContaPagar->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QApplication::processEvents();
}

// The installment page by its menu item, then the grid by Tab.
void enterGridByKeyboard(BrowseFixture &fx) {
    TfrmEntrEstoque *f = fx.screen();
    f->mnuVenc->Click();
    QApplication::processEvents();
    if (QApplication::focusWidget() != f->dbgContaPagar) {
        QWidget *from = QApplication::focusWidget() ? QApplication::focusWidget() : f;
        QTest::keyClick(from, Qt::Key_Tab);
        QApplication::processEvents();
    }
}

Days daysOf(est::ClientDataSet &ds) {
    Days d;
    for (int r = 0; r < ds.recordCount(); ++r)
        d << int(ds.valueAt(r, field(ds, "QTDIASVENPAG").index()).toDouble());
    return d;
}
Values valuesOf(est::ClientDataSet &ds) {
    Values v;
    for (int r = 0; r < ds.recordCount(); ++r)
        v << ds.valueAt(r, field(ds, "VRORIGPAG").index()).toDouble();
    return v;
}
QStringList numbersOf(est::ClientDataSet &ds) {
    QStringList n;
    for (int r = 0; r < ds.recordCount(); ++r)
        n << ds.valueAt(r, field(ds, "NRSEQVENPAG").index()).toString();
    return n;
}

qint64 centsOf(const Values &values) {
    qint64 c = 0;
    for (double v : values)
        c += est::toCents(v);
    return c;
}

// Types into the current row's column and leaves it with Tab.
void typeInColumn(TfrmEntrEstoque *f, const char *column, const QString &text) {
    f->dbgContaPagar->setSelectedField(QLatin1String(column));
    // The first key opens the editor, which takes the next ones.
    for (QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
}

void setParam(TfrmEntrEstoque *f, const char *name, const QString &value) {
    f->cdsParamEstoque.edit();
    field(f->cdsParamEstoque, name).setAsString(value);
    f->cdsParamEstoque.post();
}

const QString kDays = QStringLiteral("Número de dias deve ser informado.");
const QString kValue = QStringLiteral("Valor deve ser informado.");

} // namespace

class TestInstallments : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void proposalOnTheWire_data();
    void proposalOnTheWire();
    void proposalPerPaymentForm_data();
    void proposalPerPaymentForm();
    void emptyGridEntered_data();
    void emptyGridEntered();
    void regenerationAfterValueChange();
    void editRulesPerSetting_data();
    void editRulesPerSetting();
    void daysAndDueDate_data();
    void daysAndDueDate();
    void typedValueKeptAndSumChecked();
    void numberingAndDeletion();
    void requiredFieldsWhenLeavingGrid();
    void blockedServerCopyRefuses();
    void statusWords();
};

void TestInstallments::initTestCase() {
    est::test::AppServerProcess *server = est::test::AppServerProcess::shared();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
}

// The server's proposal as it travels: days, due dates from the issue day
// and values that add up to the value to the cent, last one taking the rest.
void TestInstallments::proposalOnTheWire_data() {
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<double>("value");
    QTest::addColumn<Days>("days");
    QTest::addColumn<Values>("values");
    QTest::newRow("form 01 at sight") << "F00003" << "F" << "" << 10.0 << Days{0} << Values{10.0};
    QTest::newRow("form 02, 100.00 in three")
        << "F00001" << "F" << "" << 100.0 << Days{30, 60, 90} << Values{33.33, 33.33, 33.34};
    QTest::newRow("form 03 in 28 days") << "F00002" << "F" << "" << 59.9 << Days{28} << Values{59.9};
    QTest::newRow("form 04, many decimals")
        << "F00005" << "F" << "" << 1234.56789 << Days{30, 60} << Values{617.28, 617.29};
    QTest::newRow("tiny value: the last takes the cent")
        << "F00001" << "F" << "" << 0.01 << Days{30, 60, 90} << Values{0.0, 0.0, 0.01};
    QTest::newRow("large value")
        << "F00006" << "F" << "" << 9876543210987.65 << Days{30, 60, 90}
        << Values{3291851852222.18, 3291851852222.18, 3292839506543.29};
    QTest::newRow("customer's form") << "" << "C" << "C00003" << 80.0 << Days{28} << Values{80.0};
    QTest::newRow("supplier without a form") << "F00004" << "F" << "" << 100.0 << Days{} << Values{};
    QTest::newRow("zero value") << "F00001" << "F" << "" << 0.0 << Days{} << Values{};
}

void TestInstallments::proposalOnTheWire() {
    QFETCH(QString, supplier);
    QFETCH(QString, kind);
    QFETCH(QString, customer);
    QFETCH(double, value);
    QFETCH(Days, days);
    QFETCH(Values, values);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    const QDateTime issue = demoDay(0);
    const est::RemoteResult r = rdmEntrEstoque::CriaVencimentos(fx.screen()->netEntrEstoque, supplier, value,
                                                               issue, demoDay(2), kind, customer);
    const QJsonArray a = r.toJson().toArray();
    QCOMPARE(a.size(), 3);
    Days gotDays;
    Values gotValues;
    for (int i = 0; i < a[0].toArray().size(); ++i) {
        gotDays << a[0].toArray()[i].toInt();
        QCOMPARE(est::dateFromWire(a[1].toArray()[i].toString()), issue.addDays(gotDays.last()));
        gotValues << a[2].toArray()[i].toDouble();
    }
    QCOMPARE(gotDays, days);
    QCOMPARE(gotValues, values);
    if (!values.isEmpty())
        QCOMPARE(centsOf(gotValues), est::toCents(value));
}

// The schedule of a new entry for each supplier's payment form, made by
// entering the empty grid.
void TestInstallments::proposalPerPaymentForm_data() {
    QTest::addColumn<QString>("registration");
    QTest::addColumn<QString>("value");
    QTest::addColumn<Days>("days");
    QTest::addColumn<Values>("values");
    QTest::newRow("30/60/90") << "45873291000160" << "100,00" << Days{30, 60, 90} << Values{33.33, 33.33, 33.34};
    QTest::newRow("28 days") << "61304577000181" << "250,10" << Days{28} << Values{250.10};
    QTest::newRow("30/60") << "88230146000174" << "0,03" << Days{30, 60} << Values{0.01, 0.02};
    QTest::newRow("no payment form") << "38917452060" << "100,00" << Days{} << Values{};
}

void TestInstallments::proposalPerPaymentForm() {
    QFETCH(QString, registration);
    QFETCH(QString, value);
    QFETCH(Days, days);
    QFETCH(Values, values);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntry(fx, registration, value));
    enterGridByMouse(fx);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    QCOMPARE(daysOf(f->cdsContaPagar), days);
    QCOMPARE(valuesOf(f->cdsContaPagar), values);
    QStringList numbers;
    for (int i = 1; i <= days.size(); ++i)
        numbers << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    QCOMPARE(numbersOf(f->cdsContaPagar), numbers);
    for (f->cdsContaPagar.first(); !f->cdsContaPagar.eof(); f->cdsContaPagar.next()) {
        QCOMPARE(field(f->cdsContaPagar, "DTORIGVENPAG").asDateTime(),
                 demoDay(0).addDays(field(f->cdsContaPagar, "QTDIASVENPAG").asInteger()));
        QCOMPARE(field(f->cdsContaPagar, "DTATUAVENPAG").asDateTime(),
                 field(f->cdsContaPagar, "DTORIGVENPAG").asDateTime());
        QCOMPARE(field(f->cdsContaPagar, "IDSTATPAG").asString(), QStringLiteral("A"));
        QCOMPARE(field(f->cdsContaPagar, "NRPARCELAPAG").asString(), QStringLiteral("00"));
    }
    if (!values.isEmpty())
        QCOMPARE(est::toCents(f->TotalVenc()), centsOf(values));
    // The installments are kept by the header being edited.
    QVERIFY(f->cdsLanctoEst.isEditing());
    // A picture of the page for whoever looks at the screen (EST_SHOT=path).
    if (const QString shot = qEnvironmentVariable("EST_SHOT"); !shot.isEmpty() && days.size() == 3) {
        f->cdsContaPagar.first();
        QTest::qWait(200);
        QVERIFY(fx.host().mainWindow().grab().save(shot));
    }
}

// Entered by mouse or by keyboard, the empty grid makes the schedule while
// the header is edited, once; while browsing it makes nothing.
void TestInstallments::emptyGridEntered_data() {
    QTest::addColumn<bool>("byKeyboard");
    QTest::addColumn<bool>("editing");
    QTest::newRow("mouse, new entry") << false << true;
    QTest::newRow("keyboard, new entry") << true << true;
    QTest::newRow("mouse, browsing") << false << false;
    QTest::newRow("keyboard, browsing") << true << false;
}

void TestInstallments::emptyGridEntered() {
    QFETCH(bool, byKeyboard);
    QFETCH(bool, editing);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    if (editing) {
        QVERIFY(newEntry(fx, QStringLiteral("45873291000160"), QStringLiteral("100,00")));
    } else {
        QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
        // A supplier's entry without installments.
        QVERIFY(fx.showEntry(QStringLiteral("0000000030")));
        QCOMPARE(f->cdsContaPagar.recordCount(), 0);
    }
    const int calls = fx.requests("CriaVencimentos");
    byKeyboard ? enterGridByKeyboard(fx) : enterGridByMouse(fx);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->dbgContaPagar));
    QVERIFY(boFocusV);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(f->cdsContaPagar.recordCount(), editing ? 3 : 0);
    QCOMPARE(fx.requests("CriaVencimentos"), calls + (editing ? 1 : 0));
    // Entering again with rows asks nothing.
    f->dbeDescricao->setFocus();
    fx.clickPage(f->tshVencimento);
    QTest::mouseClick(f->dbgContaPagar->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(fx.requests("CriaVencimentos"), calls + (editing ? 1 : 0));
}

// A new value makes a new schedule that replaces every row; a form of fewer
// installments leaves exactly its rows, numbered from 1.
void TestInstallments::regenerationAfterValueChange() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntry(fx, QStringLiteral("45873291000160"), QStringLiteral("100,00")));
    enterGridByMouse(fx);
    QCOMPARE(f->cdsContaPagar.recordCount(), 3);
    // Once on the installments, the entry is confirmed or cancelled: the
    // form page stays locked, and confirmation regenerates for a new value.
    QVERIFY(!f->tshFormulario->isEnabled());
    field(f->cdsLanctoEst, "VRNOTAFISC").setAsFloat(200);
    // Outside the grid, the regeneration's deletions ask nothing.
    f->pgcPadrao->tabBar()->setFocus();
    QApplication::processEvents();
    QVERIFY2(run([f] { f->GravaVencimento(); }), qPrintable(fx.dialogs().texts().join(u'|')));
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(valuesOf(f->cdsContaPagar), (Values{66.66, 66.66, 66.68}));
    QCOMPARE(numbersOf(f->cdsContaPagar), (QStringList{"01", "02", "03"}));
    // Another supplier, of two installments.
    field(f->cdsLanctoEst, "CDFORNECED").setAsString(QStringLiteral("F00005"));
    QVERIFY(run([f] { f->GravaVencimento(); }));
    QCOMPARE(valuesOf(f->cdsContaPagar), (Values{100.0, 100.0}));
    QCOMPARE(numbersOf(f->cdsContaPagar), (QStringList{"01", "02"}));
    // No value: nothing is proposed and the rows stay.
    const int calls = fx.requests("CriaVencimentos");
    f->cdsLanctoEst.fieldByName(QStringLiteral("VRNOTAFISC")).setAsFloat(0);
    QVERIFY(run([f] { f->GravaVencimento(); }));
    QCOMPARE(fx.requests("CriaVencimentos"), calls);
    QCOMPARE(f->cdsContaPagar.recordCount(), 2);
}

// Typing in the grid by the branch's setting and the document value; a row
// already in edit is cancelled at the first key when typing is not allowed.
void TestInstallments::editRulesPerSetting_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("withValue");
    QTest::addColumn<bool>("typable");
    QTest::newRow("A with value") << "A" << true << true;
    QTest::newRow("A without value") << "A" << false << false;
    QTest::newRow("M") << "M" << true << false;
    QTest::newRow("N") << "N" << true << false;
}

void TestInstallments::editRulesPerSetting() {
    QFETCH(QString, setting);
    QFETCH(bool, withValue);
    QFETCH(bool, typable);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntry(fx, QStringLiteral("45873291000160"), QStringLiteral("100,00")));
    enterGridByMouse(fx);
    QCOMPARE(f->cdsContaPagar.recordCount(), 3);
    setParam(f, "IDTRATAVENC", setting);
    if (!withValue)
        field(f->cdsLanctoEst, "VRNOTAFISC").clear();
    f->cdsContaPagar.first();
    f->dbgContaPagar->setSelectedField(QStringLiteral("VRORIGPAG"));
    QCOMPARE(f->dbgContaPagar->testOption(est::DataGrid::Editing), typable);
    typeInColumn(f, "QTDIASVENPAG", QStringLiteral("45"));
    EST_VERIFY_DIALOGS(fx.dialogs());
    f->cdsContaPagar.first();
    QCOMPARE(field(f->cdsContaPagar, "QTDIASVENPAG").asInteger(), typable ? 45 : 30);
    QCOMPARE(field(f->cdsContaPagar, "DTORIGVENPAG").asDateTime(), demoDay(typable ? 45 : 30));
    if (typable)
        return;
    // Put into edit by other means: the next key cancels it.
    f->cdsContaPagar.edit();
    field(f->cdsContaPagar, "VRORIGPAG").setAsFloat(1);
    QTest::keyClick(f->dbgContaPagar, Qt::Key_Down);
    QCOMPARE(f->cdsContaPagar.state(), est::DataSetState::Browse);
    f->cdsContaPagar.first();
    QCOMPARE(field(f->cdsContaPagar, "VRORIGPAG").asFloat(), 33.33);
}

// Leaving the days gives the due date from the issue date (or the entry
// date without one); a typed due date gives the days back.
void TestInstallments::daysAndDueDate_data() {
    QTest::addColumn<bool>("withIssue");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("dueOffset"); // from the base date; -1: unchanged
    QTest::newRow("30 days from the issue date") << true << "30" << "" << 30;
    QTest::newRow("0 days") << true << "0" << "" << 0;
    QTest::newRow("entry date without issue date") << false << "30" << "" << 30;
    QTest::newRow("negative, refused by the field")
        << true << "-5" << "-5 não é um valor válido para o campo 'Nº de Dias'. O intervalo permitido é de 0 a 1000"
        << -1;
    QTest::newRow("over 1000")
        << true << "1001"
        << "1001 não é um valor válido para o campo 'Nº de Dias'. O intervalo permitido é de 0 a 1000" << -1;
}

void TestInstallments::daysAndDueDate() {
    QFETCH(bool, withIssue);
    QFETCH(QString, days);
    QFETCH(QString, error);
    QFETCH(int, dueOffset);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntry(fx, QStringLiteral("45873291000160"), QStringLiteral("100,00")));
    // Issue date @-20, entry date @-18, as the operator types them.
    retype(f->dbdEntrada, demoDay(-18).toString(QStringLiteral("dd/MM/yyyy")));
    if (withIssue)
        retype(f->dbdEmissao, demoDay(-20).toString(QStringLiteral("dd/MM/yyyy")));
    else
        field(f->cdsLanctoEst, "DTEMISSAO").clear();
    fx.dialogs().clear();
    enterGridByKeyboard(fx);
    QCOMPARE(f->cdsContaPagar.recordCount(), 3);
    const QDateTime base = withIssue ? demoDay(-20) : demoDay(-18);
    f->cdsContaPagar.last();
    typeInColumn(f, "QTDIASVENPAG", days);
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), error.isEmpty() ? QStringList() : QStringList{error});
    if (dueOffset >= 0) {
        QCOMPARE(field(f->cdsContaPagar, "DTORIGVENPAG").asDateTime(), base.addDays(dueOffset));
    } else {
        QCOMPARE(f->dbgContaPagar->selectedField()->fieldName(), QStringLiteral("QTDIASVENPAG"));
        QCOMPARE(field(f->cdsContaPagar, "DTORIGVENPAG").asDateTime(), base.addDays(90));
        return;
    }
    // The other way: a due date typed gives its days.
    QVERIFY(f->cdsContaPagar.isEditing());
    field(f->cdsContaPagar, "DTORIGVENPAG").setText(base.addDays(75).toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(field(f->cdsContaPagar, "QTDIASVENPAG").asInteger(), 75);
    f->cdsContaPagar.post();
    QCOMPARE(field(f->cdsContaPagar, "DTATUAVENPAG").asDateTime(), base.addDays(75));
}

// A typed value is kept to its last decimal; the sum check rounds to whole
// units and shows the difference.
void TestInstallments::typedValueKeptAndSumChecked() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntry(fx, QStringLiteral("88230146000174"), QStringLiteral("250,00")));
    enterGridByMouse(fx);
    QCOMPARE(valuesOf(f->cdsContaPagar), (Values{125.0, 125.0}));
    f->cdsContaPagar.first();
    typeInColumn(f, "VRORIGPAG", QStringLiteral("124,4444"));
    f->cdsContaPagar.first();
    QCOMPARE(field(f->cdsContaPagar, "VRORIGPAG").asFloat(), 124.4444);
    QCOMPARE(field(f->cdsContaPagar, "VRATUAPAG").asFloat(), 124.4444);
    QCOMPARE(est::GridText(*f->dbgContaPagar, QStringLiteral("VRORIGPAG")), QStringLiteral("124,4444"));
    QCOMPARE(f->TotalVenc(), 124.4444 + 125.0);
    QVERIFY(f->cdsContaPagar.eof());
    // 249.4444 against 250.00: the whole units differ.
    fx.clickPage(f->tshFormulario);
    fx.dialogs().clear();
    QVERIFY(!run([f] { f->VerificaSomaVenc(); }));
    QCOMPARE(fx.dialogs().texts(DialogKind::Error),
             QStringList{"A soma dos vencimentos difere do valor do documento. Diferença : 0,56"});
    QCOMPARE(f->pgcPadrao->activePage(), f->tshVencimento);
    QCOMPARE(f->dbgContaPagar->selectedField()->fieldName(), QStringLiteral("QTDIASVENPAG"));
    // 249.6444 rounds to 250: it passes.
    f->cdsContaPagar.first();
    typeInColumn(f, "VRORIGPAG", QStringLiteral("124,6444"));
    fx.dialogs().clear();
    QVERIFY(run([f] { f->VerificaSomaVenc(); }));
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
}

// New rows take the last row's number plus one; Ctrl+Delete asks first and
// puts a browsing header into edit.
void TestInstallments::numberingAndDeletion() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000004")));
    fx.clickPage(f->tshVencimento);
    QTest::mouseClick(f->dbgContaPagar->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(numbersOf(f->cdsContaPagar), (QStringList{"01", "02", "03"}));
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Browse);
    // Ctrl+Delete on the last row, answered No: nothing goes.
    f->cdsContaPagar.last();
    fx.dialogs().clear();
    fx.dialogs().answerNo();
    QTest::keyClick(f->dbgContaPagar, Qt::Key_Delete, Qt::ControlModifier);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Confirmation), QStringList{"Confirma exclusão do vencimento?"});
    QCOMPARE(f->cdsContaPagar.recordCount(), 3);
    // Answered Yes: the row goes and the header is being edited.
    f->cdsContaPagar.last();
    fx.dialogs().answerYes();
    QTest::keyClick(f->dbgContaPagar, Qt::Key_Delete, Qt::ControlModifier);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(numbersOf(f->cdsContaPagar), (QStringList{"01", "02"}));
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
    QVERIFY(!boCtrlDel);
    QVERIFY(!f->tshFolhaDados->isEnabled());
    // A new row at the end is number 3, with the days column selected.
    f->cdsContaPagar.last();
    QTest::keyClick(f->dbgContaPagar, Qt::Key_Down);
    QCOMPARE(f->cdsContaPagar.state(), est::DataSetState::Insert);
    QCOMPARE(field(f->cdsContaPagar, "NRSEQVENPAG").asString(), QStringLiteral("03"));
    QCOMPARE(field(f->cdsContaPagar, "IDSTATPAG").asString(), QStringLiteral("A"));
    QCOMPARE(f->dbgContaPagar->selectedField()->fieldName(), QStringLiteral("QTDIASVENPAG"));
    // While it is typed the form page cannot be left for.
    QVERIFY(!f->tshFormulario->isEnabled());
    typeInColumn(f, "QTDIASVENPAG", QStringLiteral("120"));
    typeInColumn(f, "VRORIGPAG", QStringLiteral("68,72"));
    QTest::keyClick(f->dbgContaPagar, Qt::Key_Up);
    QCOMPARE(numbersOf(f->cdsContaPagar), (QStringList{"01", "02", "03"}));
    QCOMPARE(f->cdsContaPagar.state(), est::DataSetState::Browse);
    QVERIFY(!f->tshFormulario->isEnabled());
    // Once more: number 4.
    f->cdsContaPagar.last();
    QTest::keyClick(f->dbgContaPagar, Qt::Key_Down);
    QCOMPARE(field(f->cdsContaPagar, "NRSEQVENPAG").asString(), QStringLiteral("04"));
    click(f->sbtCancelar);
}

// Leaving the grid posts the row; days or value missing keep it, with focus.
void TestInstallments::requiredFieldsWhenLeavingGrid() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntry(fx, QStringLiteral("38917452060"), QStringLiteral("100,00")));
    enterGridByMouse(fx);
    QCOMPARE(f->cdsContaPagar.recordCount(), 0);
    // The supplier has no payment form: the operator types the installment.
    QTest::keyClick(f->dbgContaPagar, Qt::Key_Insert);
    QCOMPARE(f->dbgContaPagar->selectedField()->fieldName(), QStringLiteral("QTDIASVENPAG"));
    typeInColumn(f, "VRORIGPAG", QStringLiteral("100"));
    QCOMPARE(f->cdsContaPagar.state(), est::DataSetState::Insert);
    fx.dialogs().clear();
    f->sbtCancelar->setFocus();
    QApplication::processEvents();
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList{kDays});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->dbgContaPagar));
    QCOMPARE(f->cdsContaPagar.state(), est::DataSetState::Insert);
    QCOMPARE(f->dbgContaPagar->selectedField()->fieldName(), QStringLiteral("QTDIASVENPAG"));
    // Days typed, value taken away.
    typeInColumn(f, "QTDIASVENPAG", QStringLiteral("10"));
    field(f->cdsContaPagar, "VRORIGPAG").clear();
    fx.dialogs().clear();
    f->sbtCancelar->setFocus();
    QApplication::processEvents();
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList{kValue});
    QCOMPARE(f->dbgContaPagar->selectedField()->fieldName(), QStringLiteral("VRORIGPAG"));
    typeInColumn(f, "VRORIGPAG", QStringLiteral("100"));
    fx.dialogs().clear();
    f->sbtCancelar->setFocus();
    QApplication::processEvents();
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    QCOMPARE(f->cdsContaPagar.state(), est::DataSetState::Browse);
    QCOMPARE(field(f->cdsContaPagar, "DTORIGVENPAG").asDateTime(), demoDay(10));
}

// The server's copy decides: an entry blocked there refuses an edit, a
// deletion or a new installment with its status's text.
void TestInstallments::blockedServerCopyRefuses() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000004")));
    fx.clickPage(f->tshVencimento);
    QTest::mouseClick(f->dbgContaPagar->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(execSql(QStringLiteral(
        "UPDATE LANCESTQ SET IDBLOQUEADO = 'S', IDSTATUS = 'A' WHERE CDFILIAL = '0001' AND NRLANCESTQ = '0000000004'")));
    const auto restore = qScopeGuard([] {
        execSql(QStringLiteral("UPDATE LANCESTQ SET IDBLOQUEADO = 'N', IDSTATUS = NULL"
                               " WHERE CDFILIAL = '0001' AND NRLANCESTQ = '0000000004'"));
    });
    const QString text = QStringLiteral("Operação bloqueada! O lançamento de entrada já foi aprovado.");
    f->cdsContaPagar.first();
    fx.dialogs().clear();
    typeInColumn(f, "QTDIASVENPAG", QStringLiteral("4"));
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList{text});
    QCOMPARE(f->cdsContaPagar.state(), est::DataSetState::Browse);
    fx.dialogs().clear();
    QTest::keyClick(f->dbgContaPagar, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList{text});
    QCOMPARE(fx.dialogs().texts(DialogKind::Confirmation), QStringList());
    // A new row after the last.
    f->cdsContaPagar.last();
    fx.dialogs().clear();
    QTest::keyClick(f->dbgContaPagar, Qt::Key_Down);
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList{text});
    QCOMPARE(f->cdsContaPagar.state(), est::DataSetState::Browse);
    QCOMPARE(f->cdsContaPagar.recordCount(), 3);
    QCOMPARE(f->cdsContaPagar.changeCount(), 0);
}

// The status words show on the installment page only.
void TestInstallments::statusWords() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000003")));
    fx.clickPage(f->tshVencimento);
    QCOMPARE(est::GridText(*f->dbgContaPagar, QStringLiteral("IDSTATPAG"), false), QStringLiteral("Liberado"));
    QVERIFY(fx.showEntry(QStringLiteral("0000000002")));
    QCOMPARE(est::GridText(*f->dbgContaPagar, QStringLiteral("IDSTATPAG"), false), QStringLiteral("Baixado"));
    f->cdsContaPagar.last();
    QCOMPARE(est::GridText(*f->dbgContaPagar, QStringLiteral("IDSTATPAG"), false), QStringLiteral("Em Aberto"));
    fx.clickPage(f->tshFormulario);
    QCOMPARE(field(f->cdsContaPagar, "IDSTATPAG").displayText(), QString());
}

QTEST_MAIN(TestInstallments)
#include "tst_installments.moc"
