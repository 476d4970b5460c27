#include "vcl/db_date_edit.h"

#include "data/errors.h"
#include "vcl/date_text.h"
#include "vcl/event_guard.h"

namespace est {

DBDateEditPlus::DBDateEditPlus(QWidget *parent) : DateEditPlus(parent) {
    m_link.onDataChange = [this] { load(); };
    m_link.onStateChange = [this] { QLineEdit::setReadOnly(m_readOnly || !m_link.canModify()); };
    m_link.onUpdateRecord = [this] { updateRecord(); };
    QObject::connect(this, &QLineEdit::textEdited, this, [this] {
        m_modified = true;
        if (!m_link.editing() && !guarded([this] { m_link.edit(); }))
            load();
    });
    load();
}

void DBDateEditPlus::setReadOnly(bool on) {
    m_readOnly = on;
    QLineEdit::setReadOnly(m_readOnly || !m_link.canModify());
}

void DBDateEditPlus::load() {
    m_modified = false;
    QLineEdit::setReadOnly(m_readOnly || !m_link.canModify());
    Field *f = m_link.field();
    const QDateTime d = f && !f->isNull() ? f->asDateTime() : QDateTime();
    // Leave the text alone when it already shows the date (the cursor stays).
    if (d.isValid() ? date() != d.date() : !isEmpty())
        SetDate(d);
}

void DBDateEditPlus::updateRecord() {
    if (!m_modified)
        return;
    Field *f = m_link.field();
    if (!f)
        return;
    if (!isEmpty() && !isValidDate())
        throw Error(invalidDateMessage(displayText()));
    if (!m_link.editing())
        m_link.edit();
    if (isEmpty())
        f->clear();
    else
        f->setAsDateTime(QDateTime(date(), QTime(0, 0)));
    m_modified = false;
}

void DBDateEditPlus::doExit() {
    updateRecord();
    DateEditPlus::doExit();
}

void DBDateEditPlus::keyPressEvent(QKeyEvent *e) {
    std::unique_ptr<QKeyEvent> storage;
    QKeyEvent *k = filterKey(e, storage);
    if (!k)
        return;
    if (k->key() == Qt::Key_Escape && m_modified) {
        load();
        k->accept();
        return;
    }
    if (keyChangesText(k) && !m_readOnly && m_link.canModify() && !m_link.editing()) {
        if (!guarded([this] { m_link.edit(); }) || !m_link.editing()) {
            k->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(k);
}

} // namespace est
