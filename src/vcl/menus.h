#pragma once
// Menu items over QAction: caption, check mark, enabled state, shortcut,
// Tag, OnClick and the personalisation flag. A check mark changes only when
// set (a click does not toggle it), as with the classic menu item.
//
// The shortcut of an item works while the focus is in the widget the item
// is attached to (attachShortcutsTo: the form), so Ctrl+L of one screen
// does not fire in another child window.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <functional>

namespace est {

class MenuItem : public QAction {
public:
    explicit MenuItem(const QString &caption, QObject *parent = nullptr);

    int Tag = 0;
    std::function<void()> OnClick;

    void setCaption(const QString &caption) { setText(caption); }
    QString caption() const { return text(); }
    void setCheckedMark(bool on);   // shows or hides the check mark
    bool checkedMark() const { return m_checked; }
    void setShortCut(const QString &keys) { setShortcut(QKeySequence(keys)); }
    // A personalised item shows its glyph in the menu.
    void setPersonal(bool on);
    bool isPersonal() const { return m_personal; }

    // Sub-items (the item becomes a submenu).
    MenuItem *add(const QString &caption);
    void addItem(MenuItem *item);
    void addSeparator();
    QMenu *subMenu();

    // As a click by the operator (nothing when disabled).
    void Click();

private:
    QMenu *m_menu = nullptr;
    bool m_checked = false;
    bool m_personal = false;
};

class PopupMenu : public QMenu {
public:
    explicit PopupMenu(QWidget *parent = nullptr);
    void addItem(MenuItem *item) { addAction(item); }
    MenuItem *add(const QString &caption);
    // Opens at screen position (x, y).
    void Popup(int x, int y);
};

// The form's menu bar; top-level items are submenus.
class MainMenu : public QMenuBar {
public:
    explicit MainMenu(QWidget *parent = nullptr);
    MenuItem *add(const QString &caption);
    void addItem(MenuItem *item);
    // Every item's shortcut fires while the focus is inside `form`.
    void attachShortcutsTo(QWidget *form);
};

} // namespace est
