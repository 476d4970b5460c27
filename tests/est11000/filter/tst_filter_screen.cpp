// The entry filter on its real widgets over a real maintenance screen and
// application server (demo data): opening and default dates, the request's
// arguments as the controls give them, the field checks with the operator's
// rights, the confirmation and its answer, the restore of the last confirmed
// criteria, the reset, the keys and the selection lists.
#include "filter_fixture.h"

#include "filter/filter_arguments.h"
#include "filter/filter_entry.h"
#include "shell/module_state.h"

#include "db/demo_data.h"
#include "suite/consiste.h"
#include "suite/date_utils.h"
#include "suite/host_state.h"
#include "suite/search_button.h"
#include "net/list_text.h"
#include "vcl/choice_controls.h"
#include "vcl/colors.h"
#include "vcl/date_edit.h"
#include "vcl/date_text.h"
#include "vcl/edit.h"
#include "vcl/label.h"
#include "vcl/menus.h"
#include "vcl/notebook.h"
#include "vcl/page_control.h"

#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using est::test::ScreenHost;
using est11000::TfrmFiltroLancEnt;
using est11000::test::FilterFixture;
namespace filter = est11000::filter;

namespace {

// Gives midnight of the date, so a comparison with a date editor's GetDate covers date and time of
// day alike. An invalid combination such as 31 February would give an invalid QDateTime, not a
// neighbouring date.
QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Only dialogs of kind Error count; progress records and other kinds are filtered out. The texts
// pile up over the fixture's life until dialogs().clear(), so comparing with a one-element list
// also proves that no earlier step complained.
QStringList errors(FilterFixture &fx) {
    return fx.dialogs().texts(est::DialogKind::Error);
}

// Counts exact matches of the method name among the requests the proxy has recorded. The count
// goes back to the start of the recording, so a test that wants one step's requests calls
// resetCounts() first or compares with an earlier count.
int requests(FilterFixture &fx, const char *method) {
    return int(fx.host().proxy().methods().count(QString::fromLatin1(method)));
}

// Null when no widget of the application has the focus; a caller that wants more than the pointer
// itself has to test it first.
QWidget *focused() {
    return QApplication::focusWidget();
}

// Picks the party kind as the operator does: the list, then arrow keys.
void chooseKind(TfrmFiltroLancEnt *f, int index) {
    // The focus moves before any key is sent, so the exit checks of the field being left run
    // first. A refusal there would hand the focus back.
    f->cbbDestRem->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // Steps one entry at a time and reads the index again after each key, so the change handlers
    // run for the entries in between too: from 0 to 2 it presses Down twice. The index must be one
    // the list has, or the loop would never reach it and would not end.
    while (f->cbbDestRem->itemIndex() < index)
        QTest::keyClick(f->cbbDestRem, Qt::Key_Down);
    // Runs only when the list started below the wanted entry; after the first loop the index is at
    // least the wanted one, so at most one of the two loops sends keys.
    while (f->cbbDestRem->itemIndex() > index)
        QTest::keyClick(f->cbbDestRem, Qt::Key_Up);
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus _data, once per row. Tests that need the screen build their own FilterFixture, so
// typed criteria and recorded dialogs do not pass from one test or row to the next. A new test
// must be declared under private slots or it is not run.
class TestFilterScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void defaultDates_data();
    void defaultDates();
    void partyArguments_data();
    void partyArguments();
    void productInterval_data();
    void productInterval();
    void upperProductBound_data();
    void upperProductBound();

    void fieldRefusals_data();
    void fieldRefusals();
    void registrationNormalised();
    void searches_data();
    void searches();
    void missingBranchOnShowing();
    void invalidDates_data();
    void invalidDates();
    void confirmRefusals_data();
    void confirmRefusals();
    void locationRequired_data();
    void locationRequired();

    void listLoaded();
    void emptyAnswer();
    void restoreAfterUnconfirmedChanges();
    void restoreAfterFailedRequest();
    void resetKeepsRecord();

    void selectionLists();
    void productChoiceStates();
    void keysWhileKindListOpen();
    void openingReturnsConfirma();
};

// Qt Test calls this before the first test. When it fails no test function runs, so an application
// server that did not start is reported once, with its own error text.
void TestFilterScreen::initTestCase() {
    est::test::AppServerProcess *server = est::test::AppServerProcess::shared();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
}

// ---- Opening ------------------------------------------------------------------

void TestFilterScreen::defaultDates_data() {
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QDateTime>("processing");
    QTest::addColumn<QDateTime>("entryFrom");
    QTest::addColumn<QDateTime>("entryTo");
    const QDateTime latest(est::demoBaseDate(), QTime(0, 0)); // the branch's latest entry date
    // The rule behind the rows: the interval starts on the first day of the processing date's
    // month and ends on the later of the processing date and the branch's latest entry date. Here
    // the processing date is 17 days past the latest entry, so it is the end.
    QTest::newRow("processing date after the latest entry")
        << "0001" << latest.addDays(17) << est::PriDiaMes(latest.addDays(17)) << latest.addDays(17);
    // The processing date lies 20 days before the latest entry: the start still follows the
    // processing date's month, but the end moves out to the latest entry, so that entry is inside
    // the default interval.
    QTest::newRow("latest entry after the processing date")
        << "0001" << latest.addDays(-20) << est::PriDiaMes(latest.addDays(-20)) << latest;
    // With no entry there is no latest date to compare, and the end is the processing date itself:
    // 18 December gives 1 to 18 December.
    QTest::newRow("branch without entries")
        << "0003" << day(2026, 12, 18) << day(2026, 12, 1) << day(2026, 12, 18);
}

// First opening: default dates and every other control in its initial state.
void TestFilterScreen::defaultDates() {
    QFETCH(QString, branch);
    QFETCH(QDateTime, processing);
    QFETCH(QDateTime, entryFrom);
    QFETCH(QDateTime, entryTo);
    FilterFixture fx({false, branch});
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    // The date has to be in the host state before open(), because the filter works out its default
    // dates during its first opening.
    est::hostState().dataProc.insert(branch, processing);
    TfrmFiltroLancEnt *f = fx.open();
    QCOMPARE(f->depEntrIni->GetDate(), entryFrom);
    QCOMPARE(f->depEntrFim->GetDate(), entryTo);
    QVERIFY(f->depEmisIni->isEmpty());
    QVERIFY(f->depEmisFim->isEmpty());
    // The branch's latest entry date comes from the server, and one opening asks for it once.
    QCOMPARE(requests(fx, "GetMaxData"), 1);

    QCOMPARE(f->lblCodTela->caption(), QStringLiteral("EST11100"));
    QCOMPARE(f->cbbDestRem->itemIndex(), 0);
    QCOMPARE(f->nbkFornecedor->activePage(), QStringLiteral("Fornecedor"));
    QVERIFY(f->medInscForn->text().isEmpty());
    // Each of the three choices starts on its "all" button, which is why the list buttons and the
    // product interval checked next are disabled.
    QVERIFY(f->rdgTodos->isChecked() && f->rbtDocTodos->isChecked() && f->rbtProdTodos->isChecked());
    QVERIFY(!f->btpSerie->isEnabled() && !f->btpListaDoc->isEnabled() && !f->btpListaProduto->isEnabled());
    QVERIFY(!f->medProdIni->isEnabled() && !f->btpProdFin->isEnabled());
    // Colour goes with state: an edit that cannot be used takes the button face colour, one that
    // must be filled takes the required colour. The entry dates are required from the start, the
    // product codes only while the interval is chosen.
    QCOMPARE(f->medProdIni->color(), est::color::buttonFace());
    QCOMPARE(f->depEntrIni->color(), est::color::requiredField());
    // The demo's branch 0001 uses warehouses and locations; the others do not.
    const bool places = branch == QLatin1String("0001");
    // The warehouse edit, the location search and its label follow the branch's own parameters, so
    // the same screen is checked both ways: enabled for 0001, disabled for 0003.
    QCOMPARE(f->medCdAlmoxarife->isEnabled(), places);
    QCOMPARE(f->btpLocaliza->isEnabled(), places);
    QCOMPARE(f->lblLocalizacao->isEnabled(), places);
    // Nothing has been confirmed yet. The flag turns true with the first click on the
    // confirmation, even one that is refused, as confirmRefusals checks.
    QVERIFY(!filter::boConfirma);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QVERIFY(errors(fx).isEmpty());
}

// ---- The request's arguments ------------------------------------------------

void TestFilterScreen::partyArguments_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("args"); // arguments 2 to 6
    auto row = [](const char *name, int kind, const char *code, QStringList a) {
        QTest::newRow(name) << kind << QString::fromLatin1(code) << a;
    };
    // The five values are idOrigDest, cdFiliOrigem, todasFiliais, nrInscricao and todasInscricoes.
    // With no supplier typed both codes are empty and both "todas" flags are "T", which lifts the
    // restriction.
    row("supplier, none", 0, "", {"F", "", "T", "", "T"});
    // A typed code goes into nrInscricao and empties its flag; the branch pair stays unrestricted.
    // A code and its "todas" flag are not both filled here.
    row("supplier, given", 0, "45873291000160", {"F", "", "T", "45873291000160", ""});
    row("customer, none", 1, "", {"C", "", "T", "", "T"});
    row("customer, given", 1, "12345678909", {"C", "", "T", "12345678909", ""});
    // The branch kind breaks the pattern: the "T" for the registration stands in nrInscricao
    // itself and todasInscricoes is empty. Treating all kinds alike in MontaFiltro would change
    // these two arguments.
    row("branch, none", 2, "", {"L", "", "T", "T", ""});
    // The code moves to the branch pair, so cdFiliOrigem is "0002" and todasFiliais is empty,
    // while the registration pair stays as in the row above.
    row("branch, given", 2, "0002", {"L", "0002", "", "T", ""});
    row("all", 3, "", {"T", "", "T", "", "T"});
}

// Drives the party controls as an operator would, reads the arguments straight from MontaFiltro,
// and then confirms so that the server has to accept the same arguments and answer with matching
// entries.
void TestFilterScreen::partyArguments() {
    QFETCH(int, kind);
    QFETCH(QString, code);
    QFETCH(QStringList, args);
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmFiltroLancEnt *f = fx.open();
    chooseKind(f, kind);
    // Notebook pages and list entries share their order, so one index serves both; inserting a
    // kind in one of them alone would show the wrong page.
    QCOMPARE(f->nbkFornecedor->pageIndex(), kind);
    // Kind 3 falls through to the branch edit as well, but its row has no code, so that edit is
    // never typed into.
    QWidget *edit = kind == 0   ? static_cast<QWidget *>(f->medInscForn)
                    : kind == 1 ? static_cast<QWidget *>(f->medInscClie)
                                : static_cast<QWidget *>(f->medFilial);
    // Without a code the edit is not even entered, which keeps the "none" rows free of any
    // look-up.
    if (!code.isEmpty()) {
        FilterFixture::type(edit, code);
        FilterFixture::leave(edit);
    }
    // MontaFiltro only reads the controls, so it can be called before the confirmation and while
    // the filter stays open.
    const auto r = f->MontaFiltro();
    // This is the branch whose entries are listed, fixed at 0001. It stays so when a sending
    // branch such as 0002 is chosen, since that one travels in cdFiliOrigem.
    QCOMPARE(r.cdFilial, QStringLiteral("0001"));
    QCOMPARE((QStringList{r.idOrigDest, r.cdFiliOrigem, r.todasFiliais, r.nrInscricao, r.todasInscricoes}),
             args);
    // Nothing else restricts the list.
    QCOMPARE((QStringList{r.todasSeries, r.semEmissao, r.cdAlmoxarife, r.cdLocalEstoq, r.todosDocumentos,
                          r.todosProdutos}),
             (QStringList{"T", "S", "T", "T", "T", "T"}));
    // Empty issue dates travel as zero dates together with semEmissao "S"; the flag and the dates
    // have to agree.
    QVERIFY(est::isZeroDate(r.dtEmissaoIni) && est::isZeroDate(r.dtEmissaoFim));
    QVERIFY(errors(fx).isEmpty());

    // The server takes the arguments: the list holds only that party's entries.
    fx.confirm();
    QVERIFY2(errors(fx).isEmpty(), qPrintable(errors(fx).join('\n')));
    // The filter hides only after an accepted confirmation, so this also shows that the request
    // was answered.
    QVERIFY(!f->isVisible());
    est::ClientDataSet &list = fx.screen()->cdsRomaEntrada;
    // The letters stand in the order of the list entries and are the same ones sent in idOrigDest,
    // so the kind index finds the value expected in each listed entry.
    const QString partyKind = QStringList{"F", "C", "L", "T"}.at(kind);
    // Kind 3 lists entries of every kind, so its rows have nothing to compare. The registration is
    // compared only for suppliers and customers, since a sending branch is chosen by its branch
    // code.
    for (list.first(); !list.eof(); list.next()) {
        if (kind < 3)
            QCOMPARE(list.fieldByName("IDORIGDESTNF").asString(), partyKind);
        if (kind < 2 && !code.isEmpty())
            QCOMPARE(list.fieldByName("NRINSJURNF").asString(), code);
    }
}

void TestFilterScreen::productInterval_data() {
    QTest::addColumn<bool>("interval");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("args"); // arguments 18, 19, 21
    // A final code shorter than six characters names a whole group and is filled up with "z": "01"
    // becomes "01zzzz", which sorts after every digit code starting with 01. The initial code is
    // sent as typed.
    QTest::newRow("group as the final code") << true << "010101"
                                             << "01" << QStringList{"010101", "01zzzz", ""};
    // A final code of full length needs no filling and is sent unchanged.
    QTest::newRow("full final code") << true << "010101"
                                     << "010103" << QStringList{"010101", "010103", ""};
    QTest::newRow("codes kept, interval not chosen") << false << "010101"
                                                     << "01" << QStringList{"", "", "T"};
}

// The product interval as typed into the product-picture edits.
void TestFilterScreen::productInterval() {
    QFETCH(bool, interval);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, args);
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmFiltroLancEnt *f = fx.open();
    // A real click runs the handler that enables the two edits; a disabled edit would not take the
    // focus and the typing would be lost.
    QTest::mouseClick(f->rbtInterProd, Qt::LeftButton);
    QVERIFY(f->medProdIni->isEnabled());
    QCOMPARE(f->medProdIni->color(), est::color::requiredField());
    FilterFixture::type(f->medProdIni, from);
    FilterFixture::leave(f->medProdIni);
    FilterFixture::type(f->medProdFin, to);
    FilterFixture::leave(f->medProdFin);
    // The exit check has to accept the group code "01" as well as full codes, otherwise an
    // interval ending in a group could not be entered by hand.
    QVERIFY2(errors(fx).isEmpty(), qPrintable(errors(fx).join('\n')));
    if (!interval)
        QTest::mouseClick(f->rbtProdTodos, Qt::LeftButton);
    const auto r = f->MontaFiltro();
    QCOMPARE((QStringList{r.produtoIni, r.produtoFim, r.todosProdutos}), args);
    // The list argument belongs to the "Lista" choice alone and stays empty for an interval and
    // for all products.
    QVERIFY(r.produtos.isEmpty());

    // Confirming sends the same arguments to the server and makes the codes pass the
    // confirmation's own checks, including first not above final after the group has been widened.
    fx.confirm();
    QVERIFY2(errors(fx).isEmpty(), qPrintable(errors(fx).join('\n')));
    QVERIFY(!fx.screen()->cdsRomaEntrada.isEmpty());
}

void TestFilterScreen::upperProductBound_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("bound");
    // Two characters given, six wanted: four "z" are added.
    QTest::newRow("group") << "01" << 6 << "01zzzz";
    // Blanks are cut on both sides before the length is measured. Filling first would leave blanks
    // inside the bound, and they would sort below the digits.
    QTest::newRow("blanks around") << " 0102  " << 6 << "0102zz";
    QTest::newRow("full length") << "010101" << 6 << "010101";
    // Seven characters against a length of six: the code is neither cut nor filled.
    QTest::newRow("longer than a code") << "0101011" << 6 << "0101011";
    // An empty code gives the highest bound of all, which shuts out no code made of digits.
    QTest::newRow("empty") << "" << 6 << "zzzzzz";
}

// Calls the function directly, with no screen or server, so the padding rule can be tried on
// inputs that the edits' picture would not let through.
void TestFilterScreen::upperProductBound() {
    QFETCH(QString, code);
    QFETCH(int, length);
    QFETCH(QString, bound);
    QCOMPARE(est11000::upperProductBound(code, length), bound);
}

// ---- Field checks -------------------------------------------------------------

void TestFilterScreen::fieldRefusals_data() {
    QTest::addColumn<QString>("engine");    // the look-ups run in that engine's dialect
    QTest::addColumn<QString>("warehouse"); // typed and left first, when given
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("nameBox");
    QTest::addColumn<QString>("name");
    // Each case below is repeated for every engine found, so nine cases with two engines make
    // eighteen rows. The engine is part of the row name, which keeps the names distinct and shows
    // which engine failed.
    const QStringList engines = est::test::availableEngines();
    // Messages and names are read as UTF-8 because they contain accented letters; codes and object
    // names are plain ASCII and go through Latin-1.
    auto row = [&](const char *tag, const char *wh, const char *field, const char *typed, const char *msg,
                   const char *box, const char *name) {
        for (const QString &engine : engines)
            QTest::addRow("%s:%s", qPrintable(engine), tag)
                << engine << QString::fromLatin1(wh) << QString::fromLatin1(field)
                << QString::fromLatin1(typed) << QString::fromUtf8(msg) << QString::fromLatin1(box)
                << QString::fromUtf8(name);
    };
    // A code that is not found leaves the name box empty.
    row("unregistered supplier", "", "medInscForn", "11222333000181", "Fornecedor não cadastrado.",
        "edtNmForn", "");
    // Being inactive does not stop a supplier from being used as a criterion: it is found, named
    // and accepted without a message.
    row("inactive supplier is listed", "", "medInscForn", "07321988000130", "", "edtNmForn",
        "Papelaria Ipiranga Ltda");
    row("warehouse of another branch", "", "medCdAlmoxarife", "000009",
        "Almoxarifado não cadastrado para filial informada.", "edtNmAlmoxarife", "");
    // The name appears although the code is refused: the warehouse exists in the branch and only
    // the operator's right to it is missing. An unknown code, as in the case before, shows no
    // name.
    row("warehouse closed to the operator", "", "medCdAlmoxarife", "000003",
        "Almoxarifado não habilitado para o operador.", "edtNmAlmoxarife", "Almoxarifado de Quarentena");
    row("warehouse open", "", "medCdAlmoxarife", "000001", "", "edtNmAlmoxarife", "Almoxarifado Central");
    // Location 000201 is refused here under warehouse 000001 and accepted below under 000002, so a
    // location code means something only together with its warehouse.
    row("location of another warehouse", "000001", "medCdLocaliza", "000201",
        "Localização não cadastrada para o almoxarifado informado.", "edtNmLocaliza", "");
    row("location closed to the operator", "000002", "medCdLocaliza", "000202",
        "Localização não habilitada para o operador.", "edtNmLocaliza", "Estante de peças 2");
    row("location open", "000002", "medCdLocaliza", "000201", "", "edtNmLocaliza", "Estante de peças 1");
    // The typed "2" is filled up to "0002" before the look-up, and the field shows the full code
    // afterwards.
    row("branch code normalised", "", "medFilial", "2", "", "edtNmFilial", "Filial Campinas");
}

// Leaving a field looks its code up; a refusal shows its text and keeps the
// focus in the field.
void TestFilterScreen::fieldRefusals() {
    QFETCH(QString, engine);
    QFETCH(QString, warehouse);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, nameBox);
    QFETCH(QString, name);
    // The server is chosen per row and handed to the fixture, so the look-ups of this row run on
    // the engine named in its tag.
    est::test::AppServerProcess *server = est::test::AppServerProcess::shared(engine);
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
    FilterFixture fx({}, server);
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmFiltroLancEnt *f = fx.open();
    // The branch edit sits on its own notebook page, which shows only while that kind is chosen.
    if (field == QLatin1String("medFilial"))
        chooseKind(f, 2);
    // The warehouse comes first because the location is looked up within it, and because a later
    // warehouse change would empty the location again.
    if (!warehouse.isEmpty()) {
        FilterFixture::type(f->medCdAlmoxarife, warehouse);
        FilterFixture::leave(f->medCdAlmoxarife);
    }
    // The row's columns hold object names, so renaming a control breaks this search at run time
    // and not at compile time; the check after it stops the test before a null pointer is used.
    auto *edit = f->findChild<est::MaskEdit *>(field);
    auto *box = f->findChild<est::Edit *>(nameBox);
    QVERIFY(edit && box);
    FilterFixture::type(edit, typed);
    FilterFixture::leave(edit);
    // The whole list is compared, so the refusal has to appear exactly once and an accepted code
    // has to stay silent.
    QCOMPARE(errors(fx), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(box->text(), name);
    // Checks both directions: a refused code holds the focus, an accepted one lets Tab move on.
    QCOMPARE(focused() == edit, !message.isEmpty());
    if (field == QLatin1String("medFilial"))
        QCOMPARE(edit->text(), QStringLiteral("0002"));
}

// A registration typed with punctuation is normalised, shown with the
// picture of its kind and looked up in that form; an empty field is never
// looked up.
void TestFilterScreen::registrationNormalised() {
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmFiltroLancEnt *f = fx.open();
    FilterFixture::type(f->medInscForn, QStringLiteral("45.873.291/0001-60"));
    FilterFixture::leave(f->medInscForn);
    QVERIFY(errors(fx).isEmpty());
    // text() gives the bare digits and editText() the same value with its picture. Look-ups and
    // request arguments use the bare form, so typed punctuation makes no difference to them.
    QCOMPARE(f->medInscForn->text(), QStringLiteral("45873291000160"));
    QCOMPARE(f->medInscForn->editText(), QStringLiteral("45.873.291/0001-60"));
    QCOMPARE(f->edtNmForn->text(), QStringLiteral("Distribuidora Paulista de Alimentos Ltda"));
    // Entering again takes the undetermined picture without losing the name.
    f->medInscForn->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // On entry the picture goes back to the undetermined one, so a number of either length can be
    // typed. Only the mask changes, not the text, and so the name beside it survives.
    QCOMPARE(f->medInscForn->editMask(), est::PictPess(QStringLiteral("I")));
    QCOMPARE(f->edtNmForn->text(), QStringLiteral("Distribuidora Paulista de Alimentos Ltda"));
    // Changing the kind empties the codes and names.
    chooseKind(f, 1);
    // A code belongs to one kind only; left behind, it would sit unseen on a hidden page.
    QVERIFY(f->medInscForn->text().isEmpty());
    QVERIFY(f->edtNmForn->text().isEmpty());
    QCOMPARE(f->nbkFornecedor->activePage(), QStringLiteral("Cliente"));
    // A warehouse change empties the location and both names.
    FilterFixture::type(f->medCdAlmoxarife, QStringLiteral("000002"));
    FilterFixture::leave(f->medCdAlmoxarife);
    FilterFixture::type(f->medCdLocaliza, QStringLiteral("000201"));
    FilterFixture::leave(f->medCdLocaliza);
    QCOMPARE(f->edtNmLocaliza->text(), QStringLiteral("Estante de peças 1"));
    // The field is not left after this typing: the clearing checked next comes from the change
    // itself. Leaving it would look the new code up and fill the warehouse name again.
    FilterFixture::type(f->medCdAlmoxarife, QStringLiteral("000001"));
    QVERIFY(f->medCdLocaliza->text().isEmpty());
    QVERIFY(f->edtNmLocaliza->text().isEmpty());
    QVERIFY(f->edtNmAlmoxarife->text().isEmpty());
    QVERIFY(errors(fx).isEmpty());
}

void TestFilterScreen::searches_data() {
    QTest::addColumn<QString>("kind");      // party kind index, as text
    QTest::addColumn<QString>("warehouse"); // typed first, for the location search
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<QString>("key");
    // This is the size of the whole list offered and not the number of matches, so a look-up that
    // filters too much or too little fails even when the wanted row is in it.
    QTest::addColumn<int>("rows"); // rows the list offered
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("nameBox");
    QTest::addColumn<QString>("name");
    auto row = [](const char *tag, const char *kind, const char *wh, const char *button, const char *keyField,
                  const char *key, int rows, const char *edit, const char *box, const char *name) {
        QTest::newRow(tag) << QString::fromLatin1(kind) << QString::fromLatin1(wh)
                           << QString::fromLatin1(button) << QString::fromLatin1(keyField)
                           << QString::fromLatin1(key) << rows << QString::fromLatin1(edit)
                           << QString::fromLatin1(box) << QString::fromUtf8(name);
    };
    row("supplier", "0", "", "btpFornecedor", "NRINSJURFORN", "38917452060", 6, "medInscForn", "edtNmForn",
        "João Carlos da Silva");
    row("customer", "1", "", "btpCliente", "NRINSJURCLIE", "33445566000186", 3, "medInscClie", "edtNmCliente",
        "Supermercados Bom Preço Ltda");
    row("sending branch", "2", "", "btpFilial", "CDFILIAL", "0003", 3, "medFilial", "edtNmFilial",
        "Filial Rio de Janeiro");
    row("warehouse of the branch", "0", "", "btpAlmoxarife", "CDALMOXARIFE", "000002", 3, "medCdAlmoxarife",
        "edtNmAlmoxarife", "Almoxarifado de Peças");
    // The only row that types a warehouse: its three locations are those of 000001, and the chosen
    // one must come from that list.
    row("location of the warehouse", "0", "000001", "btpLocaliza", "CDLOCALESTOQ", "000103", 3,
        "medCdLocaliza", "edtNmLocaliza", "Corredor B - Câmara fria");
}

// Each search lists every row of its look-up (for warehouses and locations,
// those of the branch and warehouse, without the blank code) and copies
// the chosen row back.
void TestFilterScreen::searches() {
    QFETCH(QString, kind);
    QFETCH(QString, warehouse);
    QFETCH(QString, button);
    QFETCH(QString, keyField);
    QFETCH(QString, key);
    QFETCH(int, rows);
    QFETCH(QString, edit);
    QFETCH(QString, nameBox);
    QFETCH(QString, name);
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmFiltroLancEnt *f = fx.open();
    // The search buttons of supplier, customer and branch sit on separate pages, so the kind
    // decides which of them can be clicked.
    chooseKind(f, kind.toInt());
    if (!warehouse.isEmpty()) {
        FilterFixture::type(f->medCdAlmoxarife, warehouse);
        FilterFixture::leave(f->medCdAlmoxarife);
    }
    // The choice is scripted before the click because the list opens, is answered and closes while
    // the click is being handled.
    fx.picks().pickWhere(keyField, key);
    QTest::mouseClick(f->findChild<est::TBtnPesquisa *>(button), Qt::LeftButton);
    // Checked before the results, so that a script that did not find its row reports why and not
    // just a wrong text.
    QVERIFY2(fx.picks().failures().isEmpty(), qPrintable(fx.picks().failures().join('\n')));
    QCOMPARE(fx.picks().shown().size(), 1);
    QCOMPARE(fx.picks().shown().last().rows, rows);
    QCOMPARE(f->findChild<est::MaskEdit *>(edit)->text(), key);
    QCOMPARE(f->findChild<est::Edit *>(nameBox)->text(), name);
    // After a choice the focus is in the edit and not on the button, so the operator can go on
    // with Tab from there.
    QCOMPARE(focused(), f->findChild<est::MaskEdit *>(edit));
    QVERIFY(errors(fx).isEmpty());
    if (button == QLatin1String("btpFornecedor")) {
        // Registration numbers show with the picture of their own row's kind.
        est::ClientDataSet &list = f->lstFornecedor.cds;
        const int column = list.fieldByName(QStringLiteral("NRINSJURFORN")).index();
        QStringList shown;
        // Reads the text as the grid would show it, not the stored digits: 38917452060 appears as
        // 389.174.520-60 and the fourteen-digit number with its slash, both in the same column.
        for (int r = 0; r < list.recordCount(); ++r)
            shown << list.displayTextAt(r, column);
        QVERIFY(shown.contains(QStringLiteral("389.174.520-60")));
        QVERIFY(shown.contains(QStringLiteral("45.873.291/0001-60")));
        // The column with the kind is part of the data set but hidden from the operator; the list
        // shows only what it decides, the picture.
        QVERIFY(!list.fieldByName(QStringLiteral("IDTPIJURFORN")).isVisible());
    }
}

// A sending branch gone from the database is reported when the screen is
// shown, and the screen still opens so that it can be corrected.
void TestFilterScreen::missingBranchOnShowing() {
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmFiltroLancEnt *f = fx.open();
    chooseKind(f, 2);
    // Set from code and not typed, so no exit check runs and the unknown branch stays in the field
    // while the filter closes without a word.
    f->medFilial->setText(QStringLiteral("9999"));
    f->Close();
    QVERIFY(errors(fx).isEmpty());
    fx.open();
    // Nothing was confirmed, so there are no earlier criteria to bring back and 9999 is still in
    // the field when the filter is shown again. It must be reported exactly once, although both
    // FormShow and the activation run.
    QCOMPARE(errors(fx), QStringList{QStringLiteral("Filial não cadastrada.")}); // the filter's own text
    QVERIFY(f->isVisible());
}

void TestFilterScreen::invalidDates_data() {
    QTest::addColumn<QString>("editor");
    // The object name serves as row name and as search key, so the four editors go through the
    // same steps.
    for (const char *e : {"depEntrIni", "depEntrFim", "depEmisIni", "depEmisFim"})
        QTest::newRow(e) << QString::fromLatin1(e);
}

// A date editor left with a text that is no date keeps the focus; the
// confirmation refuses it too, before anything is sent.
void TestFilterScreen::invalidDates() {
    QFETCH(QString, editor);
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmFiltroLancEnt *f = fx.open();
    auto *e = f->findChild<est::DateEditPlus *>(editor);
    QVERIFY(e);
    // The eight digits fill the day, month and year of the picture, but February has no 31st day,
    // so the text is complete and still no date.
    FilterFixture::type(e, QStringLiteral("31022026"));
    // The message quotes the text as displayed, so the expected one is built while that text is
    // still in the editor.
    const QString refusal = est::invalidDateMessage(e->displayText());
    FilterFixture::leave(e);
    QCOMPARE(errors(fx), QStringList{refusal});
    QCOMPARE(focused(), e);
    // Moves the focus from code and not with Tab; the refusal must work on either way out.
    f->cbbDestRem->setFocus(Qt::OtherFocusReason); // refused again: the focus stays
    QApplication::processEvents();
    QCOMPARE(focused(), e);
    // Drops the refusals collected so far, so that the next comparison sees only the one raised by
    // the confirmation.
    fx.dialogs().clear();
    fx.confirm();
    QCOMPARE(errors(fx), QStringList{refusal});
    // The date is checked before the request is built, so no list request may have left.
    QCOMPARE(requests(fx, "GetRomaEntradaPagina"), 0);
    QVERIFY(f->isVisible());
}

void TestFilterScreen::confirmRefusals_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // empty: not moved
    auto row = [](const char *tag, const char *setup, const char *msg, const char *focus) {
        QTest::newRow(tag) << QString::fromLatin1(setup) << QString::fromUtf8(msg)
                           << QString::fromLatin1(focus);
    };
    row("unregistered supplier", "supplier", "Fornecedor não cadastrado.", "medInscForn");
    row("unregistered customer", "customer", "Cliente não cadastrado.", "medInscClie");
    row("unregistered branch", "branch", "Filial não cadastrada.", "medFilial");
    row("unregistered branch, not fixed by the host", "branch:operator", "Filial não cadastrada.", "medFilial");
    row("initial entry date empty", "entryFrom", "Data de entrada inicial deve ser informada.", "depEntrIni");
    row("entry dates inverted", "entryInverted",
        "Data de entrada inicial deve ser menor ou igual a data de entrada final.", "depEntrIni");
    row("only the initial issue date", "issueFrom", "Data de emissão final deve ser informada.",
        "depEmisFim");
    row("only the final issue date", "issueTo", "Data de emissão inicial deve ser informada.", "depEmisIni");
    row("issue dates inverted", "issueInverted",
        "Data de emissão inicial deve ser menor ou igual a data de emissão final.", "depEmisIni");
    // An empty list is refused when "Lista" is chosen but nothing was picked; "all" is the way to
    // ask for no restriction.
    row("series list empty", "series", "Série deve ser informada.", "rdgLista");
    row("document list empty", "documents", "Número do documento fiscal deve ser informado.", "");
    row("product list empty", "products", "Produto deve ser informado.", "");
    row("interval without its first code", "noFrom", "Produto inicial deve ser informado.", "medProdIni");
    row("interval without its final code", "noTo", "Produto final deve ser informado.", "medProdFin");
    row("interval with an unknown code", "unknownTo", "Produto não cadastrado.", "medProdFin");
    // Compared after widening the final code: 010102 is above 010101, which is already full, so
    // the interval is refused.
    row("interval inverted", "inverted", "Produto inicial deve ser menor ou igual ao produto final.",
        "medProdIni");
    // Accepted, because the final code 0102 stands for 0102zz and 010203 sorts below that.
    // Comparing with the bare 0102 would refuse it, since the longer code sorts after its own
    // prefix.
    row("first code inside the final group", "inGroup", "", "");
    // The check is "less than or equal", so an interval of one single day passes.
    row("equal entry dates", "equalDates", "", "");
}

// The confirmation checks every criterion in order; the first refusal is
// shown, nothing is sent, and the filter stays open with boConfirma set.
void TestFilterScreen::confirmRefusals() {
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    ScreenHost::Options o;
    o.moduFili = setup == QLatin1String("branch"); // the host's branch rules are not asked then
    FilterFixture fx(o);
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    if (o.moduFili) {
        // The host fixes the branch: the maintenance screen is left as its
        // own branch validation would leave it.
        est11000::TfrmEntrEstoque *s = fx.screen();
        // The query is closed, given the branch and opened again so that it runs with the new
        // parameter; the filter then works on the branch data of 0001.
        s->qryFilial.close();
        s->qryFilial.setParam(QStringLiteral("P_CDFILIAL"), QStringLiteral("0001"));
        s->qryFilial.open();
        s->GetParamEstoque(QStringLiteral("0001"), QStringLiteral("E"), QStringLiteral("10"));
    }
    TfrmFiltroLancEnt *f = fx.open();
    // Sets the texts from code, so the exit checks that would stop a wrong code in its field do
    // not run and the confirmation has to find it.
    auto interval = [&](const QString &from, const QString &to) {
        f->rbtInterProd->setChecked(true);
        f->medProdIni->setText(from);
        f->medProdFin->setText(to);
    };
    if (setup == QLatin1String("supplier"))
        f->medInscForn->setText(QStringLiteral("99999999000199"));
    else if (setup == QLatin1String("customer")) {
        // The kind comes before the code, because changing it empties the codes and names.
        chooseKind(f, 1);
        f->medInscClie->setText(QStringLiteral("99999999000199"));
    } else if (setup.startsWith(QLatin1String("branch"))) {
        // Covers both branch rows. They differ only in whether the host fixes the branch, which
        // was settled above, and must end with the same text and focus.
        chooseKind(f, 2);
        f->medFilial->setText(QStringLiteral("9999"));
    } else if (setup == QLatin1String("entryFrom"))
        f->depEntrIni->clear();
    else if (setup == QLatin1String("entryInverted"))
        f->depEntrIni->SetDate(f->depEntrFim->GetDate().addDays(1));
    else if (setup == QLatin1String("equalDates"))
        f->depEntrIni->SetDate(f->depEntrFim->GetDate());
    else if (setup == QLatin1String("issueFrom"))
        f->depEmisIni->SetDate(day(2026, 11, 1));
    else if (setup == QLatin1String("issueTo"))
        f->depEmisFim->SetDate(day(2026, 11, 1));
    else if (setup == QLatin1String("issueInverted")) {
        // One day too late is the smallest inversion: 2 November against 1 November.
        f->depEmisIni->SetDate(day(2026, 11, 2));
        f->depEmisFim->SetDate(day(2026, 11, 1));
    } else if (setup == QLatin1String("series"))
        QTest::mouseClick(f->rdgLista, Qt::LeftButton);
    else if (setup == QLatin1String("documents"))
        QTest::mouseClick(f->rbtDocLista, Qt::LeftButton);
    else if (setup == QLatin1String("products"))
        QTest::mouseClick(f->rbtListaProd, Qt::LeftButton);
    else if (setup == QLatin1String("noFrom"))
        interval(QString(), QStringLiteral("010101"));
    else if (setup == QLatin1String("noTo"))
        interval(QStringLiteral("010101"), QString());
    else if (setup == QLatin1String("unknownTo"))
        interval(QStringLiteral("010101"), QStringLiteral("090909"));
    else if (setup == QLatin1String("inverted"))
        interval(QStringLiteral("010102"), QStringLiteral("010101"));
    else if (setup == QLatin1String("inGroup"))
        interval(QStringLiteral("010203"), QStringLiteral("0102"));
    // Setting up may already have raised dialogs or sent requests; both records are emptied so
    // that everything checked below comes from the confirmation.
    fx.dialogs().clear();
    fx.host().proxy().resetCounts();
    // -1 stands for a list that is not open, which keeps it apart from an open list with no rows.
    // Either state must be found unchanged after a refusal.
    const int listed = fx.screen()->cdsRomaEntrada.active() ? fx.screen()->cdsRomaEntrada.recordCount() : -1;

    fx.confirm();
    // The flag is set by the click and not by success, so it holds for refused and accepted rows
    // alike.
    QVERIFY(filter::boConfirma);
    QCOMPARE(errors(fx), message.isEmpty() ? QStringList() : QStringList{message});
    if (message.isEmpty()) {
        QVERIFY(!f->isVisible());
        // An accepted confirmation asks for exactly one page of the list.
        QCOMPARE(requests(fx, "GetRomaEntradaPagina"), 1);
        return;
    }
    QVERIFY(f->isVisible());
    QCOMPARE(requests(fx, "GetRomaEntradaPagina"), 0);
    QCOMPARE(fx.screen()->cdsRomaEntrada.active() ? fx.screen()->cdsRomaEntrada.recordCount() : -1, listed);
    // Compares object names and not pointers, so a failure shows which control had the focus. No
    // focus at all counts as an empty name.
    if (!focus.isEmpty())
        QCOMPARE(focused() ? focused()->objectName() : QString(), focus);
}

void TestFilterScreen::locationRequired_data() {
    QTest::addColumn<QString>("usesLocations");
    QTest::newRow("locations in use") << "S";
    QTest::newRow("locations not in use") << "N";
}

// A warehouse without a location: refused while the branch uses stock
// locations, sent with location "T" otherwise.
void TestFilterScreen::locationRequired() {
    QFETCH(QString, usesLocations);
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    est::ClientDataSet &param = fx.screen()->cdsParamEstoque;
    // Changes the parameter only in the screen's own data set, before the filter opens; the filter
    // takes the branch's settings from there.
    param.edit();
    param.fieldByName(QStringLiteral("IDUTILLCESTQ")).setAsString(usesLocations);
    param.post();
    TfrmFiltroLancEnt *f = fx.open();
    FilterFixture::type(f->medCdAlmoxarife, QStringLiteral("000001"));
    FilterFixture::leave(f->medCdAlmoxarife);
    // A warehouse alone is no error when its field is left, since the location may still follow;
    // only the confirmation asks for it.
    QVERIFY(errors(fx).isEmpty());
    fx.confirm();
    if (usesLocations == QLatin1String("S")) {
        // The comparison is exact, down to the blank at the end of the message.
        QCOMPARE(errors(fx),
                 QStringList{QStringLiteral("Não há localização cadastrada para o almoxarifado ")});
        QCOMPARE(focused(), f->medCdLocaliza);
        QVERIFY(f->isVisible());
        QCOMPARE(requests(fx, "GetRomaEntradaPagina"), 0);
    } else {
        QVERIFY2(errors(fx).isEmpty(), qPrintable(errors(fx).join('\n')));
        // The filter is hidden by now but still exists with its controls filled, so the arguments
        // can be read once more.
        const auto r = f->MontaFiltro();
        QCOMPARE(r.cdAlmoxarife, QStringLiteral("000001"));
        // Here the "T" stands in the code argument itself, beside a real warehouse code, and asks
        // for every location of that warehouse.
        QCOMPARE(r.cdLocalEstoq, QStringLiteral("T"));
        QCOMPARE(requests(fx, "GetRomaEntradaPagina"), 1);
        QVERIFY(!fx.screen()->cdsRomaEntrada.isEmpty());
        QVERIFY(!f->isVisible());
    }
}

// ---- The answer ---------------------------------------------------------------

void TestFilterScreen::listLoaded() {
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    est11000::TfrmEntrEstoque *s = fx.screen();
    TfrmFiltroLancEnt *f = fx.open();
    // Put to false first, so that finding it true further down proves that this confirmation set
    // it.
    est11000::boDtEstoq = false;
    fx.confirm();
    QVERIFY2(errors(fx).isEmpty(), qPrintable(errors(fx).join('\n')));
    QVERIFY(!f->isVisible());
    // False once the request is over, whether it succeeded or, as restoreAfterFailedRequest
    // checks, failed.
    QVERIFY(!filter::boGetData);
    QVERIFY(!s->cdsRomaEntrada.isEmpty());
    QCOMPARE(s->pgcPadrao->activePage(), s->tshFolhaDados);
    QVERIFY(s->tshFolhaDados->isEnabled() && s->tshFormulario->isEnabled());
    QVERIFY(s->tshVencimento->isEnabled()); // branch 0001 handles installments ("A")
    QVERIFY(s->mnuVenc->isEnabled() && s->mnuFormulario->isEnabled() && s->mnuFolhaDados->checkedMark());
    QVERIFY(s->sbtProcurar->isEnabled() && s->mnuProcurar->isEnabled());
    QVERIFY(s->sbtVerificar->isEnabled() && s->mnuVerificar->isEnabled());
    QVERIFY(s->sbtIncluir->isEnabled() && s->mnuIncluir->isEnabled());
    QVERIFY(est11000::boDtEstoq);
    QVERIFY(s->qrySerieEntr.isOpen());
    // The entries listed are those of the default entry dates.
    for (s->cdsRomaEntrada.first(); !s->cdsRomaEntrada.eof(); s->cdsRomaEntrada.next()) {
        // Only the date part is compared, so a time of day in an entry cannot push it past the
        // last day; both ends of the interval belong to it.
        const QDate d = s->cdsRomaEntrada.fieldByName("DTLANCESTQ").asDateTime().date();
        QVERIFY(d >= f->depEntrIni->date() && d <= f->depEntrFim->date());
    }
    // The animation ran over the filter while the list came.
    const auto &recs = fx.dialogs().records();
    // The records keep dialogs that have already closed, which is how the animation can still be
    // found after the answer came.
    QVERIFY(std::any_of(recs.begin(), recs.end(), [&](const est::DialogRecord &r) {
        return r.kind == est::DialogKind::Progress && r.aviKind == est::aviFetch;
    }));
    QVERIFY(!fx.dialogs().showAviActive());
}

void TestFilterScreen::emptyAnswer() {
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    est11000::TfrmEntrEstoque *s = fx.screen();
    TfrmFiltroLancEnt *f = fx.open();
    // January 2020 holds no entries in the demo data, so a valid request comes back with no rows.
    f->depEntrIni->SetDate(day(2020, 1, 1));
    f->depEntrFim->SetDate(day(2020, 1, 31));
    fx.confirm();
    QVERIFY2(errors(fx).isEmpty(), qPrintable(errors(fx).join('\n')));
    QVERIFY(!f->isVisible());
    // An empty answer still opens the list. Open with no rows means "asked and nothing found", and
    // it raises no error.
    QVERIFY(s->cdsRomaEntrada.active() && s->cdsRomaEntrada.isEmpty());
    QCOMPARE(s->pgcPadrao->activePage(), s->tshFolhaDados);
    // With no entry to show, the data sheet, form and installment pages and their menu items are
    // disabled. Only including a new entry stays possible.
    QVERIFY(!s->tshFolhaDados->isEnabled());
    QVERIFY(!s->tshFormulario->isEnabled());
    QVERIFY(!s->tshVencimento->isEnabled() && !s->mnuVenc->isEnabled());
    QVERIFY(!s->mnuFormulario->isEnabled() && !s->mnuFolhaDados->isEnabled());
    QVERIFY(s->sbtIncluir->isEnabled() && s->mnuIncluir->isEnabled());
}

// Criteria confirmed, then changed and left unconfirmed: the next opening
// shows the confirmed ones; a re-activation within one opening keeps what
// the operator typed.
void TestFilterScreen::restoreAfterUnconfirmedChanges() {
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    est11000::TfrmEntrEstoque *s = fx.screen();
    TfrmFiltroLancEnt *f = fx.open();
    FilterFixture::type(f->medInscForn, QStringLiteral("45873291000160"));
    FilterFixture::leave(f->medInscForn);
    FilterFixture::type(f->medCdAlmoxarife, QStringLiteral("000001"));
    FilterFixture::leave(f->medCdAlmoxarife);
    FilterFixture::type(f->medCdLocaliza, QStringLiteral("000101"));
    FilterFixture::leave(f->medCdLocaliza);
    f->depEmisIni->SetDate(day(2026, 10, 1));
    f->depEmisFim->SetDate(day(2026, 11, 30));
    QTest::mouseClick(f->rbtInterProd, Qt::LeftButton);
    f->medProdIni->setText(QStringLiteral("010101"));
    f->medProdFin->setText(QStringLiteral("01"));
    QTest::mouseClick(f->rdgLista, Qt::LeftButton);
    fx.picks().markWhere(QStringLiteral("CDSERIEENTR"), {QStringLiteral("2"), QStringLiteral("U")});
    QTest::mouseClick(f->btpSerie, Qt::LeftButton);
    // The list text lives on the maintenance screen, not in the filter: quoted codes separated by
    // commas. selectionLists marks the same two codes in the other order and gets the same text.
    QCOMPARE(s->stSeries, QStringLiteral("'2','U'"));
    // Taken just before confirming, because this default date is replaced below and must come back
    // at the next opening.
    const QDateTime entryFrom = f->depEntrIni->GetDate();
    fx.confirm();
    QVERIFY2(errors(fx).isEmpty(), qPrintable(errors(fx).join('\n')));
    QVERIFY(!f->isVisible());

    // Changed and closed without confirming.
    fx.open();
    chooseKind(f, 1);
    FilterFixture::type(f->medInscClie, QStringLiteral("33445566000186"));
    FilterFixture::leave(f->medInscClie);
    // A new warehouse also empties the confirmed location, so the restore has to bring back both
    // codes.
    FilterFixture::type(f->medCdAlmoxarife, QStringLiteral("000002"));
    FilterFixture::leave(f->medCdAlmoxarife);
    f->depEmisIni->clear();
    f->depEmisFim->clear();
    f->depEntrIni->SetDate(day(2026, 1, 1));
    QTest::mouseClick(f->rbtProdTodos, Qt::LeftButton);
    QTest::mouseClick(f->rdgTodos, Qt::LeftButton);
    QVERIFY(!f->btpSerie->isEnabled());
    QCOMPARE(s->stSeries, QStringLiteral("'2','U'")); // "Todos" leaves the list text alone

    // A message box over the filter gives the activation back: nothing is restored.
    QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("aviso"), QMessageBox::Ok, f);
    // Started before exec(), which does not return until the box is closed; the timer fires inside
    // the box's own event loop and accepts it.
    QTimer::singleShot(100, &box, &QMessageBox::accept);
    box.exec();
    f->activateWindow(); // as the window system hands the activation back
    QVERIFY(QTest::qWaitForWindowActive(f));
    // Had the second activation restored the record, the supplier kind would be back and these two
    // codes would be gone.
    QCOMPARE(f->medInscClie->text(), QStringLiteral("33445566000186"));
    QCOMPARE(f->medCdAlmoxarife->text(), QStringLiteral("000002"));

    // Escape closes without confirming, so the record still holds the criteria of the last
    // accepted confirmation.
    QTest::keyClick(f->cbbDestRem, Qt::Key_Escape);
    QVERIFY(!f->isVisible());

    fx.open();
    QCOMPARE(f->cbbDestRem->itemIndex(), 0);
    QCOMPARE(f->nbkFornecedor->activePage(), QStringLiteral("Fornecedor"));
    QCOMPARE(f->medInscForn->text(), QStringLiteral("45873291000160"));
    // The picture comes back with the text: a supplier number of fourteen digits has the "J"
    // picture, not the undetermined one used while typing.
    QCOMPARE(f->medInscForn->editMask(), est::PictPess(QStringLiteral("J")));
    QCOMPARE(f->edtNmForn->text(), QStringLiteral("Distribuidora Paulista de Alimentos Ltda"));
    QCOMPARE(f->medCdAlmoxarife->text(), QStringLiteral("000001"));
    QCOMPARE(f->medCdLocaliza->text(), QStringLiteral("000101"));
    // The supplier's name is back, but these two boxes are not: restoring the codes counts as a
    // change, and a change empties the names.
    QVERIFY(f->edtNmAlmoxarife->text().isEmpty()); // the code changed back: names are not kept
    QVERIFY(f->edtNmLocaliza->text().isEmpty());
    QCOMPARE(f->depEntrIni->GetDate(), entryFrom);
    QCOMPARE(f->depEmisIni->GetDate(), day(2026, 10, 1));
    QCOMPARE(f->depEmisFim->GetDate(), day(2026, 11, 30));
    // Restoring the choice has to restore the enabled states with it, or the codes would be shown
    // in edits that cannot be used.
    QVERIFY(f->rbtInterProd->isChecked() && f->medProdIni->isEnabled() && f->btpProdFin->isEnabled());
    QCOMPARE(f->medProdIni->text(), QStringLiteral("010101"));
    QCOMPARE(f->medProdFin->text(), QStringLiteral("01"));
    QVERIFY(f->rdgLista->isChecked() && f->btpSerie->isEnabled());
    QCOMPARE(s->stSeries, QStringLiteral("'2','U'"));
    QVERIFY(f->rbtDocTodos->isChecked() && !f->btpListaDoc->isEnabled());

    // A confirmed empty issue date comes back empty.
    f->depEmisIni->clear();
    f->depEmisFim->clear();
    fx.confirm();
    QVERIFY2(errors(fx).isEmpty(), qPrintable(errors(fx).join('\n')));
    // Set after the confirmation, so it is not part of the record. The restore has to write the
    // empty date over it; skipping empty values would leave 1 October in the editor.
    f->depEmisIni->SetDate(day(2026, 10, 1));
    QTest::keyClick(f->cbbDestRem, Qt::Key_Escape);
    fx.open();
    QVERIFY(f->depEmisIni->isEmpty() && f->depEmisFim->isEmpty());
}

// A request that fails leaves the filter open, boGetData false, the list as
// it was, and the record as last confirmed.
void TestFilterScreen::restoreAfterFailedRequest() {
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    est11000::TfrmEntrEstoque *s = fx.screen();
    TfrmFiltroLancEnt *f = fx.open();
    FilterFixture::type(f->medInscForn, QStringLiteral("61304577000181"));
    FilterFixture::leave(f->medInscForn);
    fx.confirm();
    QVERIFY2(errors(fx).isEmpty(), qPrintable(errors(fx).join('\n')));
    const int listed = s->cdsRomaEntrada.recordCount();
    // Without rows here, the later check that the list is unchanged would prove nothing.
    QVERIFY(listed > 0);

    fx.open();
    chooseKind(f, 3);
    // Armed only after the filter is open and the kind chosen, so that the request of the
    // confirmation is the one that fails.
    fx.host().proxy().failNext(1);
    fx.confirm();
    QCOMPARE(errors(fx).size(), 1);
    QVERIFY(f->isVisible());
    QVERIFY(!filter::boGetData);
    QVERIFY(!fx.dialogs().showAviActive());
    QCOMPARE(s->cdsRomaEntrada.recordCount(), listed);
    // While the filter stays open the operator's new criteria are kept, so the same request can
    // simply be tried again.
    QCOMPARE(f->cbbDestRem->itemIndex(), 3);

    f->Close();
    fx.open();
    // The failed criteria never reached the record: the next opening shows supplier
    // 61304577000181, confirmed before, and not "all".
    QCOMPARE(f->cbbDestRem->itemIndex(), 0);
    QCOMPARE(f->medInscForn->text(), QStringLiteral("61304577000181"));
    QCOMPARE(f->edtNmForn->text(), QString::fromUtf8("Metalúrgica Santo André S.A."));
}

// The reset empties the party, the choices and the lists and takes the
// default dates again; the warehouse stays, and the record is untouched.
void TestFilterScreen::resetKeepsRecord() {
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    est11000::TfrmEntrEstoque *s = fx.screen();
    TfrmFiltroLancEnt *f = fx.open();
    chooseKind(f, 2);
    FilterFixture::type(f->medFilial, QStringLiteral("0002"));
    FilterFixture::leave(f->medFilial);
    QTest::mouseClick(f->rbtDocLista, Qt::LeftButton);
    // Writes the list text directly where the pick list would put it. The confirmation needs it,
    // since "Lista" with an empty text is refused.
    s->stDocumentos = QStringLiteral("'0000000001'");
    fx.confirm();
    QVERIFY2(errors(fx).isEmpty(), qPrintable(errors(fx).join('\n')));

    fx.open();
    FilterFixture::type(f->medCdAlmoxarife, QStringLiteral("000001"));
    FilterFixture::leave(f->medCdAlmoxarife);
    QTest::mouseClick(f->rbtInterProd, Qt::LeftButton);
    f->medProdIni->setText(QStringLiteral("0101"));
    f->depEntrIni->SetDate(day(2026, 1, 1));
    // Earlier openings have already asked for the latest date, so the reset is measured as one
    // more than this count.
    const int maxDataCalls = requests(fx, "GetMaxData");
    f->sbtDesfazer->Click();
    QCOMPARE(focused(), f->cbbDestRem);
    QCOMPARE(f->cbbDestRem->itemIndex(), 0);
    QCOMPARE(f->nbkFornecedor->pageIndex(), 0);
    QVERIFY(f->medFilial->text().isEmpty() && f->edtNmFilial->text().isEmpty());
    QVERIFY(f->rbtDocTodos->isChecked() && !f->btpListaDoc->isEnabled());
    QVERIFY(s->stDocumentos.isEmpty() && s->stSeries.isEmpty() && s->stProdutos.isEmpty());
    QVERIFY(f->rbtProdTodos->isChecked() && !f->medProdIni->isEnabled() && f->medProdIni->text().isEmpty());
    QCOMPARE(f->medProdIni->editMask(), est::DBPict(0));
    QCOMPARE(requests(fx, "GetMaxData"), maxDataCalls + 1);
    QCOMPARE(f->depEntrIni->GetDate(), est::PriDiaMes(est::DataProc(QStringLiteral("0001"))));
    // Typed after the confirmation and still there after the reset, so the reset leaves the
    // warehouse alone.
    QCOMPARE(f->medCdAlmoxarife->text(), QStringLiteral("000001"));

    f->Close();
    fx.open();
    // The reset changes only what is on screen. As it was not confirmed, the next opening brings
    // back the branch kind, its code and the document list, although the reset had emptied them
    // all.
    QCOMPARE(f->cbbDestRem->itemIndex(), 2);
    QCOMPARE(f->medFilial->text(), QStringLiteral("0002"));
    QCOMPARE(f->edtNmFilial->text(), QStringLiteral("Filial Campinas"));
    QVERIFY(f->rbtDocLista->isChecked() && f->btpListaDoc->isEnabled());
    QCOMPARE(s->stDocumentos, QStringLiteral("'0000000001'"));
}

// ---- Selection lists ------------------------------------------------------------

void TestFilterScreen::selectionLists() {
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    est11000::TfrmEntrEstoque *s = fx.screen();
    TfrmFiltroLancEnt *f = fx.open();
    f->depEntrIni->SetDate(day(2026, 1, 1));

    QTest::mouseClick(f->rdgLista, Qt::LeftButton);
    QVERIFY(f->btpSerie->isEnabled());
    fx.picks().markWhere(QStringLiteral("CDSERIEENTR"), {QStringLiteral("U"), QStringLiteral("2")});
    QTest::mouseClick(f->btpSerie, Qt::LeftButton);
    QCOMPARE(s->stSeries, QStringLiteral("'2','U'"));
    QCOMPARE(fx.picks().shown().last().title, QString::fromUtf8("Série"));
    QCOMPARE(fx.picks().shown().last().rows, 5); // every series

    QTest::mouseClick(f->rbtDocLista, Qt::LeftButton);
    QVERIFY(f->btpListaDoc->isEnabled());
    fx.picks().markWhere(QStringLiteral("NRLANCTONF"),
                         {QStringLiteral("0000000001"), QStringLiteral("0000000003")});
    QTest::mouseClick(f->btpListaDoc, Qt::LeftButton);
    QCOMPARE(s->stDocumentos, QStringLiteral("'0000000001','0000000003'"));
    QCOMPARE(fx.picks().shown().last().title, QStringLiteral("Documento Fiscal"));
    QVERIFY(f->cdsNumDoc.findField(QStringLiteral("IDMARCADO")));
    // The data set keeps every row that was offered, marked or not, so the choice can be changed
    // when the list is opened again.
    QCOMPARE(f->cdsNumDoc.recordCount(), fx.picks().shown().last().rows);

    QTest::mouseClick(f->rbtListaProd, Qt::LeftButton);
    QVERIFY(f->btpListaProduto->isEnabled());
    fx.picks().markWhere(QStringLiteral("CDARVPROD"), {QStringLiteral("010101")});
    QTest::mouseClick(f->btpListaProduto, Qt::LeftButton);
    QCOMPARE(s->stProdutos, QStringLiteral("'010101'"));
    // Only products of the last level of the tree are offered.
    est::ClientDataSet &offered = f->lstProdLista.cds;
    // Twelve of the twenty products that the interval search offers are on the last level; groups
    // belong in an interval but not in a list of products.
    QCOMPARE(offered.recordCount(), 12);
    for (offered.first(); !offered.eof(); offered.next())
        QCOMPARE(offered.fieldByName(QStringLiteral("CDNVPRODUTO")).asString(), QStringLiteral("3"));
    QVERIFY(fx.picks().failures().isEmpty());

    // "Todos" disables the button and keeps the text for a later "Lista".
    QTest::mouseClick(f->rdgTodos, Qt::LeftButton);
    QVERIFY(!f->btpSerie->isEnabled());
    QCOMPARE(s->stSeries, QStringLiteral("'2','U'"));
    // Choosing "Lista" again makes the kept text count once more, without opening the pick list;
    // the request below depends on it.
    QTest::mouseClick(f->rdgLista, Qt::LeftButton);

    // The request carries the three lists; the server answers their intersection.
    const auto r = f->MontaFiltro();
    // For each list the text is sent and its "all" flag is empty, the reverse of an unrestricted
    // request.
    QCOMPARE(
        (QStringList{r.series, r.todasSeries, r.documentos, r.todosDocumentos, r.produtos, r.todosProdutos}),
        (QStringList{s->stSeries, "", s->stDocumentos, "", s->stProdutos, ""}));
    fx.confirm();
    QVERIFY2(errors(fx).isEmpty(), qPrintable(errors(fx).join('\n')));
    est::ClientDataSet &list = s->cdsRomaEntrada;
    // Two documents were marked, and the series and product lists can only narrow that down, so
    // there are at most two entries; at least one has to satisfy all three lists.
    QVERIFY(list.recordCount() >= 1 && list.recordCount() <= 2);
    for (list.first(); !list.eof(); list.next()) {
        // parseListText turns the quoted text back into separate codes, so each entry is compared
        // with whole codes and not with parts of the text.
        QVERIFY(est::parseListText(s->stDocumentos).contains(list.fieldByName("NRLANCTONF").asString()));
        QVERIFY(est::parseListText(s->stSeries).contains(list.fieldByName("CDSERIEENTR").asString()));
    }
}

// Every product radio button sets the same states from the current checks.
void TestFilterScreen::productChoiceStates() {
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmFiltroLancEnt *f = fx.open();
    // The interval comes first and last, so it is entered once from "all" and once again after the
    // others. The loop must end on it, because the product search further down needs its button
    // enabled.
    for (est::RadioButton *b : {f->rbtInterProd, f->rbtListaProd, f->rbtProdTodos, f->rbtInterProd}) {
        QTest::mouseClick(b, Qt::LeftButton);
        // Read from the buttons and not from the loop, so the expectation holds for whatever the
        // click really left checked.
        const bool inter = f->rbtInterProd->isChecked();
        QCOMPARE(f->btpListaProduto->isEnabled(), f->rbtListaProd->isChecked());
        QCOMPARE(f->medProdIni->isEnabled(), inter);
        QCOMPARE(f->medProdFin->isEnabled(), inter);
        QCOMPARE(f->btpProdIni->isEnabled(), inter);
        QCOMPARE(f->btpProdFin->isEnabled(), inter);
        QCOMPARE(f->medProdFin->color(), inter ? est::color::requiredField() : est::color::buttonFace());
    }
    // The product search lists every product and copies the chosen code.
    fx.picks().pickWhere(QStringLiteral("CDARVPROD"), QStringLiteral("020101"));
    QTest::mouseClick(f->btpProdIni, Qt::LeftButton);
    QCOMPARE(f->medProdIni->text(), QStringLiteral("020101"));
    // Products of every level are offered here, since a group code is a valid bound.
    QCOMPARE(fx.picks().shown().last().rows, 20);
    QVERIFY(fx.picks().failures().isEmpty());
}

void TestFilterScreen::keysWhileKindListOpen() {
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmFiltroLancEnt *f = fx.open();
    f->cbbDestRem->showPopup();
    QVERIFY(f->cbbDestRem->droppedDown());
    // FormKeyDown takes the key by reference and sets it to 0 once it has used it, so the key
    // needs a variable whose value can be checked after the call.
    int key = Qt::Key_Escape;
    f->FormKeyDown(key, Qt::NoModifier);
    // With the list open, Escape belongs to the list. Using it here would close the whole filter
    // when the operator only wanted to close the list.
    QCOMPARE(key, int(Qt::Key_Escape)); // left to the list
    QVERIFY(f->isVisible());
    f->cbbDestRem->hidePopup();
    // Waits for the list to close, since it may still count as open right after hidePopup().
    QTRY_VERIFY(!f->cbbDestRem->droppedDown());
    // The key still holds Escape, because the first call left it alone. This time the form takes
    // it and closes.
    f->FormKeyDown(key, Qt::NoModifier);
    QCOMPARE(key, 0);
    QVERIFY(!f->isVisible());
}

// The opening as the maintenance screen calls it: modal, once created,
// answering boConfirma.
void TestFilterScreen::openingReturnsConfirma() {
    FilterFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    // Acts once the dialog runs modally, then makes sure it ends.
    auto whileModal = [](const std::function<void(TfrmFiltroLancEnt *)> &act) {
        // CriaFiltroLancEnt() does not return until the filter closes, so the actions have to come
        // from a timer that runs inside the dialog's own event loop.
        QTimer poll;
        poll.setInterval(20);
        bool done = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TfrmFiltroLancEnt *f = filter::frmFiltroLancEnt;
            // Waits until the filter really is the active modal window; on the second opening the
            // object exists beforehand, so a non-null pointer alone would not show that it is
            // running.
            if (done || !f || QApplication::activeModalWidget() != f)
                return;
            // Set before the action runs, because the action may process events and a further tick
            // would otherwise start it a second time.
            done = true;
            act(f);
            // Closes the filter if the action left it open, as a refused confirmation does;
            // without this the modal call would never return and the test would hang.
            if (f->isVisible())
                f->Close();
        });
        poll.start();
        // The answer is worked out before the local timer goes out of scope, so no tick can reach
        // the captured variables afterwards.
        return est11000::CriaFiltroLancEnt();
    };
    // A QPointer turns null when its object is destroyed, which is what lets the end of the test
    // see that the filter was freed.
    QPointer<TfrmFiltroLancEnt> first;
    // Opened and closed without a confirmation: the answer is false.
    QVERIFY(!whileModal([&](TfrmFiltroLancEnt *f) { first = f; }));
    QVERIFY(first);
    // A refused confirmation, then closing: the answer is true from then on.
    TfrmFiltroLancEnt *second = nullptr;
    QVERIFY(whileModal([&](TfrmFiltroLancEnt *f) {
        second = f;
        f->depEntrIni->clear();
        f->sbtConfirma->Click();
    }));
    QCOMPARE(second, first.data());
    QCOMPARE(errors(fx), QStringList{QStringLiteral("Data de entrada inicial deve ser informada.")});
    // The latest date is asked for when the filter is first created and opened; the second opening
    // reuses the same object and asks nothing.
    QCOMPARE(requests(fx, "GetMaxData"), 1); // created once

    // Closing the maintenance screen frees the filter; the next one starts afresh.
    fx.host().closeScreen();
    QVERIFY(!first);
    // The global pointer has to be reset along with the object, because the next opening creates a
    // filter only when it finds null there.
    QVERIFY(!filter::frmFiltroLancEnt);
    QVERIFY(!filter::dbpProduto);
}

// Builds the main function with the application object that the widgets need. The moc output is
// included after it because a class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestFilterScreen)
#include "tst_filter_screen.moc"
