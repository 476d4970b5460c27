// The header's dates, document number and value on the real screen against
// a real server: typed and left with Tab, as the operator does.
#include "editing_fixture.h"

#include "filter/frm_filtro_lanc_ent.h"
#include "suite/search_button.h"
#include "vcl/choice_controls.h"
#include "vcl/colors.h"
#include "vcl/data_grid.h"
#include "vcl/menus.h"
#include "vcl/db_date_edit.h"
#include "vcl/db_edit.h"
#include "vcl/notebook.h"
#include "vcl/page_control.h"

#include <QtTest>

using namespace est11000;
using namespace est11000::test;
using est::DialogKind;

namespace {

QString dateText(int offset) {
    return demoDay(offset).toString(QStringLiteral("dd/MM/yyyy"));
}

void retype(QWidget *edit, const QString &text) {
    BrowseFixture::focus(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
}

// A new entry of branch 0001 from supplier F00001, the focus left in the
// entry date.
bool newEntryWithSupplier(BrowseFixture &fx) {
    TfrmEntrEstoque *f = fx.screen();
    if (!fx.chooseBranch(QStringLiteral("0001")))
        return false;
    click(f->sbtIncluir);
    retype(f->dbeInscForn, QStringLiteral("45873291000160"));
    return f->cdsLanctoEst.state() == est::DataSetState::Insert &&
           f->cdsLanctoEst.fieldByName(QStringLiteral("CDFORNECED")).asString() == QLatin1String("F00001");
}

const QString kOutside = QStringLiteral("Data entrada fora do período permitido.");

} // namespace

class TestHeaderDates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void entryDateOfNewEntry_data();
    void entryDateOfNewEntry();
    void entryDateOfExistingEntry();
    void issueDate();
    void documentNumber_data();
    void documentNumber();
    void documentValue_data();
    void documentValue();
    void documentValueRequiredLeavingHeader();
    void fiscalDocumentLock();
};

void TestHeaderDates::initTestCase() {
    est::test::AppServerProcess *server = est::test::AppServerProcess::shared();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
}

// Branch 0001 takes entries up to 30 days back and none ahead; its day
// @-3 is closed. Accepted, the date goes into the issue date.
void TestHeaderDates::entryDateOfNewEntry_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("closedDayAnswer"); // 0: no question expected
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("today") << dateText(0) << 0 << "" << true;
    QTest::newRow("30 days back") << dateText(-30) << 0 << "" << true;
    QTest::newRow("31 days back") << dateText(-31) << 0 << kOutside << false;
    QTest::newRow("tomorrow") << dateText(1) << 0
                              << "Data entrada deve ser menor ou igual a data de processamento." << false;
    QTest::newRow("empty") << "" << 0 << "Data de entrada deve ser informada." << false;
    QTest::newRow("closed day, yes") << dateText(-3) << int(est::mrYes) << "" << true;
    QTest::newRow("closed day, no") << dateText(-3) << int(est::mrNo) << "" << false;
}

void TestHeaderDates::entryDateOfNewEntry() {
    QFETCH(QString, typed);
    QFETCH(int, closedDayAnswer);
    QFETCH(QString, error);
    QFETCH(bool, accepted);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntryWithSupplier(fx));
    f->dbdEmissao->clear();
    const int checks = fx.requests("Verif_Liberacao");
    boAlteracao = true;
    fx.dialogs().clear();
    if (closedDayAnswer)
        fx.dialogs().answer(closedDayAnswer);
    retype(f->dbdEntrada, typed);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(fx.dialogs().texts(DialogKind::Confirmation).size(), closedDayAnswer ? 1 : 0);
    QCOMPARE(boAlteracao, closedDayAnswer == 0);
    // A new entry's date is always asked about.
    QCOMPARE(fx.requests("Verif_Liberacao"), checks + 1);
    if (accepted) {
        QVERIFY(QApplication::focusWidget() != f->dbdEntrada);
        QCOMPARE(f->dbdEmissao->text(), typed);
        QVERIFY(!boVerifLiber);
    } else {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->dbdEntrada));
        QCOMPARE(f->pgcPadrao->activePage(), f->tshFormulario);
        QVERIFY(f->dbdEmissao->isEmpty());
    }
}

// On an existing entry the date goes into the items' movement date, from
// the current item on, and may not be before the issue date.
void TestHeaderDates::entryDateOfExistingEntry() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000003"))); // @-3, issued @-3, four items
    fx.dialogs().answerYes();                             // its day is closed
    click(f->sbtAlterar);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
    est::ClientDataSet &items = f->cdsItensEst;
    QVERIFY(items.recordCount() >= 2);
    items.setRecNo(1);
    const QDateTime firstDate = items.valueAt(0, items.fieldByName(QStringLiteral("DTLANCMOVI")).index()).toDateTime();

    fx.dialogs().clear();
    const int checks = fx.requests("Verif_Liberacao");
    retype(f->dbdEntrada, dateText(-2));
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    QCOMPARE(fx.requests("Verif_Liberacao"), checks + 1); // the date changed
    const int movement = items.fieldByName(QStringLiteral("DTLANCMOVI")).index();
    QCOMPARE(items.valueAt(0, movement).toDateTime(), firstDate);
    for (int row = 1; row < items.recordCount(); ++row)
        QCOMPARE(items.valueAt(row, movement).toDateTime(), demoDay(-2));
    QCOMPARE(f->dbdEmissao->text(), dateText(-3)); // an existing entry keeps its issue date

    // Left again, it still differs from the stored date: the server is asked again.
    retype(f->dbdEntrada, dateText(-2));
    QCOMPARE(fx.requests("Verif_Liberacao"), checks + 2);
    fx.dialogs().clear();
    retype(f->dbdEntrada, dateText(-4));
    QCOMPARE(fx.dialogs().texts(DialogKind::Error),
             QStringList{QStringLiteral("Data de entrada deve ser maior ou igual a data de emissão")});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->dbdEntrada));
}

void TestHeaderDates::issueDate() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntryWithSupplier(fx));
    retype(f->dbdEntrada, dateText(-1));
    fx.dialogs().clear();
    retype(f->dbdEmissao, dateText(0));
    QCOMPARE(fx.dialogs().texts(DialogKind::Error),
             QStringList{QStringLiteral("Data de emissão deve ser menor ou igual a data de entrada")});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->dbdEmissao));
    fx.dialogs().clear();
    retype(f->dbdEmissao, dateText(-1));
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    QVERIFY(QApplication::focusWidget() != f->dbdEmissao);
}

// The branch's digits (NRTAMNUMNFUT) limit the number and pad it; without
// them seven digits.
void TestHeaderDates::documentNumber_data() {
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("nine digits") << 9 << "123" << "000000123";
    QTest::newRow("nine digits, too many typed") << 9 << "12345678901" << "123456789";
    QTest::newRow("six digits") << 6 << "4552" << "004552";
    QTest::newRow("none: seven") << 0 << "4552" << "0004552";
}

void TestHeaderDates::documentNumber() {
    QFETCH(int, digits);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    const QString where = QStringLiteral(" WHERE CDFILIAL = '0001'");
    QVERIFY(execSql(QStringLiteral("UPDATE PARAMESTOQUE SET NRTAMNUMNFUT = %1").arg(digits) + where));
    const auto restore =
        qScopeGuard([&] { execSql(QStringLiteral("UPDATE PARAMESTOQUE SET NRTAMNUMNFUT = 9") + where); });
    f->cdsParamEstoque.close();
    QVERIFY(newEntryWithSupplier(fx));
    QCOMPARE(f->dbeDoc->maxLength(), digits > 0 ? digits : 7);
    QVERIFY(f->dbeDoc->isEnabled());
    fx.dialogs().clear();
    retype(f->dbeDoc, typed);
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    QCOMPARE(f->cdsLanctoEst.fieldByName(QStringLiteral("NRNOTAFISC")).asString(), stored);
}

// Left, the value is optional but must be above zero; a zero however
// written is refused.
void TestHeaderDates::documentValue_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    const QString zero = QStringLiteral("Valor documento deve ser maior que zero.");
    QTest::newRow("0,00") << "0,00" << zero;
    QTest::newRow("0") << "0" << zero;
    QTest::newRow("00") << "00" << zero;
    QTest::newRow("5") << "5" << "";
    QTest::newRow("0,01") << "0,01" << "";
    QTest::newRow("1.722,63") << "1722,63" << "";
    QTest::newRow("empty") << "" << "";
}

void TestHeaderDates::documentValue() {
    QFETCH(QString, typed);
    QFETCH(QString, error);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntryWithSupplier(fx));
    // A party makes the value required: its colour says so.
    QCOMPARE(f->dbeValorDoc->color(), est::color::requiredField());
    fx.dialogs().clear();
    retype(f->dbeValorDoc, typed);
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(QApplication::focusWidget() == f->dbeValorDoc, !error.isEmpty());
}

// Leaving the header for the items demands the value.
void TestHeaderDates::documentValueRequiredLeavingHeader() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(newEntryWithSupplier(fx));
    BrowseFixture::focus(f->dbeDescricao);
    fx.dialogs().clear();
    QTest::mouseClick(f->dbgItens->viewport(), Qt::LeftButton);
    QApplication::processEvents();
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList{QStringLiteral("Valor documento deve ser informado.")});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->dbeValorDoc));
    // The command bar takes no focus: cancel runs without leaving the value.
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtCancelar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Browse);
    // Without a party nothing is demanded.
    click(f->sbtIncluir);
    BrowseFixture::focus(f->dbeDescricao);
    fx.dialogs().clear();
    QTest::mouseClick(f->dbgItens->viewport(), Qt::LeftButton);
    QApplication::processEvents();
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
}

// An entry without a fiscal document offers no party; one that may no
// longer change (here: produced) keeps its document read-only.
void TestHeaderDates::fiscalDocumentLock() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001"), [](TfrmFiltroLancEnt *filtro) {
        filtro->cbbDestRem->setItemIndex(3);
        BrowseFixture::confirmAllDates()(filtro);
    }));
    QVERIFY(fx.showEntry(QStringLiteral("0000000029"))); // no document
    fx.clickPage(f->tshFormulario);
    f->BloqueiaNF(false);
    for (QWidget *w : std::initializer_list<QWidget *>{f->btpFornecedor, f->btpCliente, f->btpFiliEmit,
                                                       f->dbeInscForn, f->dbeInscClie, f->dbeFiliEmit})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QCOMPARE(f->dbeValorDoc->color(), est::color::window());

    QVERIFY(fx.showEntry(QStringLiteral("0000000024"))); // from a production process
    QVERIFY(f->dbeDoc->isReadOnly());
    QVERIFY(f->dbeValorDoc->isReadOnly());
    QVERIFY(!f->dbdEntrada->isEnabled());
    QVERIFY(f->dbgItens->readOnly());

    QVERIFY(fx.showEntry(QStringLiteral("0000000001"))); // free, with a supplier
    QVERIFY(!f->dbeDoc->isReadOnly());
    QVERIFY(f->dbdEntrada->isEnabled());
    QVERIFY(f->btpFornecedor->isEnabled());
    QCOMPARE(f->dbeValorDoc->color(), est::color::requiredField());
}

QTEST_MAIN(TestHeaderDates)
#include "tst_header_dates.moc"
