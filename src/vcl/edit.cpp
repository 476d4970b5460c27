/*
 * Adds a guarded change callback to a line edit and, for masked edits, converts between the value
 * and the text shown. MaskEdit keeps the classic mask beside the Qt one, because reading, writing
 * and the emptiness test all need its literals and blank character.
 */
#include "vcl/edit.h"

#include "data/field.h"
#include "data/edit_mask.h"
#include "vcl/event_guard.h"

namespace est {

Edit::Edit(QWidget *parent) : ControlWidget<QLineEdit>(parent) {
    // OnChange is looked up at each signal, so it can be assigned or replaced after construction.
    QObject::connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            guarded(OnChange);
    });
}

MaskEdit::MaskEdit(QWidget *parent) : Edit(parent) {}

void MaskEdit::setEditMask(const QString &classicMask) {
    if (classicMask == m_editMask)
        return;
    // Read before m_editMask changes, since text() interprets the shown characters by the current
    // mask. setText() below then lays the value out under the new one.
    const QString value = text();
    m_editMask = classicMask;
    setInputMask(EditMask(classicMask).toQtInputMask());
    setText(value);
}

// QLineEdit::text() is not virtual: a call through a QLineEdit pointer skips this conversion.
QString MaskEdit::text() const {
    if (m_editMask.isEmpty())
        return QLineEdit::text();
    return maskedTextToValue(m_editMask, displayText());
}

void MaskEdit::setText(const QString &value) {
    if (m_editMask.isEmpty())
        QLineEdit::setText(value);
    else
        QLineEdit::setText(FormatMaskText(m_editMask, value));
}

bool MaskEdit::isEmpty() const {
    if (m_editMask.isEmpty())
        return QLineEdit::text().trimmed().isEmpty();
    // Nothing typed: every editable place is blank.
    const EditMask mask(m_editMask);
    const QString shown = displayText();
    // Literals are passed over, so "__/__/____" counts as empty in spite of its slashes.
    for (int i = 0; i < shown.size() && i < mask.positions().size(); ++i)
        if (mask.positions()[i].kind != EditMask::Kind::Literal && shown[i] != mask.blank() &&
            shown[i] != QLatin1Char(' '))
            return false;
    return true;
}

} // namespace est
