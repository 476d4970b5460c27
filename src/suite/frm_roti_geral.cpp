/*
 * Builds the routine dialog and turns Qt's events into the Form* hooks that screens override. An
 * application-wide filter catches key presses ahead of the focused control, and what FormKeyDown
 * leaves in Key decides whether the press is dropped, replaced or passed on. Escape, the window's
 * close button and Close() meet in closeEvent, which asks FormClose for an action and then ends
 * the modal loop. Confirming ends that loop through accept() instead, without passing through
 * closeEvent.
 */
#include "suite/frm_roti_geral.h"

#include "suite/frm_padrao.h"
#include "suite/trad.h"
#include "vcl/colors.h"
#include "vcl/event_guard.h"
#include "vcl/flat_button.h"
#include "vcl/focus_manager.h"
#include "vcl/label.h"
#include "vcl/panels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

namespace est {

TfrmRotiGeral::TfrmRotiGeral(QWidget *parent) : QDialog(parent) {
    setModal(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);

    auto *left = new QVBoxLayout;
    lblCodTela = new Label(this);
    lblCodTela->setObjectName(QStringLiteral("lblCodTela"));
    QFont f = lblCodTela->font();
    f.setBold(true);
    lblCodTela->setFont(f);
    lblCodTela->setAlignment(Qt::AlignRight);
    left->addWidget(lblCodTela);
    grbDadosRel = new GroupBox(this);
    grbDadosRel->setObjectName(QStringLiteral("grbDadosRel"));
    m_criteria = new QVBoxLayout(grbDadosRel);
    left->addWidget(grbDadosRel, 1);
    // Stretch 1 here against 0 for panMenu: extra width goes to the criteria and the side panel
    // keeps its natural width.
    row->addLayout(left, 1);

    panMenu = new Panel(this);
    panMenu->setObjectName(QStringLiteral("panMenu"));
    panMenu->setColor(color::buttonFace());
    auto *side = new QVBoxLayout(panMenu);
    side->setContentsMargins(2, 2, 2, 2);
    panHelp = new Panel(panMenu);
    panHelp->setObjectName(QStringLiteral("panHelp"));
    panHelp->setBevel(Panel::Bevel::Lowered);
    side->addWidget(panHelp, 1);
    panBotoes = new Panel(panMenu);
    panBotoes->setObjectName(QStringLiteral("panBotoes"));
    m_buttons = new QVBoxLayout(panBotoes);
    m_buttons->setContentsMargins(2, 2, 2, 2);
    sbtConfirma = new FlatButton(panBotoes);
    sbtConfirma->setObjectName(QStringLiteral("sbtConfirma"));
    sbtConfirma->setCaption(QStringLiteral("Confirmar"));
    sbtConfirma->setHint(QStringLiteral("Confirmar"));
    sbtConfirma->setGlyph(style()->standardIcon(QStyle::SP_DialogApplyButton));
    sbtConfirma->setIconSize(QSize(24, 24));
    // The lambda calls the virtual method, so a screen that overrides sbtConfirmaClick needs no
    // new connection.
    sbtConfirma->OnClick = [this] { sbtConfirmaClick(); };
    m_buttons->addWidget(sbtConfirma);
    side->addWidget(panBotoes);
    row->addWidget(panMenu);

    // Key events go to the focused child, not to the dialog, so the filter sits on the
    // application; eventFilter narrows them to this window.
    qApp->installEventFilter(this);
}

TfrmRotiGeral::~TfrmRotiGeral() {
    // qApp is null once the application object is gone, and there is then nothing to unregister
    // from.
    if (qApp)
        qApp->removeEventFilter(this);
}

// Reparenting to panBotoes makes the panel the owner, so the button is destroyed with the dialog.
void TfrmRotiGeral::addButton(FlatButton *button) {
    button->setParent(panBotoes);
    m_buttons->addWidget(button);
}

// FormShow runs while the dialog is still hidden; if it throws, exec() is not reached and nothing
// is shown.
int TfrmRotiGeral::ShowModal() {
    FormShow();
    return exec();
}

void TfrmRotiGeral::Close() { close(); }

// Kept out of the constructor because a virtual call there would stop at this class; createDialog
// calls it on the finished object.
void TfrmRotiGeral::FormCreate() { Trad(this); }

void TfrmRotiGeral::FormShow() {}

void TfrmRotiGeral::FormActivate() {}

void TfrmRotiGeral::FormClose(CloseAction &action) { action = CloseAction::Hide; }

// Key is both input and output. Zeroing it after Enter also keeps the press from QDialog, which
// would click a default button.
void TfrmRotiGeral::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift) {
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && !(Shift & Qt::ControlModifier)) {
        focusNextControl(true);
        Key = 0;
    } else if (Key == Qt::Key_Escape) {
        Close();
        Key = 0;
    }
}

void TfrmRotiGeral::sbtConfirmaClick() { accept(); }

bool TfrmRotiGeral::event(QEvent *event) {
    const bool r = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        guarded([this] { FormActivate(); });
    return r;
}

// QDialog sends its own cancels here. Going through close() gives FormClose its say; closeEvent
// ends with done(), not reject(), so the two do not call each other in a loop.
void TfrmRotiGeral::reject() { close(); }

void TfrmRotiGeral::closeEvent(QCloseEvent *event) {
    CloseAction action = CloseAction::Hide;
    // A false from guarded() counts like CloseAction::None: the dialog stays open.
    if (!guarded([&] { FormClose(action); }) || action == CloseAction::None) {
        event->ignore();
        return;
    }
    // Ignoring the event keeps the modal loop running while the window is minimised.
    if (action == CloseAction::Minimize) {
        event->ignore();
        showMinimized();
        return;
    }
    event->accept();
    // Any code but Accepted is brought down to Rejected: a 5 left by setResult() reaches the
    // caller of exec() as 0.
    if (result() != Accepted)
        setResult(Rejected);
    QDialog::done(result());
    // Deletion is deferred because this handler is still running on the object.
    if (action == CloseAction::Free)
        deleteLater();
}

bool TfrmRotiGeral::eventFilter(QObject *watched, QEvent *event) {
    // sendEvent below passes through this filter again; m_delivering lets the replacement key by
    // without a second FormKeyDown.
    if (event->type() != QEvent::KeyPress || m_delivering)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    // Once, at the widget with the focus, for keys pressed in this dialog.
    if (!w || w != QApplication::focusWidget() || w->window() != this)
        return false;
    auto *k = static_cast<QKeyEvent *>(event);
    int key = k->key();
    const Qt::KeyboardModifiers mods = k->modifiers();
    if (!guarded([&] { FormKeyDown(key, mods); }) || key == 0)
        return true;
    // Key unchanged: the original event goes on to the control untouched.
    if (key == k->key())
        return false;
    // A changed key needs a new event, since the old one still carries the old code and text. Only
    // Tab gets a text of its own.
    QKeyEvent rewritten(QEvent::KeyPress, key, mods, key == Qt::Key_Tab ? QStringLiteral("\t") : QString());
    QPointer<QWidget> target = w;
    m_delivering = true;
    QApplication::sendEvent(target, &rewritten);
    m_delivering = false;
    return true;
}

} // namespace est
