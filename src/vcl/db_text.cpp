/*
 * Copies the bound field's display text into the label whenever the link reports a data change,
 * and blanks it when there is no field.
 */
#include "vcl/db_text.h"

namespace est {

DbText::DbText(QWidget *parent) : ControlWidget<QLabel>(parent) {
    m_link.onDataChange = [this] { load(); };
}

void DbText::load() {
    Field *f = m_link.field();
    setText(f ? f->displayText() : QString());
}

} // namespace est
