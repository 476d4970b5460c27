// The header's sending party on the real screen against a real server:
// each kind with a valid, an unknown, an inactive and a wrongly written
// registration, typed and left with Tab; the searches, also while browsing.
#include "editing_fixture.h"

#include "filter/frm_filtro_lanc_ent.h"
#include "suite/search_button.h"
#include "vcl/choice_controls.h"
#include "vcl/db_edit.h"
#include "vcl/notebook.h"
#include "vcl/page_control.h"

#include <QtTest>

using namespace est11000;
using namespace est11000::test;
using est::DialogKind;

namespace {

// Reads the stored value from the header dataset, not the text of an edit: the supplier edit shows
// 45.873.291/0001-60 while the dataset field holds 45873291000160.
QString header(TfrmEntrEstoque *f, const char *field) {
    return f->cdsLanctoEst.fieldByName(QLatin1String(field)).asString();
}

// Types into the focused party edit of a new entry and leaves it with Tab.
void typeAndLeave(est::DbEdit *edit, const QString &text) {
    // The edit must hold the focus before the keys are sent, because the check under test runs on
    // leaving it. Selecting all and deleting first removes what the field held, so an empty text
    // types nothing and leaves the edit empty, which is how emptyParty() clears a party.
    BrowseFixture::focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
}

const QString kNotFound = QStringLiteral("não cadastrad");

} // namespace

class TestHeaderParties : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void party_data();
    void party();
    void emptyParty();
    void searchWhileBrowsing_data();
    void searchWhileBrowsing();
};

// Qt Test runs this before the test functions and a failure here skips them, so a server that did
// not start is reported once with its own error text.
void TestHeaderParties::initTestCase() {
    est::test::AppServerProcess *server = est::test::AppServerProcess::shared();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
}

// The page number chooses the party kind: 0 supplier, 1 customer, 2 branch. An empty code makes
// party() skip the code and name checks. A row may have both an error and a code: the inactive
// supplier and the screen's own branch are refused, yet the header still holds the code and name
// that were found. For refused rows the shown column is not compared.
void TestHeaderParties::party_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("blockInactive"); // IDBLOQFORIRR of branch 0001
    QTest::addColumn<QString>("error");         // empty: accepted
    QTest::addColumn<QString>("code");          // party code written
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");         // the edit's text once left
    const QString fornInv = QStringLiteral("Fornecedor não cadastrado.");
    const QString clieInv = QStringLiteral("Cliente não cadastrado.");
    QTest::newRow("supplier CNPJ") << 0 << "45873291000160" << "S" << "" << "F00001"
                                   << "Distribuidora Paulista de Alimentos Ltda" << "45.873.291/0001-60";
    QTest::newRow("supplier CPF") << 0 << "38917452060" << "S" << "" << "F00004" << "João Carlos da Silva"
                                  << "389.174.520-60";
    QTest::newRow("supplier typed with its picture")
        << 0 << "61.304.577/0001-81" << "S" << "" << "F00002" << "Metalúrgica Santo André S.A."
        << "61.304.577/0001-81";
    QTest::newRow("supplier unknown") << 0 << "11444777000161" << "S" << fornInv << "" << "" << "";
    // Only the last digit differs from the registered 45873291000160, and the message is the same
    // as for an unknown number.
    QTest::newRow("supplier wrong check digit") << 0 << "45873291000161" << "S" << fornInv << "" << "" << "";
    QTest::newRow("supplier inactive, refused")
        << 0 << "07321988000130" << "S" << "Fornecedor informado encontra-se inativo" << "F00003"
        << "Papelaria Ipiranga Ltda" << "";
    QTest::newRow("supplier inactive, accepted") << 0 << "07321988000130" << "N" << "" << "F00003"
                                                 << "Papelaria Ipiranga Ltda" << "07.321.988/0001-30";
    QTest::newRow("customer CNPJ") << 1 << "33445566000186" << "S" << "" << "C00001"
                                   << "Supermercados Bom Preço Ltda" << "33.445.566/0001-86";
    QTest::newRow("customer CPF") << 1 << "12345678909" << "S" << "" << "C00002" << "Maria Aparecida Souza"
                                  << "123.456.789-09";
    QTest::newRow("customer unknown") << 1 << "98765432000198" << "S" << clieInv << "" << "" << "";
    QTest::newRow("customer wrong check digit") << 1 << "12345678900" << "S" << clieInv << "" << "" << "";
    QTest::newRow("branch") << 2 << "0002" << "S" << "" << "0002" << "Comercial Alvorada Ltda - CPS" << "0002";
    QTest::newRow("branch padded") << 2 << "3" << "S" << "" << "0003" << "Comercial Alvorada Ltda - RJ" << "0003";
    QTest::newRow("branch unknown") << 2 << "0009" << "S" << "Filial não cadastrada." << "" << "" << "";
    // party() chooses branch 0001 for the screen, so 0001 as sender is the screen's own branch. It
    // exists, hence the code and name expected in the header although it is refused.
    QTest::newRow("branch of the screen") << 2 << "0001" << "S" << "Filial deve ser diferente da filial de origem."
                                          << "0001" << "Comercial Alvorada Ltda - SP" << "";
}

void TestHeaderParties::party() {
    QFETCH(int, page);
    QFETCH(QString, typed);
    QFETCH(QString, blockInactive);
    QFETCH(QString, error);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    const QString where = QStringLiteral(" WHERE CDFILIAL = '0001'");
    // IDBLOQFORIRR decides the inactive supplier: with S the number 07321988000130 is refused,
    // with N it is accepted. It is written before the branch is chosen, and the parameter dataset
    // is closed as well, so that the choice loads the new value.
    QVERIFY(execSql(QStringLiteral("UPDATE PARAMESTOQUE SET IDBLOQFORIRR = '%1'").arg(blockInactive) + where));
    // The Qt Test macros return from the function when a check fails. The guard still runs then,
    // so a row that wrote N does not leave it behind for the following rows.
    const auto restore =
        qScopeGuard([&] { execSql(QStringLiteral("UPDATE PARAMESTOQUE SET IDBLOQFORIRR = 'S'") + where); });
    f->cdsParamEstoque.close(); // read again for the branch
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    click(f->sbtIncluir);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Insert);
    f->nbkFornecedor->setPageIndex(page);
    est::DbEdit *edit = page == 0 ? f->dbeInscForn : page == 1 ? f->dbeInscClie : f->dbeFiliEmit;
    QVERIFY(edit->isEnabled());
    fx.dialogs().clear();
    typeAndLeave(edit, typed);

    // Comparing the whole list also proves that a refusal shows its message once and that an
    // accepted party shows none.
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), error.isEmpty() ? QStringList() : QStringList{error});
    const char *codeField = page == 0 ? "CDFORNECED" : page == 1 ? "CDCLIENTE" : "CDFILIEMIT";
    const char *nameField = page == 0 ? "NMRAZSOCFORN" : page == 1 ? "NMRAZSOCCLIE" : "NMFILIEMIT";
    if (!code.isEmpty()) {
        QCOMPARE(header(f, codeField), code);
        QCOMPARE(header(f, nameField), name);
    }
    if (error.isEmpty()) {
        // Accepted: the focus has moved on and the edit shows the number with its picture, such as
        // 389.174.520-60 for the typed 38917452060.
        QVERIFY(QApplication::focusWidget() != edit);
        QCOMPARE(edit->text(), shown);
    } else {
        // Refused: the focus stays in the party edit on the form page.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
        QCOMPARE(f->pgcPadrao->activePage(), f->tshFormulario);
    }
}

// A new entry may do without a party; an existing one may not lose it.
void TestHeaderParties::emptyParty() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    click(f->sbtIncluir);
    fx.dialogs().clear();
    // In a new entry the empty party passes: no message, and Tab moves the focus on. The answer
    // yes is set before the cancel, ready for the question it may ask.
    typeAndLeave(f->dbeInscForn, QString());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    QVERIFY(QApplication::focusWidget() != f->dbeInscForn);
    fx.dialogs().answerYes();
    click(f->sbtCancelar);

    // The edit command itself puts the focus in the supplier edit of this entry. Emptying it there
    // is refused and the focus stays, while the same keys passed in the new entry above.
    QVERIFY(fx.showEntry(QStringLiteral("0000000001")));
    click(f->sbtAlterar);
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->dbeInscForn));
    fx.dialogs().clear();
    typeAndLeave(f->dbeInscForn, QString());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList{QStringLiteral("Fornecedor deve ser informado.")});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->dbeInscForn));
}

// Picking a party while the entry is only shown starts the edit command
// first, then writes the pick; the list shows registrations masked.
void TestHeaderParties::searchWhileBrowsing_data() {
    // The entry of a row must have the party kind its page stands for, since the test expects the
    // notebook to show that page. The pick is named by the text in the list and the result by the
    // value in the header: 123.456.789-09 is picked and 12345678909 is stored.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("pickField");
    QTest::addColumn<QString>("pickValue");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<QString>("name");
    QTest::newRow("supplier") << "0000000001" << 0 << "NRINSJURFORN" << "45.873.291/0001-60" << "NRINSJURNF"
                              << "45873291000160" << "NMRAZSOCFORN" << "Distribuidora Paulista de Alimentos Ltda";
    QTest::newRow("customer") << "0000000027" << 1 << "NRINSJURCLIE" << "123.456.789-09" << "NRINSJURNF"
                              << "12345678909" << "NMRAZSOCCLIE" << "Maria Aparecida Souza";
    QTest::newRow("branch") << "0000000028" << 2 << "CDFILIAL" << "0003" << "CDFILIEMIT" << "0003"
                            << "NMFILIEMIT" << "Comercial Alvorada Ltda - RJ";
}

void TestHeaderParties::searchWhileBrowsing() {
    QFETCH(QString, entry);
    QFETCH(int, page);
    QFETCH(QString, pickField);
    QFETCH(QString, pickValue);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, nameField);
    QFETCH(QString, name);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    // Kind 3 is the choice for all parties, and it is confirmed with all dates, so that one filter
    // lists the supplier, customer and branch entries used by the rows.
    QVERIFY(fx.chooseBranch(QStringLiteral("0001"), [](TfrmFiltroLancEnt *filtro) {
        filtro->cbbDestRem->setItemIndex(3);
        BrowseFixture::confirmAllDates()(filtro);
    }));
    QVERIFY(fx.showEntry(entry));
    fx.clickPage(f->tshFormulario);
    QCOMPARE(f->nbkFornecedor->pageIndex(), page);
    est::TBtnPesquisa *search = page == 0 ? f->btpFornecedor : page == 1 ? f->btpCliente : f->btpFiliEmit;
    QVERIFY(search->isEnabled());
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Browse);
    fx.host().picks().pickWhere(pickField, pickValue);
    fx.dialogs().clear();
    if (entry == QLatin1String("0000000028"))
        fx.dialogs().answerYes(); // its day is closed: the edit goes on all the same
    click(search);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    QCOMPARE(fx.host().picks().shown().size(), 1);
    // The search has switched to editing but posted nothing: the state is Edit and the confirm
    // button waits, with the picked party already in the header.
    QCOMPARE(f->cdsLanctoEst.state(), est::DataSetState::Edit);
    QCOMPARE(f->sbtConfirmar->isEnabled(), true);
    QCOMPARE(header(f, field.toLatin1().constData()), value);
    QCOMPARE(header(f, nameField.toLatin1().constData()), name);
}

QTEST_MAIN(TestHeaderParties)
#include "tst_header_parties.moc"
