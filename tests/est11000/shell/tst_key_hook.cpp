// The screen's keyboard behaviour through the host's message hook, on the
// real widgets of a screen showing a demo entry: Enter and the arrows move
// the focus, Page Up/Down move one record in the grids and jump out of a
// group elsewhere, "." types "," on floating-point fields, and nothing is
// translated while another window is active.
#include "entry/frm_entr_estoque.h"
#include "server/remote_methods.h"
#include "shell/module_entry.h"
#include "shell/module_state.h"
#include "shell/screen_host.h"

#include "net/check_result.h"
#include "vcl/data_grid.h"
#include "vcl/data_grid_editor.h"
#include "vcl/db_date_edit.h"
#include "vcl/db_edit.h"
#include "vcl/focus_manager.h"
#include "vcl/page_control.h"
#include "vcl/panels.h"

#include <QLineEdit>
#include <QtTest>

using est::test::ScreenHost;
using namespace est11000;

namespace {

const QString kBranch = QStringLiteral("0001");
const QString kEntry = QStringLiteral("0000000001"); // four items

QWidget *focusWidget() { return QApplication::focusWidget(); }

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget *w = focusWidget();
    QVERIFY(w);
    QTest::keyClick(w, Qt::Key(key), modifiers);
}

// Types each character into whatever has the focus then (a grid opens its
// editor on the first one).
void type(const QString &text) {
    for (QChar c : text)
        QTest::keyClick(focusWidget(), c.toLatin1());
}

} // namespace

class TestKeyHook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void focusKeys_data();
    void focusKeys();
    void pageKeysInGrids_data();
    void pageKeysInGrids();
    void pageDownLeavesTheGroup();
    void decimalKey_data();
    void decimalKey();
    void otherWindowKeepsItsKeys();

private:
    TfrmEntrEstoque *showEntry();

    std::unique_ptr<ScreenHost> m_host;
};

void TestKeyHook::initTestCase() {
    auto *server = est::test::AppServerProcess::shared();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
}

// The host fixes the branch, so the branch panel is disabled and moving the
// focus about the form never leaves it (which would open the filter screen).
void TestKeyHook::init() {
    m_host = std::make_unique<ScreenHost>(ScreenHost::Options{true, kBranch});
    QVERIFY2(m_host->isReady(), qPrintable(m_host->errorString()));
}

void TestKeyHook::cleanup() { m_host.reset(); }

// The screen on its form page with the branch's entries listed and a demo
// entry's header and items loaded.
TfrmEntrEstoque *TestKeyHook::showEntry() {
    ScreenHost::rejectModals([] { IniProc(); });
    TfrmEntrEstoque *f = frmEntrEstoque;
    if (!f)
        return nullptr;
    rdmEntrEstoque::RomaEntradaRequest all;
    all.cdFilial = kBranch;
    all.idOrigDest = all.todasFiliais = all.todasInscricoes = all.todasSeries = QStringLiteral("T");
    all.cdAlmoxarife = all.cdLocalEstoq = all.todosDocumentos = all.todosProdutos = QStringLiteral("T");
    all.semEmissao = QStringLiteral("S");
    all.dtEntradaIni = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    all.dtEntradaFim = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
    f->cdsRomaEntrada.setData(est::CheckResultServ(rdmEntrEstoque::GetRomaEntrada(f->netEntrEstoque, all), true, 0));
    f->cdsRomaEntrada.locate(QStringLiteral("NRLANCESTQ"), kEntry);
    f->cdsLanctoEst.setData(est::CheckResultServ(rdmEntrEstoque::GetLanctoEst(f->netEntrEstoque, kBranch, kEntry), true, 0));
    f->cdsItensEst.setData(est::CheckResultServ(rdmEntrEstoque::GetItensEst(f->netEntrEstoque, kBranch, kEntry), true, 0));
    // As after a confirmed filter: the pages can be reached; the form page shown.
    f->pgcPadrao->setEnabled(true);
    f->tshFormulario->setEnabled(true);
    f->pgcPadrao->setActivePage(f->tshFormulario);
    // The filter screen that the first activation opened is gone; the host is active again.
    m_host->mainWindow().activateWindow();
    if (!QTest::qWaitForWindowActive(&m_host->mainWindow()))
        return nullptr;
    return f;
}

void TestKeyHook::focusKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("move"); // +1 next tab stop, -1 previous, 0 stays
    QTest::newRow("Enter moves on as Tab") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1;
    QTest::newRow("keypad Enter moves on") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1;
    QTest::newRow("Ctrl+Enter stays") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("Down moves on") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << 1;
    QTest::newRow("Up moves back") << int(Qt::Key_Up) << Qt::KeyboardModifiers() << -1;
}

void TestKeyHook::focusKeys() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, move);
    TfrmEntrEstoque *f = showEntry();
    QVERIFY(f);
    f->dbdEmissao->setFocus();
    QCOMPARE(focusWidget(), f->dbdEmissao);
    QWidget *expected = move > 0   ? est::nextTabStop(f->dbdEmissao, true)
                        : move < 0 ? est::nextTabStop(f->dbdEmissao, false)
                                   : static_cast<QWidget *>(f->dbdEmissao);
    QVERIFY(expected);
    press(key, modifiers);
    QCOMPARE(focusWidget(), expected);
}

void TestKeyHook::pageKeysInGrids_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("endRow");
    QTest::newRow("Page Down: the next item") << int(Qt::Key_PageDown) << 0 << 1;
    QTest::newRow("Page Up: the prior item") << int(Qt::Key_PageUp) << 2 << 1;
    QTest::newRow("Page Down on the last item stays") << int(Qt::Key_PageDown) << 3 << 3;
}

// One record, not one page of the grid.
void TestKeyHook::pageKeysInGrids() {
    QFETCH(int, key);
    QFETCH(int, startRow);
    QFETCH(int, endRow);
    TfrmEntrEstoque *f = showEntry();
    QVERIFY(f);
    QCOMPARE(f->cdsItensEst.recordCount(), 4);
    f->dbgItens->setFocus();
    f->cdsItensEst.setRecNo(startRow);
    press(key);
    QCOMPARE(f->cdsItensEst.recNo(), endRow);
    QCOMPARE(focusWidget(), f->dbgItens);
    QCOMPARE(f->cdsItensEst.state(), est::DataSetState::Browse); // the key did not reach the grid
}

// Elsewhere Page Down goes forward until the focus leaves the group of the
// control it was in, and the header fields get their tab stops back.
void TestKeyHook::pageDownLeavesTheGroup() {
    TfrmEntrEstoque *f = showEntry();
    QVERIFY(f);
    f->dbdEntrada->setFocus();
    QWidget *group = f->dbdEntrada->parentWidget();
    press(Qt::Key_PageDown);
    QWidget *now = focusWidget();
    QVERIFY(now);
    QVERIFY(now != f->dbdEntrada);
    QVERIFY(now->parentWidget() != group);
    for (QWidget *w : std::initializer_list<QWidget *>{f->dbdEntrada, f->dbdEmissao, f->dbeDoc, f->dbeValorDoc,
                                                        f->dbeDescricao})
        QVERIFY2(w->focusPolicy() & Qt::TabFocus, qPrintable(w->objectName()));
}

void TestKeyHook::decimalKey_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::newRow("quantity cell of the item grid") << "QTTOTLANCTO" << int(Qt::Key_Period)
                                                    << Qt::KeyboardModifiers() << "12,5";
    QTest::newRow("keypad decimal in the unit value cell") << "VRUNILANCTO" << int(Qt::Key_Period)
                                                           << Qt::KeyboardModifiers(Qt::KeypadModifier) << "12,5";
    QTest::newRow("document value edit") << "dbeValorDoc" << int(Qt::Key_Period) << Qt::KeyboardModifiers()
                                         << "12,5";
    QTest::newRow("description edit keeps its period") << "dbeDescricao" << int(Qt::Key_Period)
                                                       << Qt::KeyboardModifiers() << "12.5";
}

void TestKeyHook::decimalKey() {
    QFETCH(QString, where);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, typed);
    TfrmEntrEstoque *f = showEntry();
    QVERIFY(f);
    QLineEdit *edit = nullptr;
    if (where.startsWith(QLatin1String("dbe"))) {
        auto *e = f->findChild<est::DbEdit *>(where);
        QVERIFY(e);
        e->setFocus();
        e->selectAll();
        edit = e;
        QTest::keyClicks(e, QStringLiteral("12"));
        QTest::keyClick(e, Qt::Key(key), modifiers, key == Qt::Key_Period ? '.' : 0);
        QTest::keyClicks(e, QStringLiteral("5"));
    } else {
        f->dbgItens->setFocus();
        f->dbgItens->setSelectedField(where);
        type(QStringLiteral("12"));
        QVERIFY(f->dbgItens->editorMode());
        edit = f->dbgItens->editor();
        QVERIFY(edit);
        QTest::keyClick(focusWidget(), Qt::Key(key), modifiers, '.');
        type(QStringLiteral("5"));
    }
    QCOMPARE(edit->text(), typed);
}

// With another window active, the screen's hook changes no key.
void TestKeyHook::otherWindowKeepsItsKeys() {
    TfrmEntrEstoque *f = showEntry();
    QVERIFY(f);
    QWidget other;
    auto *first = new QLineEdit(&other);
    auto *second = new QLineEdit(&other);
    second->move(0, 40);
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    first->setFocus();
    QCOMPARE(focusWidget(), first);
    press(Qt::Key_Return);
    QCOMPARE(focusWidget(), first);
    press(Qt::Key_Down);
    QCOMPARE(focusWidget(), first);
}

QTEST_MAIN(TestKeyHook)
#include "tst_key_hook.moc"
