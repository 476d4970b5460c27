/*
 * Keeps a tool button's text, tooltip and style in step with its caption, hint, glyph and personal
 * flag: each setter applies its value and ends in updateLook, while clicks run OnClick under
 * guarded.
 */
#include "vcl/flat_button.h"

#include "vcl/command_glyphs.h"
#include "vcl/event_guard.h"

namespace est {

FlatButton::FlatButton(QWidget *parent) : ControlWidget<QToolButton>(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    QObject::connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick)
            guarded(OnClick);
    });
}

void FlatButton::setCaption(const QString &caption) {
    m_caption = caption;
    setText(caption);
    updateLook();
}

void FlatButton::setHint(const QString &hint) {
    m_hint = hint;
    updateLook();
}

void FlatButton::setGlyph(const QIcon &icon) {
    // Qt's own disabled form of a glyph can look nearly enabled: a disabled
    // command must plainly show that it is.
    setIcon(withGreyedDisabled(icon, QSize(24, 24)));
    updateLook();
}

void FlatButton::setPersonal(bool on) {
    m_personal = on;
    updateLook();
}

void FlatButton::updateLook() {
    // With no hint, the caption minus every '&' serves as the tooltip, so "&Save" shows as "Save".
    setToolTip(m_hint.isEmpty() ? QString(m_caption).remove(QLatin1Char('&')) : m_hint);
    // An icon-only button without a glyph would be blank, so the text shows even when not
    // personal.
    if (icon().isNull())
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    else
        setToolButtonStyle(m_personal ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

void FlatButton::Click() {
    if (isEnabled())
        click();
}

} // namespace est
