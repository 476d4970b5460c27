#include "vcl/message_hook.h"

#include "vcl/event_guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace est {

MessageHook::MessageHook(QObject *parent) : QObject(parent) {
    if (qApp)
        qApp->installEventFilter(this);
}

MessageHook::~MessageHook() {
    if (qApp)
        qApp->removeEventFilter(this);
}

MessageHook *MessageHook::instance() {
    static QPointer<MessageHook> hook;
    if (!hook && qApp)
        hook = new MessageHook(qApp);
    return hook;
}

void MessageHook::setHandler(MessageHandler handler, QObject *owner) {
    m_handler = std::move(handler);
    m_owner = owner;
    m_hasOwner = owner != nullptr;
}

void MessageHook::clearHandler() {
    m_handler = nullptr;
    m_owner = nullptr;
    m_hasOwner = false;
}

void MessageHook::clearHandler(QObject *owner) {
    if (m_owner == owner)
        clearHandler();
}

bool MessageHook::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type t = event->type();
    if ((t != QEvent::KeyPress && t != QEvent::KeyRelease) || m_delivering || !m_handler)
        return false;
    // An owner that went away takes its handler with it.
    if (m_hasOwner && !m_owner) {
        clearHandler();
        return false;
    }
    // Offered once, at the widget that has the focus (not again as the key
    // travels up to parents, nor at the window level).
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w != QApplication::focusWidget())
        return false;
    auto *k = static_cast<QKeyEvent *>(event);
    KeyMessage msg;
    msg.type = t;
    msg.key = k->key();
    msg.modifiers = k->modifiers();
    msg.text = k->text();
    msg.target = w;
    msg.autoRepeat = k->isAutoRepeat();
    bool handled = false;
    MessageHandler handler = m_handler; // the handler may clear itself
    if (!guarded([&] { handler(msg, handled); })) {
        return true; // a handler that failed swallows its key
    }
    if (msg.key == 0)
        return true;
    if (msg.key == k->key() && msg.modifiers == k->modifiers() && msg.text == k->text())
        return false;
    QPointer<QWidget> target = msg.target ? msg.target : w;
    QKeyEvent rewritten(t, msg.key, msg.modifiers, msg.text, msg.autoRepeat, ushort(k->count()));
    m_delivering = true;
    if (target)
        QApplication::sendEvent(target, &rewritten);
    m_delivering = false;
    return true;
}

} // namespace est
