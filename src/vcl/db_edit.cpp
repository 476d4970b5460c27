/*
 * Shows a field as display text or, once entered, as edit text under its mask, and writes the
 * typed value back. m_entered picks the form and m_modified marks text not yet written. load()
 * rewrites the text and clears m_modified, so it must not run while a typed value still has to be
 * kept.
 */
#include "vcl/db_edit.h"

#include "data/edit_mask.h"

namespace est {

DbEdit::DbEdit(QWidget *parent) : BoundLineEdit(parent) { load(); }

void DbEdit::setMaxLength(int n) {
    m_maxLength = n;
    load();
}

// Sets mask and text only when they change, so that the cursor stays where
// the operator is typing when the dataset goes into Edit.
void DbEdit::showText(const QString &qtMask, const QString &text) {
    if (inputMask() != qtMask)
        setInputMask(qtMask);
    // Both forms are compared because under a mask displayText() holds the blanks and text()
    // leaves them out.
    if (displayText() != text && QLineEdit::text() != text)
        QLineEdit::setText(text);
}

void DbEdit::load() {
    m_modified = false;
    Field *f = m_link.field();
    showReadOnly();
    if (!f) {
        showText(QString(), QString());
        return;
    }
    const bool numeric = f->kind() == FieldKind::Integer || f->kind() == FieldKind::Float;
    setAlignment(numeric ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (m_entered && m_link.canModify()) {
        const QString mask = f->editMask();
        // An explicit limit wins, then a string field's size; other kinds get 32767, the line
        // edit's own default.
        int limit = m_maxLength > 0 ? m_maxLength : (f->kind() == FieldKind::String ? f->size() : 32767);
        if (QLineEdit::maxLength() != limit) // setting it resets the selection
            QLineEdit::setMaxLength(limit);
        if (mask.isEmpty())
            showText(QString(), f->editText());
        else
            showText(EditMask(mask).toQtInputMask(), FormatMaskText(mask, f->editText()));
    } else {
        // Lifted again because display text can be longer than the field's size and would be cut.
        if (QLineEdit::maxLength() != 32767)
            QLineEdit::setMaxLength(32767);
        showText(QString(), f->displayText());
    }
}

void DbEdit::updateRecord() {
    if (!m_modified)
        return;
    Field *f = m_link.field();
    if (!f)
        return;
    const QString mask = f->editMask();
    // Under a mask the value comes from displayText(), which keeps the blanks and so the position
    // of each character.
    const QString value = mask.isEmpty() || inputMask().isEmpty() ? QLineEdit::text()
                                                                   : maskedTextToValue(mask, displayText());
    if (!m_link.editing())
        m_link.edit();
    f->setText(value);
    // Reached only when setText() did not throw, so a refused value stays marked as unwritten.
    m_modified = false;
}

void DbEdit::doEnter() {
    m_entered = true;
    // A reload would throw away text that is still waiting to be written.
    if (!m_modified)
        load();
    Edit::doEnter();
}

void DbEdit::doExit() {
    // Runs while m_entered is still set: a throw here leaves the mask and the typed text as they
    // are.
    updateRecord();
    m_entered = false;
    load();
    try {
        Edit::doExit();
    } catch (...) {
        // The focus stays: show the edit text again.
        m_entered = true;
        load();
        throw;
    }
}

void DbEdit::dropChange() {
    load();
    selectAll();
}

} // namespace est
