/*
 * Moves a date between the bound field and the editor: load() shows the field's date and clears
 * the modified flag, and updateRecord() writes a changed date back.
 */
#include "vcl/db_date_edit.h"

#include "data/errors.h"
#include "vcl/date_text.h"

namespace est {

DBDateEditPlus::DBDateEditPlus(QWidget *parent) : BoundLineEdit(parent) { load(); }

void DBDateEditPlus::load() {
    m_modified = false;
    showReadOnly();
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
    // Checked before edit(), so a refused text neither starts an edit nor touches the field.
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
    // Written first: when it throws, the inherited exit step does not run.
    updateRecord();
    DateEditPlus::doExit();
}

} // namespace est
