// The maintenance screen inside a host, against a real application server:
// one screen for any number of IniProc calls, the display-size rule, the
// branch panel as the host fixes it or not, one parameter load per branch,
// closing, and a failed creation.
#include "entry/frm_entr_estoque.h"
#include "shell/module_entry.h"
#include "shell/module_state.h"
#include "shell/screen_host.h"

#include "data/errors.h"
#include "net/net_connection.h"
#include "suite/host_state.h"
#include "suite/picture.h"
#include "suite/search_button.h"
#include "vcl/data_grid.h"
#include "vcl/data_grid_column.h"
#include "vcl/db_edit.h"
#include "vcl/panels.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/focus_manager.h"
#include "vcl/label.h"
#include "vcl/menus.h"
#include "vcl/page_control.h"

#include <QDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTcpServer>
#include <QtTest>

using est::test::ScreenHost;
using namespace est11000;

namespace {

int paramLoads(ScreenHost &host) { return int(host.proxy().methods().count(QStringLiteral("GetParamEstoque"))); }

} // namespace

class TestScreenLifecycle : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void twoCallsMakeOneScreen();
    void displaySizeRule();
    void branchPanel_data();
    void branchPanel();
    void openingFocusesTheBranchCode_data();
    void openingFocusesTheBranchCode();
    void oneParameterLoadPerBranch();
    void closeEndsTheScreen();
    void failedCreationLeavesNoScreen();
    void composition();
    void errorViewerListsTheRows();
};

void TestScreenLifecycle::initTestCase() {
    est::test::AppServerProcess *server = est::test::AppServerProcess::shared();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
}

void TestScreenLifecycle::twoCallsMakeOneScreen() {
    ScreenHost host;
    QVERIFY2(host.isReady(), qPrintable(host.errorString()));
    IniProc();
    QPointer<TfrmEntrEstoque> first = frmEntrEstoque;
    QVERIFY(first);
    QVERIFY(boStCriado);
    IniProc();
    QCOMPARE(frmEntrEstoque, first.data());
    QCOMPARE(host.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(host.mdiArea()->activeSubWindow(), first->subWindow());
    QCOMPARE(paramLoads(host), 1); // the second call did not show the screen anew
    EST_VERIFY_DIALOGS(host.dialogs());
}

// Run twice by CTest: on the offscreen default display and on one of 640 x 480.
void TestScreenLifecycle::displaySizeRule() {
    ScreenHost host;
    QVERIFY2(host.isReady(), qPrintable(host.errorString()));
    const bool small = QGuiApplication::primaryScreen()->size() == QSize(640, 480);
    qInfo("display %dx%d", QGuiApplication::primaryScreen()->size().width(),
          QGuiApplication::primaryScreen()->size().height());
    IniProc();
    TfrmEntrEstoque *f = frmEntrEstoque;
    QVERIFY(f && f->subWindow());
    QCOMPARE(f->subWindow()->y(), 3);
    QCOMPARE(f->subWindow()->width(), 800); // as designed
    QCOMPARE(bool(f->borderIcons() & est::TfrmPadrao::biMaximize), small);
    if (small) {
        QVERIFY(f->subWindow()->height() != host.mainWindow().height() - 105);
        QVERIFY(f->subWindow()->windowFlags() & Qt::WindowMaximizeButtonHint);
    } else {
        QCOMPARE(f->subWindow()->height(), host.mainWindow().height() - 105);
        QVERIFY(!(f->subWindow()->windowFlags() & Qt::WindowMaximizeButtonHint));
    }
}

void TestScreenLifecycle::branchPanel_data() {
    QTest::addColumn<bool>("moduFili");
    QTest::addColumn<QString>("filiProc");
    QTest::newRow("branch chosen by the operator") << false << "0002";
    QTest::newRow("branch fixed by the host") << true << "0001";
}

void TestScreenLifecycle::branchPanel() {
    QFETCH(bool, moduFili);
    QFETCH(QString, filiProc);
    ScreenHost host({moduFili, filiProc});
    QVERIFY2(host.isReady(), qPrintable(host.errorString()));
    ScreenHost::rejectModals([] { IniProc(); });
    TfrmEntrEstoque *f = frmEntrEstoque;
    QVERIFY(f);
    QCOMPARE(f->medCdFilial->text(), filiProc);
    QCOMPARE(f->medCdFilial->isEnabled(), !moduFili);
    QCOMPARE(f->lblFilial->isEnabled(), !moduFili);
    QCOMPARE(f->btpFilial->isEnabled(), !moduFili);
    QVERIFY(est::hasMsgEventForm());
    if (moduFili) {
        // Validated by the branch validation, which loads the parameters itself.
        QVERIFY(f->edtNmFilial->text().isEmpty() || f->edtNmFilial->text() == QStringLiteral("Matriz São Paulo"));
    } else {
        QCOMPARE(f->edtNmFilial->text(), QStringLiteral("Filial Campinas"));
        QCOMPARE(paramLoads(host), 1);
        QCOMPARE(f->cdsParamEstoque.fieldByName(QStringLiteral("CDFILIAL")).asString(), filiProc);
        QCOMPARE(host.dialogs().aviCaption(), QStringLiteral("Recebendo parametrização da filial..."));
        QCOMPARE(host.dialogs().aviOver(), &host.mainWindow());
    }
}

// The screen opens, and opens again after a close, with the focus in the
// branch code and the branch panel's enter handling done: nothing listed, the
// pages and the commands that need a list off, and no entry asked for.
void TestScreenLifecycle::openingFocusesTheBranchCode_data() {
    QTest::addColumn<bool>("reopen");
    QTest::newRow("first opening") << false;
    QTest::newRow("after a close") << true;
}

void TestScreenLifecycle::openingFocusesTheBranchCode() {
    QFETCH(bool, reopen);
    ScreenHost host;
    QVERIFY2(host.isReady(), qPrintable(host.errorString()));
    IniProc();
    if (reopen) {
        host.closeScreen();
        IniProc();
    }
    TfrmEntrEstoque *f = frmEntrEstoque;
    QVERIFY(f);
    QApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), f->medCdFilial);
    QCOMPARE(est::FocusManager::instance()->activeControl(f->medCdFilial), f->medCdFilial);
    QCOMPARE(f->pgcPadrao->activePage(), f->tshFolhaDados);
    for (QWidget *w : std::initializer_list<QWidget *>{f->tshFormulario, f->tshVencimento, f->sbtProcurar,
                                                       f->sbtVerificar, f->sbtFiltro, f->sbtIncluir})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    for (est::MenuItem *m : {f->mnuFormulario, f->mnuVenc, f->mnuProcurar, f->mnuVerificar, f->mnuFiltro})
        QVERIFY2(!m->isEnabled(), qPrintable(m->objectName()));
    for (const char *method : {"GetLanctoEst", "GetItensEst", "GetContaPagar", "GetRomaEntrada", "GetRomaEntradaPagina"})
        QVERIFY2(!host.proxy().methods().contains(QLatin1String(method)), method);
    EST_VERIFY_DIALOGS(host.dialogs());
}

void TestScreenLifecycle::oneParameterLoadPerBranch() {
    ScreenHost host;
    QVERIFY2(host.isReady(), qPrintable(host.errorString()));
    IniProc();
    TfrmEntrEstoque *f = frmEntrEstoque;
    QCOMPARE(paramLoads(host), 1); // the host's branch, when shown
    const struct {
        const char *branch;
        int loads;
    } steps[] = {{"0001", 1}, {"0001", 1}, {"0002", 2}, {"0002", 2}, {"0001", 3}};
    for (const auto &s : steps) {
        f->GetParamEstoque(QString::fromLatin1(s.branch), QStringLiteral("E"), QStringLiteral("10"));
        QCOMPARE(paramLoads(host), s.loads);
        QCOMPARE(f->cdsParamEstoque.fieldByName(QStringLiteral("CDFILIAL")).asString(), QString::fromLatin1(s.branch));
    }
    EST_VERIFY_DIALOGS(host.dialogs());
}

void TestScreenLifecycle::closeEndsTheScreen() {
    ScreenHost host;
    QVERIFY2(host.isReady(), qPrintable(host.errorString()));
    IniProc();
    QPointer<TfrmEntrEstoque> first = frmEntrEstoque;
    first->medCdFilial->setFocus(); // the branch panel's exit check must not run on closing
    first->Close();
    // Closed, not yet deleted: both connections are down and the hook is gone.
    QVERIFY(first);
    QVERIFY(!first->netEstoque.connected());
    QVERIFY(!first->netEntrEstoque.connected());
    QVERIFY(boClose);
    QVERIFY(!boStCriado);
    QVERIFY(!est::hasMsgEventForm());
    host.closeScreen();
    QVERIFY(!first);
    // No exit check ran on the way out (it would call a closed connection).
    QVERIFY2(host.dialogs().texts(est::DialogKind::Error).isEmpty(),
             qPrintable(host.dialogs().texts(est::DialogKind::Error).join(QLatin1Char('\n'))));
    QVERIFY(!frmEntrEstoque);

    // The next IniProc creates a new screen: creation sets its own state
    // again and leaves the rest of the module's state as it was.
    stDestReme = QStringLiteral("X");
    boAlteracao = false;
    boVerifLiber = false;
    IniProc();
    QVERIFY(frmEntrEstoque);
    QVERIFY(boStCriado);
    QVERIFY(!boClose);
    QCOMPARE(stDestReme, QStringLiteral("J"));
    QVERIFY(boAlteracao);
    QVERIFY(!boVerifLiber);
    QVERIFY(frmEntrEstoque->netEstoque.connected());
    QVERIFY(frmEntrEstoque->netEntrEstoque.connected());
    QCOMPARE(host.mdiArea()->subWindowList().size(), 1);
}

// The connections open at creation; when the server cannot be reached the
// failure goes to the caller and no screen is left behind.
void TestScreenLifecycle::failedCreationLeavesNoScreen() {
    ScreenHost host;
    QVERIFY2(host.isReady(), qPrintable(host.errorString()));
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    est::hostState().webPort = closed.serverPort();
    closed.close();
    QVERIFY_THROWS_EXCEPTION(est::TransportError, IniProc());
    QVERIFY(!frmEntrEstoque);
    QVERIFY(!boStCriado);
    QVERIFY(host.mdiArea()->subWindowList().isEmpty());
    QVERIFY(!host.dialogs().showAviActive());
}

// The parts of the composition that the other handlers rely on by name.
void TestScreenLifecycle::composition() {
    ScreenHost host;
    QVERIFY2(host.isReady(), qPrintable(host.errorString()));
    IniProc();
    TfrmEntrEstoque *f = frmEntrEstoque;
    QCOMPARE(f->caption(), QStringLiteral("Lançamentos de Entrada "));
    QCOMPARE(f->lblCodTela->caption(), QStringLiteral("EST11000"));
    QCOMPARE(f->helpContext(), 11211000);
    QCOMPARE(f->pgcPadrao->pageCount(), 3);
    QCOMPARE(f->pgcPadrao->page(2), f->tshVencimento);
    QCOMPARE(f->tshFolhaDados->caption(), QStringLiteral("Romaneio"));
    QCOMPARE(f->tshFormulario->caption(), QStringLiteral("Lançamento"));
    QCOMPARE(f->pgcPadrao->activePage(), f->tshFolhaDados);
    // Tag 1: switched together; Tag 10: the branch panel and the search button.
    for (est::FlatButton *b : {f->sbtConfirmar, f->sbtCancelar, f->sbtIncluir, f->sbtAlterar, f->sbtExcluir,
                               f->sbtVerificar, f->sbtOrdenar})
        QCOMPARE(b->Tag, 1);
    QCOMPARE(f->sbtProcurar->Tag, 10);
    for (est::Control *c : std::initializer_list<est::Control *>{f->panFiltro, f->lblFilial, f->medCdFilial,
                                                                 f->btpFilial, f->edtNmFilial})
        QCOMPARE(c->Tag, 10);
    // Disabled at creation.
    for (est::FlatButton *b : {f->sbtIncluir, f->sbtAlterar, f->sbtExcluir, f->sbtOrdenar, f->sbtCancelar,
                               f->sbtConfirmar, f->sbtVisualizaErros})
        QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
    QVERIFY(!f->mnuVisualizaErros->isEnabled());
    QCOMPARE(f->mnuFiltro->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    QCOMPARE(f->mnuVisualizaErros->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    // The "OK" column is kept aside; the grid shows six.
    QCOMPARE(f->dbgItens->columns().count(), 6);
    QVERIFY(Coluna);
    QCOMPARE(Coluna->fieldName(), QStringLiteral("EstoqueOk"));
    QCOMPARE(Coluna->titleCaption(), QStringLiteral("OK"));
    // Before the parameters apply the supplier search stays on; the
    // installment page waits, as the form page does, for a list.
    QVERIFY(!f->tshVencimento->isEnabled());
    QVERIFY(!f->mnuVenc->isEnabled());
    QCOMPARE(f->btpFornecedor->associate(), f->dbeInscForn);
    QCOMPARE(stDestReme, QStringLiteral("J"));
    QVERIFY(boAlteracao);
    QVERIFY(f->cdsErrosLanc.active());
    QVERIFY(dbpProduto);
    QCOMPARE(dbpProduto->GetTtNiveis(), 3);
    QCOMPARE(f->cdsItensEst.fieldByName(QStringLiteral("CDARVPROD")).editMask(), est::DBPict(0));
    QCOMPARE(f->dtsPadrao.dataSet(), &f->cdsLanctoEst);
    QCOMPARE(f->msgPadrao.Msg(QStringLiteral("param_filial")), QStringLiteral("Recebendo parametrização da filial..."));
}

// The viewer opens modally over the screen's error rows and lists the texts
// of the item's errors: one by its product code, one by its stock product.
void TestScreenLifecycle::errorViewerListsTheRows() {
    ScreenHost host;
    QVERIFY2(host.isReady(), qPrintable(host.errorString()));
    IniProc();
    TfrmEntrEstoque *f = frmEntrEstoque;
    est::Packet rows;
    rows.fields = {{QStringLiteral("CDERRO"), est::FieldKind::String, 20},
                   {QStringLiteral("CDOBJETO"), est::FieldKind::String, 200},
                   {QStringLiteral("CDOBJETO2"), est::FieldKind::String, 200}};
    rows.rows = {{QStringLiteral("EST11000_2"), QStringLiteral("010101"), QStringLiteral("1011")},
                 {QStringLiteral("LIB00200_3"), QStringLiteral("0001"), QStringLiteral("010101")}};
    f->cdsErrosLanc.setData(rows);

    QStringList shown;
    bool created = false;
    QTimer::singleShot(0, [&] {
        auto *viewer = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(viewer);
        created = boIdCriado && frmVisualizaErros;
        if (auto *list = viewer->findChild<QListWidget *>(QStringLiteral("lsbErros")))
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
        viewer->reject();
    });
    CriaVisualizaErros(QStringLiteral("I"), QStringLiteral("1011"), QStringLiteral("1011"));
    QVERIFY(created);
    QCOMPARE(shown, (QStringList{"O produto encontra-se inativo para a filial.",
                                 "A confirmação da operação fará com que a posição de estoque deste produto se "
                                 "torne irregular."}));
    QCOMPARE(stTipoErro, QStringLiteral("I"));
    QCOMPARE(stCdProduto, QStringLiteral("1011"));
    QVERIFY(!boIdCriado);
    QVERIFY(!frmVisualizaErros);
}

QTEST_MAIN(TestScreenLifecycle)
#include "tst_screen_lifecycle.moc"
