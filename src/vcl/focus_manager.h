#pragma once
// Runs the enter and exit handlers of controls (control.h) when the focus
// moves, and keeps the focus where it was when an exit handler throws.
//
// How: Qt moves the focus first and tells afterwards (QApplication::
// focusChanged). The manager remembers, per form (a top-level window or an
// MDI child window), the control that was last entered. When the focus lands
// on another widget of the same form, it runs the exit handlers from the
// remembered control up to the first container that holds the new one; when
// one throws, the focus goes straight back to the remembered control and, if
// a mouse press moved it, that press is not delivered (so a clicked button
// does not click). Otherwise it runs the enter handlers down to the new
// control. A focus change that leaves the form (another window, a dialog)
// runs nothing; coming back to the same control runs nothing either.
//
// A click on something that takes no focus (a flat or search button, a
// label, a panel's or group's background, a disabled control, the child
// window's frame) keeps the focus where it is and runs nothing: Qt hands such
// a click's focus to the first ancestor that takes click focus, which in an
// MDI child window is its frame; the frame gives it back to the control it
// holds, and the manager treats the frame as no control at all.
//
// A refusal's message box takes the window's activation. The manager gives
// the activation back, and when the window gets it back with the focus on
// another control than the one still entered (Qt and the MDI child window
// restore the focus the box found), the focus returns to that control and
// nothing runs: the refusal is not shown again.
//
// Handlers run inside est::guarded; while they run, focus changes they cause
// (a dialog, a setFocus) are not treated as moves of their own. A handler
// that puts the focus elsewhere wins: the manager does not undo that.
#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace est {

class FocusManager : public QObject {
    Q_OBJECT
public:
    // Created on first use (a control's construction); lives with the application.
    static FocusManager *instance();

    // The control last entered in w's form.
    QWidget *activeControl(QWidget *w) const;
    // The form a widget belongs to: its MDI child window or top-level window.
    static QWidget *formOf(QWidget *w);
    // Forgets the form's control, so the next focus in it enters afresh.
    void resetForm(QWidget *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusManager(QObject *parent);
    void onFocusChanged(QWidget *old, QWidget *now);
    void enter(QWidget *form, QWidget *from, QWidget *to);
    bool runExits(QWidget *from, QWidget *to);
    void runEnters(QWidget *from, QWidget *to);

    QHash<QWidget *, QPointer<QWidget>> m_active; // form -> control last entered
    bool m_busy = false;
    int m_lastReason = 0;
    bool m_swallowPress = false;
    QPointer<QWidget> m_refusedIn; // form whose refusal restored the focus while it was inactive
};

// The next (or previous) widget that Tab (Shift+Tab) would focus from
// `from`, within its form; nullptr when there is none.
QWidget *nextTabStop(QWidget *from, bool forward);
// Moves the focus as Tab / Shift+Tab would, from the focus widget.
void focusNextControl(bool forward);

} // namespace est
