/*
 * Pairs a tab bar with a widget stack and keeps both on one page index, m_current. A TabSheet adds
 * itself to its owner on construction and calls syncTab when its caption, tab visibility or
 * enabled state changes. A click on a tab goes through tabChanged to selectPage, which asks
 * OnChanging and reports to OnChange; setActivePage and setActivePageIndex go straight to show and
 * run neither. m_fromCode marks tab bar changes made here, so that tabChanged ignores their
 * signals.
 */
#include "vcl/page_control.h"

#include "vcl/event_guard.h"

#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace est {

TabSheet::TabSheet(PageControl *owner, const QString &caption)
    : ControlWidget<QWidget>(nullptr), m_owner(owner), m_caption(caption) {
    setFocusPolicy(Qt::NoFocus);
    owner->addPage(this);
}

int TabSheet::pageIndex() const { return int(m_owner->m_pages.indexOf(const_cast<TabSheet *>(this))); }

void TabSheet::setCaption(const QString &caption) {
    m_caption = caption;
    m_owner->syncTab(this);
}

void TabSheet::setTabVisible(bool on) {
    m_tabVisible = on;
    m_owner->syncTab(this);
}

void TabSheet::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        m_owner->syncTab(this);
}

PageControl::PageControl(QWidget *parent) : ControlWidget<QWidget>(parent) {
    setFocusPolicy(Qt::NoFocus);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_tabs = new QTabBar(this);
    m_tabs->setFocusPolicy(Qt::StrongFocus);
    m_tabs->setDrawBase(true);
    m_tabs->setExpanding(false);
    m_stack = new QStackedWidget(this);
    m_stack->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    lay->addWidget(m_tabs);
    lay->addWidget(m_stack, 1);
    setFocusProxy(nullptr);
    QObject::connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) { tabChanged(i); });
    // Filtering the control, its tabs and its pages catches Ctrl+Tab presses that a focused child
    // leaves unhandled, since Qt passes those up to the parents.
    installEventFilter(this);
    m_tabs->installEventFilter(this);
}

void PageControl::addPage(TabSheet *page) {
    m_pages.append(page);
    m_stack->addWidget(page);
    page->installEventFilter(this);
    // Qt makes the first tab added current and emits currentChanged; without the flag, tabChanged
    // would take that for an operator's choice and could run OnChanging and OnChange.
    m_fromCode = true;
    m_tabs->addTab(page->caption());
    m_fromCode = false;
    syncTab(page);
    if (m_current < 0) {
        m_current = 0;
        m_stack->setCurrentIndex(0);
    }
}

void PageControl::syncTab(TabSheet *page) {
    const int i = page->pageIndex();
    if (i < 0)
        return;
    m_fromCode = true;
    m_tabs->setTabText(i, page->caption());
    // isEnabledTo(this) leaves out the control's own state, so disabling the whole control does
    // not mark its tabs as disabled one by one.
    m_tabs->setTabEnabled(i, page->isEnabledTo(this));
    m_tabs->setTabVisible(i, page->tabVisible());
    m_fromCode = false;
    // The tab bar moved away from a hidden active tab: follow it.
    if (i == m_current && !page->tabVisible() && m_tabs->currentIndex() != m_current &&
        m_tabs->currentIndex() >= 0)
        show(m_tabs->currentIndex());
}

TabSheet *PageControl::activePage() const { return m_pages.value(m_current); }

int PageControl::activePageIndex() const { return m_current; }

void PageControl::setActivePage(TabSheet *page) { setActivePageIndex(page ? page->pageIndex() : -1); }

void PageControl::setActivePageIndex(int i) {
    if (i < 0 || i >= pageCount())
        return;
    show(i);
}

void PageControl::show(int i) {
    m_current = i;
    m_stack->setCurrentIndex(i);
    m_fromCode = true;
    // Code may show a page whose tab is hidden; the tab bar then keeps its old selection.
    if (m_tabs->isTabVisible(i))
        m_tabs->setCurrentIndex(i);
    m_fromCode = false;
}

bool PageControl::selectPage(TabSheet *page) {
    const int i = page ? page->pageIndex() : -1;
    if (i < 0 || i == m_current || !page->isEnabledTo(this) || !page->tabVisible())
        return false;
    bool allow = true;
    // An OnChanging that fails inside guarded counts as a refusal.
    if (OnChanging && !guarded([&] { OnChanging(allow); }))
        allow = false;
    if (!allow) {
        show(m_current); // the tabs go back where they were
        return false;
    }
    show(i);
    if (OnChange)
        guarded(OnChange);
    return true;
}

bool PageControl::selectNextPage(bool forward) {
    const int n = pageCount();
    for (int step = 1; step < n; ++step) {
        // Adding n keeps the index from going negative: with n = 3 and m_current = 0, one step
        // back gives -1 % 3 = -1, then (-1 + 3) % 3 = 2, the last page.
        const int i = ((m_current + (forward ? step : -step)) % n + n) % n;
        TabSheet *p = m_pages[i];
        if (p->tabVisible() && p->isEnabledTo(this))
            return selectPage(p);
    }
    return false;
}

void PageControl::tabChanged(int index) {
    if (m_fromCode || index < 0 || index == m_current)
        return;
    selectPage(m_pages.value(index));
}

QWidget *PageControl::firstTabStopOfPage() const {
    TabSheet *page = activePage();
    if (!page)
        return nullptr;
    // The focus chain is a ring through the whole window, so widgets outside the page are skipped
    // and coming back to the page ends the search.
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(page) && w->isEnabled())
            return w;
    }
    return nullptr;
}

bool PageControl::eventFilter(QObject *watched, QEvent *event) {
    // The pages follow their tabs in the tab order, as with the classic
    // control: Tab on the tabs goes into the page shown.
    if (watched == m_tabs && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Tab && k->modifiers() == Qt::NoModifier) {
            if (QWidget *first = firstTabStopOfPage()) {
                first->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    // Accepting the ShortcutOverride makes Qt deliver Ctrl+Tab as a plain key press instead of
    // matching it to a shortcut; the page changes on that KeyPress alone.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool ctrlTab = (k->modifiers() & Qt::ControlModifier) &&
                             (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab);
        if (ctrlTab) {
            // Shift+Tab can arrive as Key_Backtab, so either that key or Shift means backward.
            if (event->type() == QEvent::KeyPress)
                selectNextPage(!(k->modifiers() & Qt::ShiftModifier) && k->key() != Qt::Key_Backtab);
            event->accept();
            return true;
        }
    }
    return ControlWidget<QWidget>::eventFilter(watched, event);
}

} // namespace est

