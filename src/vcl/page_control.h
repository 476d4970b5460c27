#pragma once
// A page control: tabs over pages (TabSheet). A change of page that the
// operator makes (a click on a tab, arrow keys on the focused tabs,
// Ctrl+Tab / Ctrl+Shift+Tab inside the control) first asks OnChanging,
// which may refuse by clearing allowChange or by throwing (an Error is shown;
// an Abort is silent); only then does the page change, and OnChange runs.
// Setting the active page from code runs neither, as with the classic
// control; callers run the change handler themselves when they want it.
//
// A page can be hidden (no tab) and disabled (its tab cannot be chosen and
// its controls are disabled). Hiding the active page shows the next visible
// one, without events.
//
// The tabs take the focus on a click, so clicking a tab runs the exit check
// of the control being left first; when that check throws, the page stays.
// Tab on the focused tabs goes to the first tab stop of the page shown.
#include "vcl/control.h"

#include <QWidget>
#include <functional>

class QStackedWidget;
class QTabBar;

namespace est {

class PageControl;

class TabSheet : public ControlWidget<QWidget> {
public:
    // Adds itself as the last page of `owner`.
    TabSheet(PageControl *owner, const QString &caption);

    PageControl *pageControl() const { return m_owner; }
    int pageIndex() const;
    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    void setTabVisible(bool on);
    bool tabVisible() const { return m_tabVisible; }

protected:
    void changeEvent(QEvent *event) override;

private:
    PageControl *m_owner;
    QString m_caption;
    bool m_tabVisible = true;
};

class PageControl : public ControlWidget<QWidget> {
public:
    explicit PageControl(QWidget *parent = nullptr);

    int pageCount() const { return int(m_pages.size()); }
    TabSheet *page(int i) const { return m_pages.value(i); }
    TabSheet *activePage() const;
    int activePageIndex() const;
    // From code: no OnChanging, no OnChange. A hidden page is shown anyway
    // (its tab stays hidden).
    void setActivePage(TabSheet *page);
    void setActivePageIndex(int i);

    // As the operator would: asks OnChanging, then changes and runs
    // OnChange. Returns whether the page changed.
    bool selectPage(TabSheet *page);
    // The next (or previous) visible, enabled page, wrapping around.
    bool selectNextPage(bool forward);

    QTabBar *tabBar() const { return m_tabs; }

    std::function<void(bool &allowChange)> OnChanging;
    std::function<void()> OnChange;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TabSheet;
    void addPage(TabSheet *page);
    void syncTab(TabSheet *page);
    void tabChanged(int index);
    void show(int index);
    // The first control of the page shown that Tab stops at.
    QWidget *firstTabStopOfPage() const;

    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_stack = nullptr;
    QList<TabSheet *> m_pages;
    int m_current = -1;
    bool m_fromCode = false;
};

} // namespace est
