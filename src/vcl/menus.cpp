/*
 * Builds menus from QAction-based items: an item creates its QMenu when first given something to
 * hold, while popup menus and menu bars take items directly. Triggering an item first restores its
 * check mark, then runs OnClick under guarded. attachShortcutsTo walks the finished tree, so it
 * belongs after the menus are filled.
 */
#include "vcl/menus.h"

#include "vcl/event_guard.h"

namespace est {

MenuItem::MenuItem(const QString &caption, QObject *parent) : QAction(caption, parent) {
    setShortcutContext(Qt::WidgetWithChildrenShortcut);
    setIconVisibleInMenu(false);
    QObject::connect(this, &QAction::triggered, this, [this] {
        // Qt toggles a checkable action before it emits triggered: a click on a marked item
        // arrives with isChecked() false and m_checked true.
        if (isCheckable() && isChecked() != m_checked)
            QAction::setChecked(m_checked); // the mark is the program's, not the click's
        if (OnClick)
            guarded(OnClick);
    });
}

void MenuItem::setCheckedMark(bool on) {
    m_checked = on;
    setCheckable(true);
    QAction::setChecked(on);
}

void MenuItem::setPersonal(bool on) {
    m_personal = on;
    setIconVisibleInMenu(on);
}

QMenu *MenuItem::subMenu() {
    if (!m_menu) {
        m_menu = new QMenu();
        m_menu->setTitle(text());
        // The menu is created without a parent, so the item's destroyed signal is what deletes it.
        QObject::connect(this, &QObject::destroyed, m_menu, &QObject::deleteLater);
        setMenu(m_menu);
    }
    return m_menu;
}

MenuItem *MenuItem::add(const QString &caption) {
    auto *item = new MenuItem(caption, this);
    addItem(item);
    return item;
}

void MenuItem::addItem(MenuItem *item) { subMenu()->addAction(item); }

void MenuItem::addSeparator() { subMenu()->addSeparator(); }

void MenuItem::Click() {
    if (isEnabled())
        trigger();
}

PopupMenu::PopupMenu(QWidget *parent) : QMenu(parent) {}

MenuItem *PopupMenu::add(const QString &caption) {
    auto *item = new MenuItem(caption, this);
    addAction(item);
    return item;
}

void PopupMenu::Popup(int x, int y) { popup(QPoint(x, y)); }

MainMenu::MainMenu(QWidget *parent) : QMenuBar(parent) { setNativeMenuBar(false); }

MenuItem *MainMenu::add(const QString &caption) {
    auto *item = new MenuItem(caption, this);
    addItem(item);
    return item;
}

void MainMenu::addItem(MenuItem *item) { addAction(item); }

namespace {
// Items added, or first given a shortcut, after this walk are not attached until it runs again.
void attachAll(QWidget *form, const QList<QAction *> &actions) {
    for (QAction *a : actions) {
        if (!a->shortcut().isEmpty())
            form->addAction(a);
        if (QMenu *m = a->menu())
            attachAll(form, m->actions());
    }
}
} // namespace

void MainMenu::attachShortcutsTo(QWidget *form) { attachAll(form, actions()); }

} // namespace est
