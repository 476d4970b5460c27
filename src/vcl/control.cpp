/*
 * Gives controls their shared behaviour on top of a QWidget pointer. Colours live in the widget's
 * palette and the tab stop in its focus policy, so the getters ask Qt instead of a second copy.
 * Keys go through filterKey, where handlers may rewrite or swallow them before the widget acts.
 */
#include "vcl/control.h"

#include "vcl/event_guard.h"
#include "vcl/focus_manager.h"

#include <QKeyEvent>
#include <QWidget>

namespace est {

Control::Control(QWidget *self) : m_self(self), m_focusPolicyOn(Qt::StrongFocus) {
    FocusManager::instance();
}

Control::~Control() = default;

void Control::setTabStop(bool on) {
    const Qt::FocusPolicy p = m_self->focusPolicy();
    if (on) {
        if (!(p & Qt::TabFocus))
            m_self->setFocusPolicy(Qt::FocusPolicy(m_focusPolicyOn));
    } else if (p & Qt::TabFocus) {
        // Saves the exact policy, such as WheelFocus, for the next setTabStop(true). A repeated
        // false skips this branch and so cannot overwrite it.
        m_focusPolicyOn = p;
        m_self->setFocusPolicy(p & Qt::ClickFocus ? Qt::ClickFocus : Qt::NoFocus);
    }
}

bool Control::tabStop() const { return m_self->focusPolicy() & Qt::TabFocus; }

QPalette::ColorRole Control::colorRole() const { return m_self->backgroundRole(); }

QPalette::ColorRole Control::fontColorRole() const { return m_self->foregroundRole(); }

void Control::setColor(const QColor &c) {
    QPalette pal = m_self->palette();
    const QPalette::ColorRole role = colorRole();
    pal.setColor(role, c);
    m_self->setPalette(pal);
    // A child widget does not normally paint its Window colour unless automatic filling is on.
    if (role == QPalette::Window)
        m_self->setAutoFillBackground(true);
}

QColor Control::color() const { return m_self->palette().color(colorRole()); }

void Control::setFontColor(const QColor &c) {
    QPalette pal = m_self->palette();
    pal.setColor(fontColorRole(), c);
    m_self->setPalette(pal);
}

QColor Control::fontColor() const { return m_self->palette().color(fontColorRole()); }

bool Control::canFocus() const {
    return m_self->isVisible() && m_self->isEnabled() && m_self->focusPolicy() != Qt::NoFocus;
}

void Control::doExit() {
    if (OnExit)
        OnExit();
}

void Control::doEnter() {
    if (OnEnter)
        OnEnter();
}

QKeyEvent *Control::filterKey(QKeyEvent *e, std::unique_ptr<QKeyEvent> &storage) {
    if (!OnKeyDown && !OnKeyPress)
        return e;
    int key = e->key();
    Qt::KeyboardModifiers mods = e->modifiers();
    QString text = e->text();
    bool ok = guarded([&] {
        if (OnKeyDown) {
            OnKeyDown(key, mods);
            // Leaves only the lambda; the test after it turns the zero key into nullptr.
            if (key == 0)
                return;
        }
        // isPrint keeps Backspace, Tab and Enter from OnKeyPress, since their text is a control
        // character.
        if (OnKeyPress && text.size() == 1 && text[0].isPrint()) {
            QChar ch = text[0];
            OnKeyPress(ch);
            if (ch.isNull()) {
                key = 0;
                return;
            }
            if (ch != text[0]) {
                text = QString(ch);
                const QChar up = ch.toUpper();
                // Qt's codes for ASCII letters are the upper-case ones, so a typed 'a' changed to
                // 'b' gets key 0x42. Beyond ASCII the old code stays and only the text changes.
                if (up.unicode() < 0x80)
                    key = up.unicode();
            }
        }
    });
    if (!ok || key == 0) {
        // Accepted, so that Qt does not offer the swallowed key to the parent widget.
        e->accept();
        return nullptr;
    }
    if (key == e->key() && text == e->text())
        return e;
    // The copy belongs to the caller's storage, which must outlive the use of the returned
    // pointer.
    storage = std::make_unique<QKeyEvent>(e->type(), key, mods, text, e->isAutoRepeat(),
                                          ushort(e->count()));
    return storage.get();
}

Control *controlOf(QWidget *w) { return dynamic_cast<Control *>(w); }

Control *owningControl(QWidget *w) {
    for (; w; w = w->parentWidget()) {
        if (Control *c = controlOf(w))
            return c;
        // A dialog's parentWidget may be a widget of another form, so the search must not climb
        // past the window.
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace est
