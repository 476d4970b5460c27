/*
 * Runs a search from a click, or from F2 in the associated edit, which calls Click(). Unless
 * OnClick is set, the click goes through BeforePesq, the empty-list check, the pick list,
 * AfterPesq and the focus change in that order, and each of the first three can end the search. An
 * event filter on the associated edit catches the key, so the filter has to move whenever that
 * edit changes.
 */
#include "suite/search_button.h"

#include "data/client_dataset.h"
#include "suite/dialogs.h"
#include "suite/search.h"
#include "vcl/event_guard.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace est {

namespace {

// A small magnifying glass, drawn so that no picture file is needed.
QIcon searchGlyph() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.6));
    p.setBrush(QColor(200, 225, 255));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(QColor(40, 40, 40), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    return QIcon(pm);
}

} // namespace

TBtnPesquisa::TBtnPesquisa(QWidget *parent) : FlatButton(parent) {
    setGlyph(searchGlyph());
    setHint(QStringLiteral("Pesquisar"));
    QObject::connect(this, &QToolButton::clicked, this, [this] {
        if (!OnClick)
            guarded([this] { Pesquisar(); });
    });
}

TBtnPesquisa::~TBtnPesquisa() {
    if (m_associate)
        m_associate->removeEventFilter(this);
}

void TBtnPesquisa::SetAssociate(QWidget *control) {
    // The old edit must lose the filter while m_associate still points to it; passing the same
    // edit again just reinstalls it.
    if (m_associate)
        m_associate->removeEventFilter(this);
    m_associate = control;
    if (control)
        control->installEventFilter(this);
}

bool TBtnPesquisa::Pesquisar() {
    bool cancel = false;
    if (BeforePesq)
        BeforePesq(*this, cancel);
    if (cancel)
        return false;
    // Read only after BeforePesq, since that handler may refresh or replace the list.
    ClientDataSet *ds = m_listSource ? m_listSource->dataSet() : nullptr;
    if (!ds || !ds->active() || ds->isEmpty()) {
        if (!m_emptyMessage.isEmpty())
            dialogs().information(m_emptyMessage);
        return false;
    }
    if (!Pesquisar_Plus(m_listSource, m_title, m_searchAllColumns, true))
        return false;
    if (AfterPesq)
        AfterPesq(*this);
    if (m_associate && m_associate->isEnabled() && m_associate->isVisible())
        m_associate->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TBtnPesquisa::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_associate && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_F2 && k->modifiers() == Qt::NoModifier && isEnabled() && isVisible()) {
            Click();
            // Consumes the key, so the edit does not handle F2 as well.
            return true;
        }
    }
    return FlatButton::eventFilter(watched, event);
}

} // namespace est
