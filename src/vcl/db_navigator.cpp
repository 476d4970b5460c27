/*
 * Builds four buttons that move a dataset's current record and enables just those that can move.
 * Signals of the data source lead to updateButtons(), which works out the enabled state afresh
 * from the dataset. A click goes through BtnClick(), which moves, calls OnClick and then updates
 * the buttons once more. The enabled state doubles as the test for whether a move is allowed.
 */
#include "vcl/db_navigator.h"

#include "data/client_dataset.h"
#include "vcl/event_guard.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace est {

DbNavigator::DbNavigator(QWidget *parent) : ControlWidget<QWidget>(parent) {
    // Neither the bar nor its buttons take the focus, so a click leaves it in the control being
    // used.
    setFocusPolicy(Qt::NoFocus);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    const struct {
        // The order must match NavigateBtn, as the index is cast to it below and also picks the
        // entry in m_buttons.
        QStyle::StandardPixmap icon;
        const char16_t *hint;
    } look[4] = {{QStyle::SP_MediaSkipBackward, u"Primeiro"},
                 {QStyle::SP_MediaSeekBackward, u"Anterior"},
                 {QStyle::SP_MediaSeekForward, u"Próximo"},
                 {QStyle::SP_MediaSkipForward, u"Último"}};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(this);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIcon(style()->standardIcon(look[i].icon));
        b->setToolTip(QString::fromUtf16(look[i].hint));
        lay->addWidget(b);
        m_buttons[i] = b;
        QObject::connect(b, &QToolButton::clicked, this, [this, i] { BtnClick(NavigateBtn(i)); });
    }
    // No source is set yet, so all four start disabled.
    updateButtons();
}

QToolButton *DbNavigator::button(NavigateBtn b) const { return m_buttons[int(b)]; }

void DbNavigator::setDataSource(DataSource *ds) {
    // Dropped first so that the former source no longer updates the buttons.
    for (const auto &c : m_connections)
        QObject::disconnect(c);
    m_connections.clear();
    m_source = ds;
    if (ds) {
        m_connections << QObject::connect(ds, &DataSource::stateChanged, this, [this] { updateButtons(); });
        m_connections << QObject::connect(ds, &DataSource::dataChanged, this, [this](Field *) { updateButtons(); });
        m_connections << QObject::connect(ds, &DataSource::layoutChanged, this, [this] { updateButtons(); });
    }
    updateButtons();
}

void DbNavigator::updateButtons() {
    ClientDataSet *ds = m_source ? m_source->dataSet() : nullptr;
    // Without a dataset, outside Browse or with no records this is false, which makes both flags
    // below true and disables all four buttons.
    const bool browsing = ds && ds->state() == DataSetState::Browse && !ds->isEmpty();
    const bool atStart = !browsing || ds->recNo() <= 0;
    // recNo() counts from 0: with 3 records, record 2 is the last, and Next and Last go off.
    const bool atEnd = !browsing || ds->recNo() >= ds->recordCount() - 1;
    m_buttons[0]->setEnabled(!atStart);
    m_buttons[1]->setEnabled(!atStart);
    m_buttons[2]->setEnabled(!atEnd);
    m_buttons[3]->setEnabled(!atEnd);
}

void DbNavigator::BtnClick(NavigateBtn button) {
    ClientDataSet *ds = m_source ? m_source->dataSet() : nullptr;
    // Calls made from code pass through here too, so a disabled button does nothing for them
    // either.
    if (!ds || !m_buttons[int(button)]->isEnabled())
        return;
    // An exception in the move skips OnClick, and one from either is dealt with here instead of
    // reaching Qt's event loop.
    guarded([&] {
        switch (button) {
        case NavigateBtn::First: ds->first(); break;
        case NavigateBtn::Prior: ds->prior(); break;
        case NavigateBtn::Next: ds->next(); break;
        case NavigateBtn::Last: ds->last(); break;
        }
        if (OnClick)
            OnClick(button);
    });
    // Outside guarded() so that the buttons match the dataset even after a failed move or handler.
    updateButtons();
}

} // namespace est
