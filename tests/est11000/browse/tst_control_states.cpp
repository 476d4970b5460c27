// The two command sets and the routines that switch them, the header's
// state changes, the fields that follow the party, the tab stops and the
// navigator, on the real screen over the demo entries.
#include "browse_fixture.h"

#include "vcl/choice_controls.h"
#include "vcl/data_grid.h"
#include "vcl/db_date_edit.h"
#include "vcl/db_edit.h"
#include "vcl/db_lookup_combo.h"
#include "vcl/db_navigator.h"
#include "vcl/db_text.h"
#include "vcl/label.h"
#include "vcl/menus.h"
#include "vcl/panels.h"

#include <QRegularExpression>
#include <QtTest>

using namespace est11000;
using est11000::test::BrowseFixture;
using est11000::test::demoDay;

namespace {

// The command buttons in the order of the expected-state texts below.
QList<est::FlatButton *> commands(TfrmEntrEstoque *f) {
    return {f->sbtIncluir, f->sbtAlterar,  f->sbtExcluir,   f->sbtVerificar,
            f->sbtOrdenar, f->sbtCancelar, f->sbtConfirmar, f->sbtProcurar};
}
QList<est::MenuItem *> commandItems(TfrmEntrEstoque *f) {
    return {f->mnuIncluir, f->mnuAlterar,  f->mnuExcluir,   f->mnuVerificar,
            f->mnuOrdenar, f->mnuCancelar, f->mnuConfirmar, f->mnuProcurar};
}

// "1" enabled, "0" disabled, one character per command.
QString states(const QList<est::FlatButton *> &buttons) {
    QString s;
    for (const est::FlatButton *b : buttons)
        s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}
QString states(const QList<est::MenuItem *> &items) {
    QString s;
    for (const est::MenuItem *m : items)
        s += m->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

BrowseFixture::FilterAction everyEntry() {
    return [](TfrmFiltroLancEnt *filtro) {
        filtro->cbbDestRem->setItemIndex(3);
        BrowseFixture::confirmAllDates()(filtro);
    };
}

} // namespace

class TestControlStates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void commandSets_data();
    void commandSets();
    void editingTheHeader();
    void stockReferenceDate();
    void partyDependentFields();
    void tabStops();
    void disableForInsert_data();
    void disableForInsert();
    void navigator();
};

void TestControlStates::initTestCase() {
    est::test::AppServerProcess *server = est::test::AppServerProcess::shared();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
}

// Each routine applied to a listed entry; commands in the order: insert,
// alter, delete, refresh, sort, cancel, confirm, search.
void TestControlStates::commandSets_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("routines");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("menus"); // empty: the menu items follow the buttons
    const auto row = [](const char *name, const char *entry, const QStringList &routines,
                        const char *expected, const char *menus = "") {
        QTest::newRow(name) << QString::fromLatin1(entry) << routines << QString::fromLatin1(expected)
                            << QString::fromLatin1(menus);
    };
    row("browsing, entry that may change", "0000000001", {"Habilita"}, "11111001");
    row("browsing, outside the window", "0000000022", {"Habilita"}, "10011001");
    row("browsing, operation type 20", "0000000021", {"Habilita"}, "10011001");
    row("browsing, production order", "0000000026", {"Habilita"}, "10011001");
    row("editing", "0000000001", {"Desabilita"}, "00000111");
    row("editing, then browsing again", "0000000001", {"Desabilita", "Habilita"}, "11111001");
    row("switch from browsing", "0000000001", {"Habilita", "Habil"}, "00000110");
    row("switch from browsing, entry locked", "0000000024", {"Habilita", "Habil"}, "00000110");
    row("switch leaves the editing set", "0000000001", {"Desabilita", "Habil"}, "00000111");
    // The menu items are left to the caller.
    row("tagged buttons off", "0000000001", {"Habilita", "HabilitaPan"}, "00000001", "11111001");
}

void TestControlStates::commandSets() {
    QFETCH(QString, entry);
    QFETCH(QStringList, routines);
    QFETCH(QString, expected);
    QFETCH(QString, menus);
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001"), everyEntry()));
    QVERIFY(fx.showEntry(entry));
    for (const QString &r : routines) {
        if (r == QLatin1String("Habilita"))
            f->Habilita();
        else if (r == QLatin1String("Desabilita"))
            f->Desabilita();
        else if (r == QLatin1String("Habil"))
            f->Habil();
        else if (r == QLatin1String("HabilitaPan"))
            f->HabilitaPan(false);
    }
    QCOMPARE(states(commands(f)), expected);
    QCOMPARE(states(commandItems(f)), menus.isEmpty() ? expected : menus);
    // The editing set takes the list page out of reach (until a cancel or
    // a confirmation gives it back).
    const bool editing = routines.contains(QStringLiteral("Desabilita"));
    QCOMPARE(f->tshFolhaDados->isEnabled(), !editing);
    QCOMPARE(f->mnuFolhaDados->isEnabled(), !editing);
}

// While the header is edited the list page, the filter and the navigator are
// out of reach and the commands switch to the editing set; back to browsing
// they return.
void TestControlStates::editingTheHeader() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000001")));
    f->Habilita();
    QCOMPARE(f->dbtNome->dataField(), QStringLiteral("DTDESC"));

    f->cdsLanctoEst.edit();
    QCOMPARE(f->pgcPadrao->activePage(), f->tshFormulario);
    QVERIFY(!f->tshFolhaDados->tabVisible());
    QVERIFY(!f->tshFolhaDados->isEnabled());
    QVERIFY(!f->mnuFolhaDados->isEnabled());
    QVERIFY(f->mnuFormulario->isEnabled());
    QVERIFY(f->dbtNome->dataField().isEmpty());
    QVERIFY(!f->mnuFiltro->isEnabled());
    QVERIFY(!f->sbtFiltro->isEnabled());
    QVERIFY(!f->panNavigator->isEnabled());
    QVERIFY(!f->medCdFilial->isEnabled());
    QCOMPARE(states(commands(f)), QStringLiteral("00000110"));
    QVERIFY(!boEdit);
    // No entry is loaded while the header is edited.
    const int loads = fx.requests("GetLanctoEst");
    f->pgcPadraoChange();
    QCOMPARE(fx.requests("GetLanctoEst"), loads);

    f->cdsLanctoEst.cancel();
    QCOMPARE(f->dbtNome->dataField(), QStringLiteral("DTDESC"));
    QVERIFY(f->mnuFiltro->isEnabled());
    QVERIFY(f->sbtFiltro->isEnabled());
    QVERIFY(f->panNavigator->isEnabled());
    QVERIFY(f->medCdFilial->isEnabled());
    QVERIFY(!f->edtNmFilial->isEnabled()); // a display stays one
    // The switch acts on the browsing set only: the cancel command restores it.
    QCOMPARE(states(commands(f)), QStringLiteral("00000110"));
    f->Habilita();
    QCOMPARE(states(commands(f)), QStringLiteral("11111000"));
}

// The stock reference date is taken when the header starts a change with
// boDtEstoq set: the processing day for a new entry, the entry's date for an
// existing one; without the flag it stays.
void TestControlStates::stockReferenceDate() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000004"))); // dated @-5 10:09
    QVERIFY(boDtEstoq);                                  // set by the filter's confirmation
    f->cdsLanctoEst.edit();
    QCOMPARE(dtEvolEstoq, QDateTime(demoDay(-5).date(), QTime(10, 9)));
    QVERIFY(!boDtEstoq);
    f->cdsLanctoEst.cancel();

    est::hostState().dataProc.insert(QStringLiteral("0001"), QDateTime(demoDay(2).date(), QTime(14, 30)));
    boDtEstoq = true;
    f->cdsLanctoEst.append();
    QCOMPARE(dtEvolEstoq, demoDay(2));
    f->cdsLanctoEst.cancel();
    f->cdsLanctoEst.edit();
    QCOMPARE(dtEvolEstoq, demoDay(2));
    f->cdsLanctoEst.cancel();
}

// Without a party the document fields are off, and a change clears them.
void TestControlStates::partyDependentFields() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001"), everyEntry()));
    const QList<QWidget *> documentFields{f->dbeValorDoc, f->dbdEmissao,   f->dbeDoc,  f->dlcSerie,
                                          f->lblVrDoc,    f->lblDtEmissao, f->lblNDoc, f->lblSerie};
    const auto enabledCount = [&] {
        int n = 0;
        for (QWidget *w : documentFields)
            n += w->isEnabled();
        return n;
    };
    QVERIFY(fx.showEntry(QStringLiteral("0000000029"))); // no fiscal document
    fx.clickPage(f->tshFormulario);
    QVERIFY(f->Text_Forn().isEmpty());
    QCOMPARE(enabledCount(), 0);

    QVERIFY(fx.showEntry(QStringLiteral("0000000001")));
    QCOMPARE(f->Text_Forn().remove(QRegularExpression(QStringLiteral("[^0-9]"))),
             QStringLiteral("61304577000181"));
    QCOMPARE(enabledCount(), int(documentFields.size()));

    // A change without a party: no issue date, number or value.
    f->cdsLanctoEst.edit();
    f->dbdEmissao->clear();
    f->Enable_Componentes();
    QCOMPARE(f->dbdEmissao->date(), demoDay(0).date()); // put back from the header
    f->cdsLanctoEst.fieldByName(QStringLiteral("NRINSJURNF")).clear();
    f->Enable_Componentes();
    QCOMPARE(enabledCount(), 0);
    QVERIFY(f->cdsLanctoEst.fieldByName(QStringLiteral("DTEMISSAO")).isNull());
    QVERIFY(f->cdsLanctoEst.fieldByName(QStringLiteral("NRNOTAFISC")).isNull());
    QVERIFY(f->dbeValorDoc->text().isEmpty());
    f->cdsLanctoEst.cancel();
}

// The Tag-3 header fields lose and regain their tab stop together.
void TestControlStates::tabStops() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    const QList<est::Control *> tagged{f->dbdEmissao,  f->dbdEntrada,  f->dbeDescricao, f->dlcSerie,
                                       f->dbeDoc,      f->dbeValorDoc, f->dbeInscForn,  f->dbeNmRazForn,
                                       f->dbeInscClie, f->dbeNmRazClie};
    f->ControlTabStop(false);
    for (est::Control *c : tagged)
        QVERIFY2(!c->tabStop(), qPrintable(c->controlWidget()->objectName()));
    QVERIFY(f->dbeFiliEmit->tabStop());
    QVERIFY(f->medCdFilial->tabStop());
    f->ControlTabStop(true);
    for (est::Control *c : tagged)
        QVERIFY2(c->tabStop(), qPrintable(c->controlWidget()->objectName()));
}

// An emptied list: with the host's branch the commands and pages go off,
// with the operator's the focus goes back to the branch code.
void TestControlStates::disableForInsert_data() {
    QTest::addColumn<bool>("moduFili");
    QTest::newRow("branch fixed by the host") << true;
    QTest::newRow("branch chosen by the operator") << false;
}

void TestControlStates::disableForInsert() {
    QFETCH(bool, moduFili);
    BrowseFixture fx({moduFili, QStringLiteral("0001")},
                     moduFili ? BrowseFixture::confirmAllDates() : BrowseFixture::FilterAction());
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    if (!moduFili)
        QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(!f->cdsRomaEntrada.isEmpty());
    f->Habilita();
    BrowseFixture::focus(f->dbgPadrao);
    f->DisableForInsert();
    QApplication::processEvents();
    if (moduFili) {
        QVERIFY(!f->pgcPadrao->isEnabled());
        QVERIFY(!f->mnuFormulario->isEnabled());
        QVERIFY(!f->mnuFolhaDados->isEnabled());
        for (est::FlatButton *b : {f->sbtAlterar, f->sbtExcluir, f->sbtProcurar, f->sbtVerificar})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        for (est::MenuItem *m : {f->mnuAlterar, f->mnuExcluir, f->mnuProcurar, f->mnuVerificar})
            QVERIFY2(!m->isEnabled(), qPrintable(m->objectName()));
        QVERIFY(f->sbtIncluir->isEnabled());
    } else {
        // Back in the branch panel, which empties the list as it is entered.
        QCOMPARE(QApplication::focusWidget(), f->medCdFilial);
        QVERIFY(f->pgcPadrao->isEnabled());
        QVERIFY(f->cdsRomaEntrada.isEmpty());
    }
}

// A navigator button moves the list and the entry follows.
void TestControlStates::navigator() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    f->dbnPadrao->BtnClick(est::NavigateBtn::Last);
    QCOMPARE(f->cdsRomaEntrada.recNo(), f->cdsRomaEntrada.recordCount() - 1);
    QCOMPARE(f->cdsLanctoEst.fieldByName(QStringLiteral("NRLANCESTQ")).asString(),
             f->cdsRomaEntrada.fieldByName(QStringLiteral("NRLANCESTQ")).asString());
    QCOMPARE(f->dbtNome->text(), f->cdsRomaEntrada.fieldByName(QStringLiteral("DTDESC")).asString());
}

QTEST_MAIN(TestControlStates)
#include "tst_control_states.moc"
