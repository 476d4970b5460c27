// Browsing the demo entries on the real screen against a real server: the
// branch panel, the filter it opens, the list and what each entry's load
// decides (date window, change and blocking conditions, party page), the page
// changes and their veto, and the refresh command.
#include "browse_fixture.h"

#include "data/errors.h"
#include "suite/search_button.h"
#include "vcl/choice_controls.h"
#include "vcl/colors.h"
#include "vcl/data_grid.h"
#include "vcl/data_grid_editor.h"
#include "vcl/db_date_edit.h"
#include "vcl/db_edit.h"
#include "vcl/db_lookup_combo.h"
#include "vcl/label.h"
#include "vcl/menus.h"
#include "vcl/notebook.h"
#include "vcl/panels.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest>

using namespace est11000;
using est11000::test::BrowseFixture;
using est11000::test::demoDay;

namespace {

QString text(const est::ClientDataSet &ds, const char *field) {
    return ds.fieldByName(QLatin1String(field)).asString();
}

// Every listed party kind, every entry date.
BrowseFixture::FilterAction confirmEveryEntry() {
    return [](TfrmFiltroLancEnt *filtro) {
        filtro->cbbDestRem->setItemIndex(3); // "Todos"
        BrowseFixture::confirmAllDates()(filtro);
    };
}

// Header, items and installments are those of the list's current row.
void verifyLoadedEntry(TfrmEntrEstoque *f) {
    const QString nr = text(f->cdsRomaEntrada, "NRLANCESTQ");
    QCOMPARE(text(f->cdsLanctoEst, "NRLANCESTQ"), nr);
    QCOMPARE(text(f->cdsLanctoEst, "CDFILIAL"), text(f->cdsRomaEntrada, "CDFILIAL"));
    for (f->cdsItensEst.first(); !f->cdsItensEst.eof(); f->cdsItensEst.next())
        QCOMPARE(text(f->cdsItensEst, "NRLANCESTQ"), nr);
    for (f->cdsContaPagar.first(); !f->cdsContaPagar.eof(); f->cdsContaPagar.next())
        QCOMPARE(text(f->cdsContaPagar, "NRLANCTONF"), text(f->cdsRomaEntrada, "NRLANCTONF"));
    f->cdsItensEst.first();
    f->cdsContaPagar.first();
}

} // namespace

class TestBrowse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void branchToEntries();
    void entryStates_data();
    void entryStates();
    void seriesList_data();
    void seriesList();
    void dateWindow_data();
    void dateWindow();
    void branchCode_data();
    void branchCode();
    void branchSearch();
    void clickOffTheBranchPanel_data();
    void clickOffTheBranchPanel();
    void hostFixedBranch();
    void hostFixedBranchWithoutStock();
    void operatorBranchWithoutStockWhilePanelDisabled();
    void documentDigits_data();
    void documentDigits();
    void cancellingTheFilter_data();
    void cancellingTheFilter();
    void emptyList();
    void enteringTheBranchPanel();
    void pageMenus_data();
    void pageMenus();
    void pageMenuRefused();
    void installmentStatus_data();
    void installmentStatus();
    void leavingInstallments_data();
    void leavingInstallments();
    void refreshTheList();
    void refreshTheEntry();
    void stockColumnGoesWithoutErrors_data();
    void stockColumnGoesWithoutErrors();
    void search_data();
    void search();
};

void TestBrowse::initTestCase() {
    est::test::AppServerProcess *server = est::test::AppServerProcess::shared();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
}

// The operator's path: a branch typed short, the filter confirmed, the list
// shown; Page Down in the list loads the next entry, in the item grid it
// moves to the next item; the form and installment pages show the entry.
void TestBrowse::branchToEntries() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("1")));
    QCOMPARE(f->medCdFilial->text(), QStringLiteral("0001"));
    QCOMPARE(f->edtNmFilial->text(), QStringLiteral("Matriz São Paulo"));
    QVERIFY(!filter::frmFiltroLancEnt->isVisible());
    QCOMPARE(f->pgcPadrao->activePage(), f->tshFolhaDados);
    QVERIFY(f->mnuFolhaDados->checkedMark());
    QVERIFY(f->sbtIncluir->isEnabled());
    QVERIFY(f->sbtFiltro->isEnabled());
    QVERIFY(f->sbtProcurar->isEnabled());
    QCOMPARE(f->cdsRomaEntrada.recNo(), 0);
    verifyLoadedEntry(f);
    QVERIFY(f->cdsItensEst.recordCount() > 0);

    // Page Down in the list: the next entry, loaded.
    const int loads = fx.requests("GetLanctoEst");
    BrowseFixture::focus(f->dbgPadrao);
    QTest::keyClick(f->dbgPadrao, Qt::Key_PageDown);
    QCOMPARE(f->cdsRomaEntrada.recNo(), 1);
    QVERIFY(fx.requests("GetLanctoEst") > loads);
    verifyLoadedEntry(f);

    // The first entry of the month has four items and one installment.
    QVERIFY(fx.showEntry(QStringLiteral("0000000001")));
    verifyLoadedEntry(f);
    QCOMPARE(f->cdsItensEst.recordCount(), 4);
    QCOMPARE(f->cdsContaPagar.recordCount(), 1);

    // The form page shows its header, the supplier's edit takes the focus.
    fx.clickPage(f->tshFormulario);
    QCOMPARE(f->pgcPadrao->activePage(), f->tshFormulario);
    QVERIFY(f->mnuFormulario->checkedMark());
    QVERIFY(!f->mnuFolhaDados->checkedMark());
    QCOMPARE(f->nbkFornecedor->pageIndex(), 0);
    QCOMPARE(f->dbeDescricao->text(), QStringLiteral("Compra de mercadorias para revenda"));
    QCOMPARE(f->dbeNmRazForn->text(), QStringLiteral("Metalúrgica Santo André S.A."));
    QCOMPARE(f->dbdEntrada->date(), demoDay(0).date());
    QCOMPARE(QApplication::focusWidget(), f->dbeInscForn);
    QCOMPARE(f->dbeValorDoc->color(), est::color::requiredField());
    verifyLoadedEntry(f);

    // Page Down in the item grid moves to the next item, not the next entry.
    BrowseFixture::focus(f->dbgItens);
    const int entry = f->cdsRomaEntrada.recNo();
    QTest::keyClick(f->dbgItens, Qt::Key_PageDown);
    QCOMPARE(f->cdsItensEst.recNo(), 1);
    QCOMPARE(f->cdsRomaEntrada.recNo(), entry);

    // The installments page.
    fx.clickPage(f->tshVencimento);
    QCOMPARE(f->pgcPadrao->activePage(), f->tshVencimento);
    QVERIFY(f->mnuVenc->checkedMark());
    QVERIFY(!f->mnuFormulario->checkedMark());
    QCOMPARE(f->cdsContaPagar.fieldByName(QStringLiteral("VRORIGPAG")).asFloat(), 2726.54);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QVERIFY(fx.dialogs().texts(est::DialogKind::Error).isEmpty());
}

// What each kind of demo entry of branch 0001 (processing date @+0, earlier
// entries within 30 days, no later ones) allows, on the list page and again
// on the form page.
void TestBrowse::entryStates_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("mayChange");
    QTest::addColumn<bool>("itemsReadOnly");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<int>("partyPage");
    QTest::addColumn<bool>("searches");
    QTest::addColumn<QString>("formFocus");
    const auto row = [](const char *name, const char *entry, bool may, bool ro, bool blocked, int page,
                        bool searches, const char *focus) {
        QTest::newRow(name) << QString::fromLatin1(entry) << may << ro << blocked << page << searches
                            << QString::fromLatin1(focus);
    };
    row("purchase of the processing day", "0000000001", true, false, false, 0, true, "dbeInscForn");
    row("purchase of the day before", "0000000002", true, false, false, 0, true, "dbeInscForn");
    row("30 days before: the window's first day", "0000000031", true, false, false, 0, true, "dbeInscForn");
    row("45 days before: outside the window", "0000000022", false, true, true, 0, false, "dbeDescricao");
    row("70 days before", "0000000023", false, true, true, 0, false, "dbeDescricao");
    row("operation type 20", "0000000021", false, false, true, 1, false, "dbeDescricao");
    row("from a production process", "0000000024", false, false, true, 0, false, "dbeDescricao");
    row("replacing another entry", "0000000025", false, false, true, 0, false, "dbeDescricao");
    row("of a production order", "0000000026", false, false, false, 0, true, "dbeInscForn");
    row("header blocked", "0000000017", false, false, false, 0, true, "dbeInscForn");
    row("customer's return", "0000000027", true, false, false, 1, true, "dbeInscClie");
    row("transfer from a branch", "0000000028", true, false, false, 2, true, "dbeFiliEmit");
    row("no fiscal document, no kind", "0000000029", true, false, false, 0, false, "");
}

void TestBrowse::entryStates() {
    QFETCH(QString, entry);
    QFETCH(bool, mayChange);
    QFETCH(bool, itemsReadOnly);
    QFETCH(bool, blocked);
    QFETCH(int, partyPage);
    QFETCH(bool, searches);
    QFETCH(QString, formFocus);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001"), confirmEveryEntry()));
    QVERIFY(fx.showEntry(entry));
    verifyLoadedEntry(f);

    const auto verifyStates = [&](const char *where) {
        const QByteArray at(where);
        QVERIFY2(f->sbtAlterar->isEnabled() == mayChange, at);
        QVERIFY2(f->sbtExcluir->isEnabled() == mayChange, at);
        QVERIFY2(f->mnuAlterar->isEnabled() == mayChange, at);
        QVERIFY2(f->mnuExcluir->isEnabled() == mayChange, at);
        QVERIFY2(f->dbgItens->readOnly() == (itemsReadOnly || blocked), at);
        QVERIFY2(f->dbeDoc->isReadOnly() == blocked, at);
        QVERIFY2(f->dbeInscForn->isReadOnly() == blocked, at);
        QVERIFY2(f->dlcSerie->isReadOnly() == blocked, at);
        QVERIFY2(f->dbdEntrada->isEnabled() == !blocked, at);
        QVERIFY2(f->dbgContaPagar->readOnly() == blocked, at); // installments editable in this branch
        QVERIFY2(f->btpCliente->isEnabled() == searches, at);
        QVERIFY2(f->btpFiliEmit->isEnabled() == searches, at);
        QVERIFY2(f->btpFornecedor->isEnabled() == searches, at);
        QVERIFY2(f->nbkFornecedor->pageIndex() == partyPage, at);
    };
    verifyStates("list page");
    // The party labels and edits follow the entry's fiscal document.
    const bool document = !f->cdsRomaEntrada.fieldByName(QStringLiteral("NRLANCTONF")).isNull();
    QCOMPARE(f->lblForn->isEnabled(), document);
    QCOMPARE(f->dbeFiliEmit->isEnabled(), document);
    QCOMPARE(f->tshVencimento->isEnabled(), true);

    fx.clickPage(f->tshFormulario);
    QCOMPARE(f->pgcPadrao->activePage(), f->tshFormulario);
    verifyStates("form page");
    // A locked entry's issue date cannot be typed in either.
    QCOMPARE(f->dbdEmissao->isEnabled(), !blocked && document);
    if (!formFocus.isEmpty()) {
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), formFocus);
    }
    QCOMPARE(f->dbeValorDoc->color(), document ? est::color::requiredField() : est::color::window());
    QCOMPARE(f->dbeValorDoc->isEnabled(), document);
    EST_VERIFY_DIALOGS(fx.dialogs());
}

// The header's series list offers every series; on a locked entry it
// changes nothing.
void TestBrowse::seriesList_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("locked");
    QTest::newRow("entry that may change") << "0000000001" << false;
    QTest::newRow("locked entry") << "0000000022" << true;
}

void TestBrowse::seriesList() {
    QFETCH(QString, entry);
    QFETCH(bool, locked);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(entry));
    fx.clickPage(f->tshFormulario);
    QCOMPARE(f->dlcSerie->count(), 5);
    const QString before = text(f->cdsLanctoEst, "CDSERIEENTR");
    QCOMPARE(f->dlcSerie->currentText(), before);
    BrowseFixture::focus(f->dlcSerie);
    QTest::keyClick(f->dlcSerie, Qt::Key_D); // typing a series' first letter chooses it
    QCOMPARE(f->cdsLanctoEst.state(), locked ? est::DataSetState::Browse : est::DataSetState::Edit);
    QCOMPARE(text(f->cdsLanctoEst, "CDSERIEENTR"), locked ? before : QStringLiteral("D"));
    if (!locked)
        f->cdsLanctoEst.cancel();
}

// The window of a listed entry dated the day before the processing date, as
// the branch's parameters and the host's processing date set it.
void TestBrowse::dateWindow_data() {
    QTest::addColumn<QString>("lancDtMen");
    QTest::addColumn<double>("diasEntr");
    QTest::addColumn<QString>("lancDtMenFil");
    QTest::addColumn<double>("diasEntrFil");
    QTest::addColumn<int>("hostOffset"); // host's processing date, from the demo day
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("both earlier flags N") << "N" << 30.0 << "N" << 0.0 << 0 << "0000000002" << true;
    QTest::newRow("general flag S, 1 day") << "S" << 1.0 << "N" << 0.0 << 0 << "0000000002" << false;
    QTest::newRow("general flag S, 0 days") << "S" << 0.0 << "N" << 0.0 << 0 << "0000000002" << true;
    QTest::newRow("branch flag decides, 2 days") << "N" << 0.0 << "S" << 2.0 << 0 << "0000000002" << false;
    QTest::newRow("branch flag, 1 day before") << "S" << 30.0 << "S" << 2.0 << 0 << "0000000002" << false;
    QTest::newRow("branch flag over general, 3 days before")
        << "S" << 30.0 << "S" << 2.0 << 0 << "0000000003" << true;
    QTest::newRow("empty branch flag opens with 0 days")
        << "S" << 30.0 << "" << 0.0 << 0 << "0000000002" << true;
    QTest::newRow("host date later than the branch's")
        << "S" << 30.0 << "N" << 0.0 << 17 << "0000000031" << true;
    QTest::newRow("host date, inside") << "S" << 30.0 << "N" << 0.0 << 17 << "0000000002" << false;
}

void TestBrowse::dateWindow() {
    QFETCH(QString, lancDtMen);
    QFETCH(double, diasEntr);
    QFETCH(QString, lancDtMenFil);
    QFETCH(double, diasEntrFil);
    QFETCH(int, hostOffset);
    QFETCH(QString, entry);
    QFETCH(bool, readOnly);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001"), confirmEveryEntry()));
    est::hostState().dataProc.insert(QStringLiteral("0001"), demoDay(hostOffset));
    // The branch's row stays loaded: the screen reads these values from now on.
    est::ClientDataSet &p = f->cdsParamEstoque;
    p.edit();
    p.fieldByName(QStringLiteral("IDLANCDTMEN")).setAsString(lancDtMen);
    p.fieldByName(QStringLiteral("NRDIASENTR")).setAsFloat(diasEntr);
    p.fieldByName(QStringLiteral("IDLANCDTMENFIL")).setAsString(lancDtMenFil);
    p.fieldByName(QStringLiteral("NRDIASENTRFIL")).setAsFloat(diasEntrFil);
    p.post();
    QVERIFY(fx.showEntry(entry));
    QCOMPARE(f->dbgItens->readOnly(), readOnly);
    QCOMPARE(f->sbtAlterar->isEnabled(), !readOnly);
    QCOMPARE(f->dbeDoc->isReadOnly(), readOnly);
    EST_VERIFY_DIALOGS(fx.dialogs());
}

// The branch code as typed, when the branch edit and the panel are left.
void TestBrowse::branchCode_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<bool>("filterOpened");
    QTest::newRow("padded") << "2"
                            << "0002"
                            << "Filial Campinas" << QStringList() << true;
    QTest::newRow("unknown") << "9"
                             << "0009"
                             << "" << QStringList{"Filial não cadastrada."} << false;
    QTest::newRow("empty") << ""
                           << ""
                           << "" << QStringList{"Filial de origem deve ser informada."} << false;
    QTest::newRow("keeps no stock") << "3"
                                    << "0003"
                                    << "Filial Rio de Janeiro" << QStringList{"Filial não controla estoque."}
                                    << false;
}

void TestBrowse::branchCode() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, name);
    QFETCH(QStringList, errors);
    QFETCH(bool, filterOpened);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    bool opened = false;
    fx.chooseBranch(typed, [&](TfrmFiltroLancEnt *) { opened = true; });
    QCOMPARE(opened, filterOpened);
    QCOMPARE(f->medCdFilial->text(), shown);
    QCOMPARE(f->edtNmFilial->text(), name);
    // The branch edit's own exit says nothing of an empty code; the panel's does.
    QCOMPARE(fx.dialogs().texts(est::DialogKind::Error), errors);
    if (filterOpened)
        QCOMPARE(f->cdsParamEstoque.fieldByName(QStringLiteral("CDFILIAL")).asString(), shown);
    // Refused, or the filter not confirmed: the focus is in the branch edit,
    // and the filter command is off while it is there.
    QCOMPARE(QApplication::focusWidget(), f->medCdFilial);
    QVERIFY(!f->sbtFiltro->isEnabled());
    EST_VERIFY_DIALOGS(fx.dialogs());
}

// The search button lists every branch and fills the code and the name;
// leaving the edit validates it.
void TestBrowse::branchSearch() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    BrowseFixture::focus(f->medCdFilial);
    fx.host().picks().pickWhere(QStringLiteral("CDFILIAL"), QStringLiteral("0002"));
    QVERIFY(f->btpFilial->Pesquisar());
    QCOMPARE(fx.host().picks().shown().size(), 1);
    QCOMPARE(fx.host().picks().shown().first().rows, 3);
    QCOMPARE(fx.host().picks().shown().first().title, QStringLiteral("Filial"));
    QCOMPARE(f->medCdFilial->text(), QStringLiteral("0002"));
    QCOMPARE(f->edtNmFilial->text(), QStringLiteral("Filial Campinas"));
    QVERIFY(fx.chooseBranch(QStringLiteral("0002")));
    QCOMPARE(f->cdsRomaEntrada.fieldByName(QStringLiteral("CDFILIAL")).asString(), QStringLiteral("0002"));
}

// A click on what takes no focus does not leave the branch code: no filter
// opens, nothing is looked up, and the search button opens the branch list.
void TestBrowse::clickOffTheBranchPanel_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("label") << "lblFilial";
    QTest::newRow("branch name, disabled") << "edtNmFilial";
    QTest::newRow("panel background") << "panFiltro";
    QTest::newRow("help command") << "sbtAjuda";
    QTest::newRow("branch search button") << "btpFilial";
    QTest::newRow("window frame") << "frame";
}

void TestBrowse::clickOffTheBranchPanel() {
    QFETCH(QString, target);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    BrowseFixture::focus(f->medCdFilial);
    QCOMPARE(QApplication::focusWidget(), f->medCdFilial);
    const int lists = fx.requests("GetRomaEntradaPagina");
    const int params = fx.requests("GetParamEstoque");
    if (target == QLatin1String("btpFilial"))
        fx.host().picks().pickWhere(QStringLiteral("CDFILIAL"), QStringLiteral("0002"));

    QWidget *w = target == QLatin1String("frame") ? static_cast<QWidget *>(f->subWindow())
                                                  : f->findChild<QWidget *>(target);
    QVERIFY(w);
    const QPoint at = target == QLatin1String("frame")       ? QPoint(3, w->height() / 2)
                      : target == QLatin1String("panFiltro") ? QPoint(w->width() - 4, w->height() / 2)
                                                             : w->rect().center();
    bool filterOpened = false;
    BrowseFixture::whileFilterOpen([&](TfrmFiltroLancEnt *) { filterOpened = true; },
                                   [&] { QTest::mouseClick(w, Qt::LeftButton, {}, at); });
    fx.reactivate();

    QVERIFY(!filterOpened);
    QCOMPARE(fx.requests("GetRomaEntradaPagina"), lists);
    QCOMPARE(fx.requests("GetParamEstoque"), params);
    QCOMPARE(QApplication::focusWidget(), f->medCdFilial);
    if (target == QLatin1String("btpFilial")) {
        QCOMPARE(fx.host().picks().shown().size(), 1);
        QCOMPARE(fx.host().picks().shown().first().title, QStringLiteral("Filial"));
        QCOMPARE(f->medCdFilial->text(), QStringLiteral("0002"));
    }
    if (target == QLatin1String("sbtAjuda"))
        QCOMPARE(fx.dialogs().texts(est::DialogKind::Information).size(), 1);
    QVERIFY(fx.dialogs().texts(est::DialogKind::Error).isEmpty());
    // Leaving by Tab is a real exit: the filter opens.
    QVERIFY(fx.chooseBranch(f->medCdFilial->text()));
}

// The host's branch 0002: the filter opens as the screen shows, and the
// branch's parameters rule the entries (installments read-only, no
// supplier search).
void TestBrowse::hostFixedBranch() {
    BrowseFixture fx({true, QStringLiteral("0002")}, BrowseFixture::confirmAllDates());
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(!f->medCdFilial->isEnabled());
    QCOMPARE(f->edtNmFilial->text(), QStringLiteral("Filial Campinas"));
    QVERIFY(!f->cdsRomaEntrada.isEmpty());
    QCOMPARE(text(f->cdsRomaEntrada, "CDFILIAL"), QStringLiteral("0002"));
    verifyLoadedEntry(f);
    QVERIFY(fx.showEntry(QStringLiteral("0000000001")));
    verifyLoadedEntry(f);
    QVERIFY(f->sbtAlterar->isEnabled());
    QVERIFY(!f->dbgItens->readOnly());
    QVERIFY(f->dbgContaPagar->readOnly());
    QVERIFY(!f->btpFornecedor->isEnabled());
    QVERIFY(f->dbeInscForn->isEnabled());
    QVERIFY(f->btpCliente->isEnabled());
    QCOMPARE(f->dbeDoc->maxLength(), 7);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QVERIFY(fx.dialogs().texts(est::DialogKind::Error).isEmpty());
}

// A host-fixed branch that keeps no stock: told once, the screen stays on
// its list page with the filter and refresh commands off.
void TestBrowse::hostFixedBranchWithoutStock() {
    bool filterOpened = false;
    BrowseFixture fx({true, QStringLiteral("0003")}, [&](TfrmFiltroLancEnt *) { filterOpened = true; });
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(!filterOpened);
    QVERIFY(boFiFilNCtrlEstq);
    QCOMPARE(fx.dialogs().texts(est::DialogKind::Error),
             QStringList{QStringLiteral("Filial não controla estoque.")});
    QCOMPARE(f->pgcPadrao->activePage(), f->tshFolhaDados);
    for (QWidget *w : std::initializer_list<QWidget *>{f->sbtVerificar, f->sbtFiltro, f->tshFormulario,
                                                       f->tshFolhaDados, f->tshVencimento})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    for (est::MenuItem *m : {f->mnuVerificar, f->mnuFiltro, f->mnuFormulario, f->mnuFolhaDados, f->mnuVenc})
        QVERIFY2(!m->isEnabled(), qPrintable(m->objectName()));
    EST_VERIFY_DIALOGS(fx.dialogs());
}

// The operator's branch without stock control, validated while the branch
// panel is disabled (as it is while an entry is edited): still the
// operator's branch, so the refusal is the plain one and nothing is switched off.
void TestBrowse::operatorBranchWithoutStockWhilePanelDisabled() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(f->sbtFiltro->isEnabled());
    f->medCdFilial->setText(QStringLiteral("0003"));
    f->panFiltro->setEnabled(false);
    QVERIFY(!f->medCdFilial->isEnabled());
    QVERIFY_THROWS_EXCEPTION(est::Abort, f->Vd_Filial(true));
    QCOMPARE(fx.dialogs().texts(est::DialogKind::Error),
             QStringList{QStringLiteral("Filial não controla estoque.")});
    QVERIFY(!boFiFilNCtrlEstq);
    QVERIFY(f->sbtFiltro->isEnabled());
    QVERIFY(f->tshFolhaDados->isEnabled());
    f->panFiltro->setEnabled(true);
}

// The document number's length and mask follow the branch.
void TestBrowse::documentDigits_data() {
    QTest::addColumn<QString>("branch");
    QTest::addColumn<int>("digits");
    QTest::newRow("nine digits") << "0001" << 9;
    QTest::newRow("not set: seven") << "0002" << 7;
}

void TestBrowse::documentDigits() {
    QFETCH(QString, branch);
    QFETCH(int, digits);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(branch));
    QCOMPARE(f->dbeDoc->maxLength(), digits);
    QCOMPARE(f->cdsLanctoEst.fieldByName(QStringLiteral("NRNOTAFISC")).editMask(),
             QString(digits, QLatin1Char('9')) + QStringLiteral(";0; "));
}

// Cancelling the filter opened by leaving the branch panel puts the focus
// back: on the branch code, or on the list when the host fixes the branch.
void TestBrowse::cancellingTheFilter_data() {
    QTest::addColumn<bool>("moduFili");
    QTest::newRow("branch chosen by the operator") << false;
    QTest::newRow("branch fixed by the host") << true;
}

void TestBrowse::cancellingTheFilter() {
    QFETCH(bool, moduFili);
    int openings = 0;
    const auto cancel = [&](TfrmFiltroLancEnt *filtro) {
        ++openings;
        filtro->Close();
    };
    BrowseFixture fx({moduFili, QStringLiteral("0001")}, cancel);
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    if (!moduFili)
        fx.chooseBranch(QStringLiteral("0001"), cancel);
    QCOMPARE(openings, 1);
    QVERIFY(!filter::boConfirma);
    QVERIFY(!f->cdsRomaEntrada.active() || f->cdsRomaEntrada.isEmpty());
    QCOMPARE(QApplication::focusWidget(), moduFili ? static_cast<QWidget *>(f->dbgPadrao) : f->medCdFilial);
    // Back in the branch panel the filter command is off; over the list it is on.
    QCOMPARE(f->sbtFiltro->isEnabled(), moduFili);
    QVERIFY(!f->sbtIncluir->isEnabled());
    EST_VERIFY_DIALOGS(fx.dialogs());
}

// A filter that lists nothing: the pages and the entry commands stay off.
void TestBrowse::emptyList() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    // An entry was shown before: nothing of it stays.
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000002")));
    QVERIFY(!f->cdsContaPagar.isEmpty());
    QStringList calls;
    for (const char *m : {"GetLanctoEst", "GetItensEst", "GetContaPagar"})
        calls << QString::number(fx.requests(m));
    QVERIFY(!fx.chooseBranch(QStringLiteral("0001"), [](TfrmFiltroLancEnt *filtro) {
        filtro->depEntrIni->SetDate(est11000::test::day(2020, 1, 1));
        filtro->depEntrFim->SetDate(est11000::test::day(2020, 1, 31));
        filtro->sbtConfirma->Click();
    }));
    QVERIFY(f->cdsRomaEntrada.active());
    QVERIFY(f->cdsLanctoEst.isEmpty());
    QVERIFY(f->cdsItensEst.isEmpty());
    QVERIFY(f->cdsContaPagar.isEmpty());
    // No entry is asked for with an empty key.
    QStringList after;
    for (const char *m : {"GetLanctoEst", "GetItensEst", "GetContaPagar"})
        after << QString::number(fx.requests(m));
    QCOMPARE(after, calls);
    for (QWidget *w : std::initializer_list<QWidget *>{f->sbtAlterar, f->sbtExcluir, f->sbtProcurar,
                                                       f->sbtVerificar, f->tshFormulario, f->tshVencimento})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(f->sbtIncluir->isEnabled());
    EST_VERIFY_DIALOGS(fx.dialogs());
    QVERIFY(fx.dialogs().texts(est::DialogKind::Error).isEmpty());
}

// Coming back to the branch panel empties the list and switches the commands off.
void TestBrowse::enteringTheBranchPanel() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    fx.clickPage(f->tshFormulario);
    BrowseFixture::focus(f->dbgItens);
    BrowseFixture::focus(f->medCdFilial);
    QVERIFY(f->cdsRomaEntrada.isEmpty());
    QCOMPARE(f->pgcPadrao->activePage(), f->tshFolhaDados);
    QVERIFY(f->mnuFolhaDados->checkedMark());
    QVERIFY(!f->mnuFormulario->checkedMark());
    QVERIFY(f->tshFolhaDados->isEnabled());
    for (QWidget *w : std::initializer_list<QWidget *>{f->tshFormulario, f->tshVencimento, f->sbtFiltro,
                                                       f->sbtProcurar, f->sbtIncluir, f->sbtAlterar,
                                                       f->sbtVerificar, f->sbtVisualizaErros})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    for (est::MenuItem *m : {f->mnuFiltro, f->mnuProcurar, f->mnuIncluir, f->mnuAlterar, f->mnuVerificar,
                             f->mnuFormulario, f->mnuVenc})
        QVERIFY2(!m->isEnabled(), qPrintable(m->objectName()));
    // Typing a code switches the commands off and clears the name.
    QTest::keyClick(f->medCdFilial, Qt::Key_End);
    QTest::keyClick(f->medCdFilial, Qt::Key_Backspace);
    QVERIFY(f->edtNmFilial->text().isEmpty());
}

namespace {
// Chooses a page item from the "Operação" menu, with the mouse or by its
// underlined letter.
void choosePageItem(TfrmEntrEstoque *f, est::MenuItem *item, bool byKey) {
    QMenu *menu = f->mnuOperacao->subMenu();
    menu->popup(f->mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    if (byKey) {
        const QString caption = item->caption();
        const QChar letter = caption.at(caption.indexOf(QLatin1Char('&')) + 1).toUpper();
        QTest::keyClick(menu, Qt::Key(letter.unicode()));
    } else {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }
    QApplication::processEvents();
    QVERIFY(!menu->isVisible());
}
} // namespace

// A page menu item changes the page as its tab does: the entry is read
// again, and only the item of the page shown carries the check mark.
void TestBrowse::pageMenus_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("mouse") << false;
    QTest::newRow("keyboard") << true;
}

void TestBrowse::pageMenus() {
    QFETCH(bool, byKey);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    const struct {
        est::MenuItem *item;
        est::TabSheet *page;
    } steps[] = {{f->mnuFormulario, f->tshFormulario},
                 {f->mnuVenc, f->tshVencimento},
                 {f->mnuVenc, f->tshVencimento}, // shown already: read again
                 {f->mnuFolhaDados, f->tshFolhaDados}};
    for (const auto &step : steps) {
        const int loads = fx.requests("GetLanctoEst");
        choosePageItem(f, step.item, byKey);
        QCOMPARE(f->pgcPadrao->activePage(), step.page);
        QCOMPARE(fx.requests("GetLanctoEst"), loads + 1);
        for (est::MenuItem *m : {f->mnuFolhaDados, f->mnuFormulario, f->mnuVenc})
            QCOMPARE(m->checkedMark(), m == step.item);
    }
    QCOMPARE(QApplication::focusWidget(), f->dbgPadrao);
    verifyLoadedEntry(f);
    QVERIFY(fx.dialogs().texts(est::DialogKind::Error).isEmpty());
}

// The changing check refuses a menu item as it refuses a tab.
void TestBrowse::pageMenuRefused() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000002")));
    f->mnuVenc->Click();
    QCOMPARE(f->pgcPadrao->activePage(), f->tshVencimento);
    BrowseFixture::focus(f->dbgContaPagar);
    f->dbgContaPagar->setSelectedField(QStringLiteral("QTDIASVENPAG"));
    QTest::keyClick(f->dbgContaPagar, Qt::Key_F2);
    QVERIFY(f->dbgContaPagar->editor());
    f->dbgContaPagar->editor()->selectAll();
    QTest::keyClick(f->dbgContaPagar->editor(), Qt::Key_Delete);
    const int loads = fx.requests("GetLanctoEst");
    f->mnuFormulario->Click();
    QCOMPARE(fx.dialogs().texts(est::DialogKind::Error),
             QStringList{QStringLiteral("Nº de dias deve ser maior ou igual a zero.")});
    QCOMPARE(f->pgcPadrao->activePage(), f->tshVencimento);
    QVERIFY(f->mnuVenc->checkedMark());
    QVERIFY(!f->mnuFormulario->checkedMark());
    QCOMPARE(fx.requests("GetLanctoEst"), loads);
    f->cdsContaPagar.cancel();
    EST_VERIFY_DIALOGS(fx.dialogs());
}

// The installment status shows as the catalogue's word on the installment
// page, in a column wide enough for it, and as nothing elsewhere.
void TestBrowse::installmentStatus_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("settled and open") << "0000000002" << QStringList{"Baixado", "Em Aberto"};
    QTest::newRow("released") << "0000000003" << QStringList{"Liberado", "Liberado", "Liberado"};
}

void TestBrowse::installmentStatus() {
    QFETCH(QString, entry);
    QFETCH(QStringList, words);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(entry));
    est::ClientDataSet &ds = f->cdsContaPagar;
    const int status = ds.fieldByName(QStringLiteral("IDSTATPAG")).index();
    const auto shown = [&] {
        QStringList out;
        for (int row = 0; row < ds.recordCount(); ++row)
            out << ds.displayTextAt(row, status);
        return out;
    };
    QCOMPARE(shown(), QStringList(QVector<QString>(words.size())));
    fx.clickPage(f->tshVencimento);
    QCOMPARE(shown(), words);
    const int column = est::IndiceCol(*f->dbgContaPagar, QStringLiteral("IDSTATPAG"));
    for (const QString &w : words)
        QVERIFY(f->dbgContaPagar->columnWidth(column) >= f->dbgContaPagar->fontMetrics().horizontalAdvance(w) + 4);
}

// Leaving the installments page while an installment is typed: an empty days
// cell refuses, any number posts the installment and the page changes.
void TestBrowse::leavingInstallments_data() {
    QTest::addColumn<QString>("days");
    QTest::addColumn<bool>("refused");
    QTest::newRow("empty days") << "" << true;
    QTest::newRow("45 days") << "45" << false;
}

void TestBrowse::leavingInstallments() {
    QFETCH(QString, days);
    QFETCH(bool, refused);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000002")));
    fx.clickPage(f->tshVencimento);
    QCOMPARE(f->pgcPadrao->activePage(), f->tshVencimento);
    QCOMPARE(f->cdsContaPagar.recordCount(), 2);

    BrowseFixture::focus(f->dbgContaPagar);
    f->dbgContaPagar->setSelectedField(QStringLiteral("QTDIASVENPAG"));
    QTest::keyClick(f->dbgContaPagar, Qt::Key_F2);
    QVERIFY(f->dbgContaPagar->editor());
    f->dbgContaPagar->editor()->selectAll();
    QTest::keyClick(f->dbgContaPagar->editor(), Qt::Key_Delete);
    if (!days.isEmpty())
        QTest::keyClicks(f->dbgContaPagar->editor(), days);
    QCOMPARE(f->cdsContaPagar.state(), est::DataSetState::Edit);

    fx.clickPage(f->tshFormulario);
    if (refused) {
        QCOMPARE(fx.dialogs().texts(est::DialogKind::Error),
                 QStringList{QStringLiteral("Nº de dias deve ser maior ou igual a zero.")});
        QCOMPARE(f->pgcPadrao->activePage(), f->tshVencimento);
        QCOMPARE(f->cdsContaPagar.state(), est::DataSetState::Edit);
        f->cdsContaPagar.cancel();
    } else {
        QVERIFY(fx.dialogs().texts(est::DialogKind::Error).isEmpty());
        QCOMPARE(f->pgcPadrao->activePage(), f->tshFormulario);
        QCOMPARE(f->cdsContaPagar.state(), est::DataSetState::Browse);
    }
    EST_VERIFY_DIALOGS(fx.dialogs());
}

// The refresh on the list page asks for the list again with the filter's
// criteria, once, without retry; a failure leaves the list as it was.
void TestBrowse::refreshTheList() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    const int rows = f->cdsRomaEntrada.recordCount();
    const int lists = fx.requests("GetRomaEntradaPagina");
    f->cdsRomaEntrada.last();
    f->sbtVerificar->Click();
    QCOMPARE(fx.requests("GetRomaEntradaPagina"), lists + 1);
    QCOMPARE(f->cdsRomaEntrada.recordCount(), rows);
    QCOMPARE(f->cdsRomaEntrada.recNo(), 0);
    verifyLoadedEntry(f);
    QVERIFY(!filter::boGetData);
    QVERIFY(!boOpen);
    QVERIFY(!fx.dialogs().showAviActive());
    QCOMPARE(fx.dialogs().aviOver(), filter::frmFiltroLancEnt);
    QCOMPARE(fx.dialogs().aviKind(), int(est::aviFetch));

    // The request is dropped: one attempt, an error, the old rows kept.
    f->cdsRomaEntrada.last();
    fx.host().proxy().failNext(1);
    f->sbtVerificar->Click();
    QCOMPARE(fx.requests("GetRomaEntradaPagina"), lists + 2);
    QCOMPARE(fx.dialogs().texts(est::DialogKind::Error).size(), 1);
    QCOMPARE(f->cdsRomaEntrada.recordCount(), rows);
    QCOMPARE(f->cdsRomaEntrada.recNo(), rows - 1);
    QVERIFY(!filter::boGetData);
    QVERIFY(!boOpen);
    QVERIFY(!fx.dialogs().showAviActive());
}

// Away from the list, the refresh reads the current entry again under the
// retrying discipline, with the "Get_Data" animation over the screen.
void TestBrowse::refreshTheEntry() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    fx.clickPage(f->tshFormulario);
    const int lists = fx.requests("GetRomaEntradaPagina");
    const int headers = fx.requests("GetLanctoEst");
    fx.host().proxy().failNext(1); // reconnected silently
    f->sbtVerificar->Click();
    QCOMPARE(fx.requests("GetRomaEntradaPagina"), lists);
    QCOMPARE(fx.requests("GetLanctoEst"), headers + 2);
    QCOMPARE(fx.dialogs().aviCaption(), QStringLiteral("Recebendo lançamento de entrada do servidor..."));
    QCOMPARE(fx.dialogs().aviOver(), f);
    QVERIFY(!fx.dialogs().showAviActive());
    QVERIFY(!boOpen);
    verifyLoadedEntry(f);
    QVERIFY(fx.dialogs().texts(est::DialogKind::Error).isEmpty());
    EST_VERIFY_DIALOGS(fx.dialogs());
}

// The items' "OK" column, put back to show errors, goes at the next page
// change while nothing is edited and the errors can still be looked at.
void TestBrowse::stockColumnGoesWithoutErrors_data() {
    QTest::addColumn<bool>("errorsViewable");
    QTest::addColumn<int>("columns");
    QTest::newRow("errors viewable") << true << 6;
    QTest::newRow("no errors to view") << false << 7;
}

void TestBrowse::stockColumnGoesWithoutErrors() {
    QFETCH(bool, errorsViewable);
    QFETCH(int, columns);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    fx.clickPage(f->tshFormulario);
    QVERIFY(Coluna);
    f->dbgItens->columns().add(*Coluna);
    QCOMPARE(f->dbgItens->columns().count(), 7);
    f->sbtVisualizaErros->setEnabled(errorsViewable);
    fx.clickPage(f->tshVencimento);
    QCOMPARE(f->dbgItens->columns().count(), columns);
}

// The search command looks in the dataset of the grid that has the focus,
// reached with the mouse or the keyboard; the command is clicked, or chosen
// from the menu by its letter.
void TestBrowse::search_data() {
    QTest::addColumn<int>("grid"); // 0 list, 1 items, 2 installments
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("entry list, mouse") << 0 << false << "NRLANCESTQ" << "0000000003";
    QTest::newRow("entry list, keyboard") << 0 << true << "NRLANCESTQ" << "0000000003";
    QTest::newRow("items, mouse") << 1 << false << "CDARVPROD" << "01.01.02";
    QTest::newRow("items, keyboard") << 1 << true << "CDARVPROD" << "01.01.02";
    QTest::newRow("installments, mouse") << 2 << false << "QTDIASVENPAG" << "60";
    QTest::newRow("installments, keyboard") << 2 << true << "QTDIASVENPAG" << "60";
}

void TestBrowse::search() {
    QFETCH(int, grid);
    QFETCH(bool, byKey);
    QFETCH(QString, field);
    QFETCH(QString, value);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(grid == 2 ? QStringLiteral("0000000002") : QStringLiteral("0000000001")));
    est::DataGrid *target = grid == 0 ? f->dbgPadrao : grid == 1 ? f->dbgItens : f->dbgContaPagar;
    if (grid == 1)
        fx.clickPage(f->tshFormulario);
    else if (grid == 2)
        fx.clickPage(f->tshVencimento);
    if (byKey) {
        // Into the grid from the control before it in the tab order.
        QWidget *before = grid == 0 ? static_cast<QWidget *>(f->medCdFilial)
                          : grid == 1 ? static_cast<QWidget *>(f->dbeDescricao)
                                      : f->pgcPadrao->tabBar();
        if (grid == 0) {
            // Tab from the branch code reaches the list through the filter;
            // here the list already holds the entries.
            BrowseFixture::focus(target);
        } else {
            BrowseFixture::focus(before);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    } else {
        QTest::mouseClick(target->viewport(), Qt::LeftButton, {}, QPoint(40, 8));
    }
    QApplication::processEvents();
    const auto inTarget = [target] {
        QWidget *fw = QApplication::focusWidget();
        return fw && (fw == target || target->isAncestorOf(fw));
    };
    QVERIFY(inTarget());
    QCOMPARE(boFocusI, grid == 1);
    QCOMPARE(boFocusV, grid == 2);
    QVERIFY(f->sbtProcurar->isEnabled());

    est::ClientDataSet &ds = grid == 0 ? f->cdsRomaEntrada : grid == 1 ? f->cdsItensEst : f->cdsContaPagar;
    fx.host().picks().findWhere(field, value);
    if (byKey) {
        QMenu *menu = f->mnuManutencao->subMenu();
        menu->popup(f->mapToGlobal(QPoint(60, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::keyClick(menu, Qt::Key_P);
    } else {
        QTest::mouseClick(f->sbtProcurar, Qt::LeftButton);
    }
    QApplication::processEvents();
    QCOMPARE(fx.host().picks().shown().size(), 1);
    QCOMPARE(fx.host().picks().shown().last().title, ds.name());
    QCOMPARE(ds.fieldByName(field).displayText(), value);
    // Clicking the command kept the grid's focus; leaving the grid ends it.
    QVERIFY(inTarget());
    if (grid != 0) {
        BrowseFixture::focus(f->pgcPadrao->tabBar());
        QVERIFY(!boFocusI && !boFocusV);
        QVERIFY(!f->sbtProcurar->isEnabled());
    }
}

QTEST_MAIN(TestBrowse)
#include "tst_browse.moc"
