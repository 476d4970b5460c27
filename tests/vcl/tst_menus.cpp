// Menu items: check marks set by the program only, shortcuts that work
// while the focus is in their form, disabled items that do nothing.
#include "vcl/edit.h"
#include "vcl/menus.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <QtTest>

using namespace est;

namespace {
// One form with its menu and a counter for each command. The handlers capture this, so the struct
// must outlive any use of the menu. It does not free the form: the parent does, or the sub window
// the form is later put into.
struct MenuForm {
    QWidget *form;
    MainMenu *menu;
    MenuItem *mnuOperacao, *mnuFolhaDados, *mnuFiltro, *mnuVisualizaErros;
    Edit *edit;
    int filtro = 0, erros = 0, folha = 0;

    explicit MenuForm(QWidget *parent) {
        form = new QWidget(parent);
        auto *lay = new QVBoxLayout(form);
        menu = new MainMenu(form);
        lay->setMenuBar(menu);
        mnuOperacao = menu->add(QStringLiteral("&Operação"));
        mnuFolhaDados = mnuOperacao->add(QStringLiteral("Ro&maneio"));
        mnuFiltro = mnuOperacao->add(QStringLiteral("&Filtrar"));
        mnuVisualizaErros = mnuOperacao->add(QStringLiteral("&Visualizar Erros"));
        mnuFiltro->setShortCut(QStringLiteral("Ctrl+L"));
        mnuVisualizaErros->setShortCut(QStringLiteral("Ctrl+E"));
        mnuFolhaDados->OnClick = [this] { ++folha; };
        mnuFiltro->OnClick = [this] { ++filtro; };
        mnuVisualizaErros->OnClick = [this] { ++erros; };
        // Ties the shortcuts to this form. Two forms made from this struct carry the same Ctrl+L
        // and Ctrl+E, so their keys must not be live everywhere in the window.
        menu->attachShortcutsTo(form);
        edit = new Edit(form);
        lay->addWidget(edit);
    }
};
} // namespace

class TstMenus : public QObject {
    Q_OBJECT
private slots:
    // Triggers the item once marked and once unmarked, because an ordinary checkable action would
    // flip its mark each time. The handler runs both times and the mark stays as the code set it.
    void checkMarkIsTheProgramsOnly() {
        QWidget w;
        MenuForm f(&w);
        f.mnuFolhaDados->setCheckedMark(true);
        f.mnuFolhaDados->trigger(); // as a click in the menu
        QCOMPARE(f.folha, 1);
        QVERIFY(f.mnuFolhaDados->isChecked());
        f.mnuFolhaDados->setCheckedMark(false);
        f.mnuFolhaDados->trigger();
        QVERIFY(!f.mnuFolhaDados->isChecked());
        QCOMPARE(f.folha, 2);
        f.mnuFolhaDados->setEnabled(false);
        // A call from code must respect the disabled state as well, so folha stays at 2.
        f.mnuFolhaDados->Click();
        QCOMPARE(f.folha, 2);
    }

    void shortcutsBelongToTheirChildWindow() {
        QMdiArea area;
        MenuForm a(nullptr), b(nullptr);
        area.addSubWindow(a.form);
        area.addSubWindow(b.form);
        area.resize(800, 600);
        area.show();
        area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        // Each form was made without a parent, so after addSubWindow its parent is the
        // QMdiSubWindow that wraps it.
        area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(a.form->parentWidget()));
        a.edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), a.edit);

        QTest::keyClick(a.edit, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(a.filtro, 1);
        // Both forms claim Ctrl+L. Qt does not trigger an action whose shortcut is ambiguous, so
        // the count of 1 for a depends on b's shortcut being out of reach.
        QCOMPARE(b.filtro, 0);
        QTest::keyClick(a.edit, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(a.erros, 1);
        a.mnuVisualizaErros->setEnabled(false);
        QTest::keyClick(a.edit, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(a.erros, 1);

        area.setActiveSubWindow(qobject_cast<QMdiSubWindow *>(b.form->parentWidget()));
        b.edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), b.edit);
        QTest::keyClick(b.edit, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(b.filtro, 1);
        // Still 1 from the first half: the key pressed in b did not reach a.
        QCOMPARE(a.filtro, 1);
    }
};

QTEST_MAIN(TstMenus)
#include "tst_menus.moc"
