#include "vcl/focus_manager.h"

#include "vcl/control.h"
#include "vcl/event_guard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

namespace est {

namespace {
enum class ExitResult { Passed, Failed, Redirected };

bool contains(QWidget *outer, QWidget *inner) {
    return inner && (outer == inner || outer->isAncestorOf(inner));
}

// The controls on w's way up to (not including) form, innermost first.
QList<QWidget *> controlPath(QWidget *form, QWidget *w) {
    QList<QWidget *> out;
    for (; w && w != form; w = w->parentWidget()) {
        if (controlOf(w))
            out.append(w);
        if (w->isWindow())
            break;
    }
    return out;
}

bool canTakeFocus(QWidget *w) {
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}
} // namespace

FocusManager::FocusManager(QObject *parent) : QObject(parent) {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FocusManager::onFocusChanged);
}

FocusManager *FocusManager::instance() {
    static QPointer<FocusManager> m;
    if (!m && qApp)
        m = new FocusManager(qApp);
    return m;
}

QWidget *FocusManager::formOf(QWidget *w) {
    for (; w; w = w->parentWidget())
        if (w->isWindow() || w->windowType() == Qt::SubWindow)
            return w;
    return nullptr;
}

QWidget *FocusManager::activeControl(QWidget *w) const { return m_active.value(formOf(w)); }

void FocusManager::resetForm(QWidget *form) { m_active.remove(form); }

bool FocusManager::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        m_lastReason = static_cast<QFocusEvent *>(event)->reason();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_swallowPress && watched->isWidgetType()) {
            m_swallowPress = false;
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void FocusManager::onFocusChanged(QWidget *, QWidget *now) {
    if (m_busy || !now)
        return;
    const int reason = m_lastReason;
    QWidget *form = formOf(now);
    if (!form)
        return;
    if (!m_active.contains(form))
        connect(form, &QObject::destroyed, this, [this, form] { m_active.remove(form); });

    // A click on something that takes no focus (a label, a panel's background,
    // a flat button, a disabled control, the frame itself) walks up to the
    // first widget that takes click focus: in a child window, its frame,
    // which hands the focus straight back to the control it holds. That is
    // not the operator leaving the control: nothing runs, and the control
    // stays the one entered, so getting the focus back runs nothing either.
    if (now == form && form->windowType() == Qt::SubWindow)
        return;

    // A refusal's message box took the activation; when the window gets it
    // back, Qt (and an MDI child window) give the focus to the control held
    // when the box opened, which is the one the refused move was going to.
    // That is no move of the operator's: the focus goes back to the control
    // still entered, or the refusal would show again and again.
    if (m_refusedIn == form) {
        QWidget *held = m_active.value(form);
        if (reason == Qt::ActiveWindowFocusReason && held && held != now && canTakeFocus(held) &&
            !contains(held, now)) {
            m_refusedIn = nullptr;
            m_busy = true;
            held->setFocus(Qt::OtherFocusReason);
            m_busy = false;
            return;
        }
        m_refusedIn = nullptr;
    }

    for (int round = 0; round < 4 && now; ++round) {
        QWidget *prev = m_active.value(form);
        if (prev && formOf(prev) != form)
            prev = nullptr;
        if (prev == now)
            return;

        QList<QWidget *> exited;
        if (prev) {
            ExitResult r = ExitResult::Passed;
            m_busy = true;
            for (QWidget *c : controlPath(form, prev)) {
                if (contains(c, now))
                    break;
                if (!guarded([c] { controlOf(c)->doExit(); })) {
                    r = ExitResult::Failed;
                    break;
                }
                QWidget *fw = form->focusWidget();
                if (fw && fw != now) {
                    r = ExitResult::Redirected;
                    break;
                }
                exited.append(c);
            }
            m_busy = false;
            QWidget *fw = form->focusWidget();
            if (r == ExitResult::Failed) {
                if ((!fw || fw == now) && canTakeFocus(prev)) {
                    m_busy = true;
                    prev->setFocus(Qt::OtherFocusReason);
                    // A message box shown by the refusal left no window
                    // active, and without a window manager none would be.
                    if (!prev->isActiveWindow()) {
                        m_refusedIn = form;
                        prev->activateWindow();
                    }
                    m_busy = false;
                    if (reason == Qt::MouseFocusReason) {
                        // The press that moved the focus must not reach the widget.
                        m_swallowPress = true;
                        QTimer::singleShot(0, this, [this] { m_swallowPress = false; });
                    }
                    return;
                }
                if (fw && fw != now) {
                    m_active[form] = fw;
                    return;
                }
                // prev cannot take the focus back: the move stands.
            } else if (r == ExitResult::Redirected) {
                now = fw;
            }
        }

        m_active[form] = now;
        QList<QWidget *> path = controlPath(form, now);
        bool redirected = false;
        m_busy = true;
        for (auto it = path.crbegin(); it != path.crend(); ++it) {
            QWidget *c = *it;
            if (prev && contains(c, prev) && !exited.contains(c))
                continue; // still inside it
            guarded([c] { controlOf(c)->doEnter(); });
            QWidget *fw = form->focusWidget();
            if (fw && fw != now) {
                redirected = true;
                break;
            }
        }
        m_busy = false;
        if (!redirected)
            return;
        now = form->focusWidget(); // an enter handler moved the focus: go on from there
    }
}

QWidget *nextTabStop(QWidget *from, bool forward) {
    if (!from)
        return nullptr;
    QWidget *top = from->window();
    QWidget *form = FocusManager::formOf(from);
    QWidget *found = nullptr;
    for (QWidget *test = from->nextInFocusChain(); test && test != from; test = test->nextInFocusChain()) {
        if ((test->focusPolicy() & Qt::TabFocus) && !test->focusProxy() && test->isVisibleTo(top) &&
            test->isEnabled() && (form == top || form->isAncestorOf(test))) {
            found = test;
            if (forward)
                break;
        }
    }
    return found;
}

void focusNextControl(bool forward) {
    QWidget *fw = QApplication::focusWidget();
    if (QWidget *t = nextTabStop(fw, forward))
        t->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

} // namespace est
