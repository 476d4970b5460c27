// The operator's guide, step by step on the real screens over the demo data
// and a real application server: filter and list, a new entry's header, its
// items and installments, its confirmation, the error viewer after a refusal,
// an NF-e imported (with the mapping of an unknown item) and the print
// dialog. Each step checks it went through; with EST_GUIDE_DIR set, each
// saves its picture there (docs/img, by scripts/guide-shots.sh).
#include "confirm/confirm_fixture.h"

#include "nfe/mapping_dialog.h"
#include "vcl/data_grid.h"
#include "vcl/db_edit.h"
#include "vcl/menus.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace est11000;
using namespace est11000::test;
using est::DialogKind;

namespace {

void shot(QWidget *w, const char *name) {
    const QString dir = qEnvironmentVariable("EST_GUIDE_DIR");
    QApplication::processEvents();
    if (dir.isEmpty())
        return;
    // A top-level dialog is taken from the screen, so its title bar shows
    // as the operator sees it; widgets inside the main window draw their own.
    QPixmap picture;
    if (w->windowType() == Qt::Dialog && w->screen() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        QTest::qWait(200); // the window manager's frame is drawn after the map
        const QRect frame = w->frameGeometry();
        picture = w->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    } else {
        picture = w->grab();
    }
    QVERIFY(picture.save(dir + u'/' + QLatin1String(name) + QStringLiteral(".png")));
}

// Runs `open`; when a modal window of that name shows, `act` is done on it
// and it is closed if still open.
void whileModal(const char *name, const std::function<void(QWidget *)> &act, const std::function<void()> &open) {
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String(name))
            return;
        timer.stop();
        QApplication::processEvents();
        act(modal);
        if (modal->isVisible())
            modal->close();
    });
    timer.start();
    open();
}

void typeInto(QWidget *w, const QString &text) {
    BrowseFixture::focus(w);
    QTest::keyClicks(w, text);
}

} // namespace

class GuideShots : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void browseInsertConfirm();
    void errors();
    void importNfe();
    void print();

private:
    // The screen's window at the guide's size.
    static void sized(BrowseFixture &fx) {
        fx.host().mainWindow().resize(1024, 700);
        QApplication::processEvents();
        // The screen fills the main window's work area.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(fx.screen()->parentWidget()); sub && sub->parentWidget())
            sub->setGeometry(QRect(QPoint(0, 0), sub->parentWidget()->size()));
        QApplication::processEvents();
    }
};

void GuideShots::initTestCase() {
    est::test::AppServerProcess *server = est::test::AppServerProcess::shared();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
}

void GuideShots::browseInsertConfirm() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    sized(fx);
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001"), [](TfrmFiltroLancEnt *filtro) {
        filtro->depEntrIni->SetDate(day(2026, 11, 1));
        filtro->depEntrFim->SetDate(day(2026, 12, 31));
        shot(filtro, "01-filtro");
        filtro->sbtConfirma->Click();
    }));
    shot(f->window(), "02-romaneio");

    // The header typed field by field, as the operator types it; the items go
    // to the filter's warehouse and location.
    filter::frmFiltroLancEnt->medCdAlmoxarife->setText(QStringLiteral("000001"));
    filter::frmFiltroLancEnt->medCdLocaliza->setText(QStringLiteral("000101"));
    click(f->sbtIncluir);
    typeInto(f->dbeInscForn, QStringLiteral("61304577000181"));
    tabOut();
    QCOMPARE(f->cdsLanctoEst.fieldByName(QStringLiteral("CDFORNECED")).asString(), QStringLiteral("F00002"));
    typeInto(f->dbeValorDoc, QStringLiteral("102,00"));
    tabOut();
    typeInto(f->dbeDoc, QStringLiteral("880001"));
    tabOut();
    typeInto(f->dbeDescricao, QStringLiteral("Compra de leite"));
    shot(f->window(), "03-lancamento");

    // One item typed in the grid: code, quantity, unit value; the lot is picked.
    fx.host().picks().pickWhere(QStringLiteral("NRLOTEESTQ"), QStringLiteral("L261101"));
    BrowseFixture::focus(f->dbgItens);
    const auto keys = [](const QString &text) {
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QApplication::processEvents();
    };
    const auto key = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QApplication::processEvents();
    };
    const auto column = [&](const char *field) {
        for (int i = 0; i < 8; ++i) {
            const est::Field *selected = f->dbgItens->selectedField();
            if (selected && selected->fieldName() == QLatin1String(field))
                return;
            key(Qt::Key_Tab);
        }
    };
    keys(QStringLiteral("010201"));
    key(Qt::Key_Tab);
    column("QTTOTLANCTO");
    keys(QStringLiteral("20"));
    column("VRUNILANCTO");
    keys(QStringLiteral("5,1"));
    key(Qt::Key_Tab);
    f->cdsItensEst.post();
    QApplication::processEvents();
    QVERIFY2(fx.dialogs().texts(DialogKind::Error).isEmpty(), qPrintable(fx.dialogs().texts().join('\n')));
    QCOMPARE(f->cdsItensEst.recordCount(), 1);
    f->cdsItensEst.first();
    shot(f->window(), "04-itens");
    // The installment page: the supplier's payment form proposes the schedule.
    // By its menu item (a new entry's tab stays disabled until then), then a click on the grid.
    f->mnuVenc->Click();
    QTest::mouseClick(f->dbgContaPagar->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QApplication::processEvents();
    QVERIFY2(!f->cdsContaPagar.isEmpty(), qPrintable(fx.dialogs().texts().join('\n')));
    shot(f->window(), "05-vencimentos");
    f->mnuFormulario->Click();
    QApplication::processEvents();
    BrowseFixture::focus(f->dbeDescricao);

    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtConfirmar);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QVERIFY2(fx.dialogs().texts(DialogKind::Error).isEmpty(), qPrintable(fx.dialogs().texts().join('\n')));
    QVERIFY(f->cdsLanctoEst.fieldByName(QStringLiteral("NRLANCESTQ")).asString() != QLatin1String("NOVOCODIGO"));
    f->pgcPadrao->setActivePage(f->tshFormulario);
    shot(f->window(), "06-confirmado");
    // The list shows the entry under the number the server gave it.
    fx.clickPage(f->tshFolhaDados);
    QCOMPARE(f->cdsRomaEntrada.fieldByName(QStringLiteral("NRLANCESTQ")).asString(),
             f->cdsLanctoEst.fieldByName(QStringLiteral("NRLANCESTQ")).asString());
    shot(f->window(), "06-confirmado-romaneio");
}

// Entry 0035 holds a service and items without warehouse: refused, the
// errors are listed by the viewer.
void GuideShots::errors() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    sized(fx);
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000035")));
    fx.dialogs().answerYes();
    click(f->sbtAlterar);
    f->cdsContaPagar.first();
    while (f->cdsContaPagar.active() && !f->cdsContaPagar.isEmpty())
        f->cdsContaPagar.deleteRecord();
    BrowseFixture::focus(f->dbeDescricao);
    fx.dialogs().clear();
    fx.dialogs().answerYes();
    click(f->sbtConfirmar);
    QVERIFY(f->sbtVisualizaErros->isEnabled());
    shot(f->window(), "07-recusado");
    QVERIFY(f->cdsItensEst.locate(QStringLiteral("CDPRODUTO"), QStringLiteral("1021")));
    bool shown = false;
    whileModal("frmVisualizaErros", [&](QWidget *viewer) {
        shown = true;
        shot(viewer, "08-erros");
    }, [&] { f->mnuErrosItem->trigger(); });
    QVERIFY(shown);
}

// The invoice of supplier F00001 with one code it has not used before.
void GuideShots::importNfe() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    QVERIFY(execSql(QStringLiteral("DELETE FROM PRODFORNEC WHERE CDFORNECED = 'F00001' AND CDPRODFORN = 'DPA-0630'")));
    sized(fx);
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    filter::frmFiltroLancEnt->medCdAlmoxarife->setText(QStringLiteral("000001"));
    filter::frmFiltroLancEnt->medCdLocaliza->setText(QStringLiteral("000101"));
    click(f->sbtIncluir);
    fx.host().picks().pickWhere(QStringLiteral("NRLOTEESTQ"), QStringLiteral("L261105"));
    fx.dialogs().answerFile(QStringLiteral(EST_NFE_SAMPLES "/nfe-f00001-000012345.xml"));
    fx.dialogs().answerAlert(0); // the beans' price over the tolerance: confirmed
    bool mapped = false;
    whileModal("frmNfeMapeamento", [&](QWidget *w) {
        auto *d = static_cast<TfrmNfeMapeamento *>(w);
        typeInto(d->rows().at(0).product, QStringLiteral("010103"));
        shot(d, "09-nfe-mapeamento");
        mapped = true;
        QTest::mouseClick(d->sbtConfirma, Qt::LeftButton);
    }, [&] { click(f->sbtImportarNfe); });
    QVERIFY(mapped);
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    QCOMPARE(f->cdsItensEst.recordCount(), 3);
    f->cdsItensEst.first();
    shot(f->window(), "10-nfe-importada");
}

void GuideShots::print() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    sized(fx);
    est::hostState().packageDirs = {QStringLiteral(EST12000_PACKAGE_DIR)};
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000002")));
    bool shown = false;
    whileModal("frmImprLancEnt", [&](QWidget *d) {
        shown = true;
        d->resize(1024, 700);
        shot(d, "11-impressao");
    }, [&] { QTest::mouseClick(f->sbtImprimir, Qt::LeftButton); });
    QVERIFY(shown);
}

QTEST_MAIN(GuideShots)
#include "guide_shots.moc"
