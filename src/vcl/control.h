#pragma once
// What every control of a screen carries besides its Qt widget: a Tag, enter
// and exit handlers, a tab stop, a colour and key handlers.
//
// Enter and exit follow the classic rules: when the focus moves from one
// control to another within the same form, the exit handlers of the control
// left and of each container (panel, group, page) it leaves run first,
// innermost first; then the enter handlers of each container entered and of
// the control, outermost first. An exit handler that throws (Abort or Error)
// undoes the focus change: the focus stays where it was, whether it was
// moving by Tab, Shift+Tab, a mouse click or program code (see
// focus_manager.h). Switching windows or showing a dialog runs neither.
//
// Handlers that Qt calls on a control run inside est::guarded: an Abort ends
// them silently, an Error is shown in the standard error dialog.
#include <QColor>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>
#include <functional>
#include <memory>

namespace est {

class Control {
public:
    virtual ~Control();
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    int Tag = 0;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    // Before the control acts on a key: the handler may change the key, or
    // swallow it by setting it to 0.
    std::function<void(int &key, Qt::KeyboardModifiers shift)> OnKeyDown;
    // For a key that types a character: the handler may change the character
    // or swallow it by setting it to a null QChar.
    std::function<void(QChar &key)> OnKeyPress;

    QWidget *controlWidget() const { return m_self; }

    // Tab stop: whether Tab and Shift+Tab stop here; a click still focuses.
    void setTabStop(bool on);
    bool tabStop() const;

    // Background and text colours (Qt's palette of the control).
    void setColor(const QColor &c);
    QColor color() const;
    void setFontColor(const QColor &c);
    QColor fontColor() const;

    // Whether the control can take the focus now (visible, enabled, focusable).
    bool canFocus() const;

    // Runs the exit checks of the control as leaving it would (data-aware
    // controls first write their text to the field); throws what they throw.
    virtual void doExit();
    virtual void doEnter();

protected:
    explicit Control(QWidget *self);

    // Key handling for subclasses' keyPressEvent: runs OnKeyDown and
    // OnKeyPress; returns the event to pass on to the widget (e itself, a
    // rewritten copy kept in `storage`), or nullptr when the key was
    // swallowed or a handler threw.
    QKeyEvent *filterKey(QKeyEvent *e, std::unique_ptr<QKeyEvent> &storage);

    // The palette role the background colour goes to.
    virtual QPalette::ColorRole colorRole() const;
    virtual QPalette::ColorRole fontColorRole() const;

private:
    QWidget *m_self;
    int m_focusPolicyOn; // Qt::FocusPolicy when a tab stop
};

// The control a widget is (nullptr for plain widgets).
Control *controlOf(QWidget *w);
// The control that owns w: w itself or its nearest ancestor that is a control.
Control *owningControl(QWidget *w);

// A control over a Qt widget class W, with the key handlers wired.
template <class W>
class ControlWidget : public W, public Control {
public:
    explicit ControlWidget(QWidget *parent = nullptr) : W(parent), Control(this) {}

protected:
    void keyPressEvent(QKeyEvent *e) override {
        std::unique_ptr<QKeyEvent> storage;
        if (QKeyEvent *k = filterKey(e, storage))
            W::keyPressEvent(k);
    }
};

} // namespace est
