/*
 * addPage appends each name and its widget together, so a name's position in m_names is the index
 * used to switch pages.
 */
#include "vcl/notebook.h"

namespace est {

Notebook::Notebook(QWidget *parent) : ControlWidget<QStackedWidget>(parent) {
    setFocusPolicy(Qt::NoFocus);
}

QWidget *Notebook::addPage(const QString &caption) {
    auto *p = new QWidget;
    p->setObjectName(caption);
    m_names.append(caption);
    addWidget(p);
    return p;
}

void Notebook::setPageIndex(int i) {
    if (i >= 0 && i < count())
        setCurrentIndex(i);
}

void Notebook::setActivePage(const QString &caption) {
    // With duplicate names, the first one added wins.
    const int i = int(m_names.indexOf(caption));
    if (i >= 0)
        setCurrentIndex(i);
}

} // namespace est
