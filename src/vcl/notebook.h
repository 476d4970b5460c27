#pragma once
// A page switcher without tabs: one named page shown at a time, chosen by
// index or by name from code.
#include "vcl/control.h"

#include <QStackedWidget>
#include <QStringList>

namespace est {

class Notebook : public ControlWidget<QStackedWidget> {
public:
    explicit Notebook(QWidget *parent = nullptr);

    // Adds a page named caption; returns it to hold the page's controls.
    QWidget *addPage(const QString &caption);
    QWidget *page(int i) const { return widget(i); }
    QStringList pages() const { return m_names; }

    int pageIndex() const { return currentIndex(); }
    void setPageIndex(int i);
    QString activePage() const { return m_names.value(currentIndex()); }
    void setActivePage(const QString &caption); // ignored for an unknown name

private:
    QStringList m_names;
};

} // namespace est
