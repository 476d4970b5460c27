#pragma once
// The application's message hook. The host installs one MessageHook on the
// application; while a handler is set (the host's MsgEventForm), every key
// press and key release is offered to it before the focused widget sees it,
// as a message the handler may rewrite in place:
//   - change key/modifiers/text: the widget receives the rewritten key
//     (Enter -> Tab moves the focus as Tab does, exit checks included);
//   - set key to 0: the key is swallowed;
//   - act itself (move the focus, scroll a dataset) and then swallow it.
// The handled flag is offered as well; the hook leaves it to the handler and
// does not act on it.
//
// The handler runs inside est::guarded. A rewritten key is delivered to the
// same widget and is not offered again.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace est {

struct KeyMessage {
    QEvent::Type type = QEvent::KeyPress; // KeyPress or KeyRelease
    int key = 0;                          // Qt::Key; 0 swallows the message
    Qt::KeyboardModifiers modifiers;
    QString text;
    QWidget *target = nullptr;            // the widget with the focus
    bool autoRepeat = false;

    bool isKeyDown() const { return type == QEvent::KeyPress; }
    bool ctrl() const { return modifiers & Qt::ControlModifier; }
    bool shift() const { return modifiers & Qt::ShiftModifier; }
    bool alt() const { return modifiers & Qt::AltModifier; }
};

using MessageHandler = std::function<void(KeyMessage &message, bool &handled)>;

class MessageHook : public QObject {
    Q_OBJECT
public:
    // Installs itself as an event filter of the application.
    explicit MessageHook(QObject *parent = nullptr);
    ~MessageHook() override;

    // The hook of the process (created on first use).
    static MessageHook *instance();

    // Sets the handler and the object it belongs to (cleared together).
    void setHandler(MessageHandler handler, QObject *owner = nullptr);
    void clearHandler();
    // Clears the handler only if `owner` set it.
    void clearHandler(QObject *owner);
    bool hasHandler() const { return bool(m_handler); }
    QObject *owner() const { return m_owner; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MessageHandler m_handler;
    QPointer<QObject> m_owner;
    bool m_hasOwner = false;
    bool m_delivering = false;
};

} // namespace est
