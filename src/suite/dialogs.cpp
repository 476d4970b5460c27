/*
 * Sends every message, question and busy animation of the suite to one replaceable Dialogs object.
 * The free functions look it up through dialogs() at each call, so an object set with setDialogs
 * takes effect at once, and the Qt one serves when none is set. The first use also routes the
 * error reporter to the same place.
 */
#include "suite/dialogs.h"

#include "data/errors.h"
#include "suite/qt_dialogs.h"
#include "vcl/event_guard.h"

namespace est {

namespace {
// Returns a reference to the pointer so that setDialogs can assign through it.
Dialogs *&current() {
    static Dialogs *d = nullptr;
    return d;
}
Dialogs &fallback() {
    static QtDialogs d;
    return d;
}
void routeReporter() {
    static bool routed = false;
    if (routed)
        return;
    routed = true;
    // The lambda asks dialogs() for each error and keeps no pointer, so it follows later
    // replacements.
    setErrorReporter([](const QString &message) { dialogs().error(message); });
}
} // namespace

void Dialogs::error(const QString &text) { messageDlg(text, MsgDlgType::Error, MsgDlgBtn::OK, 0); }

void Dialogs::warning(const QString &text) { messageDlg(text, MsgDlgType::Warning, MsgDlgBtn::OK, 0); }

void Dialogs::information(const QString &text) {
    messageDlg(text, MsgDlgType::Information, MsgDlgBtn::OK, 0);
}

bool Dialogs::confirm(const QString &text) {
    // Closing the box or any answer but Yes counts as no.
    return messageDlg(text, MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No, 0) == mrYes;
}

Dialogs &dialogs() {
    routeReporter();
    Dialogs *d = current();
    return d ? *d : fallback();
}

// Returns the former object so a caller can restore it; null brings back the Qt fallback. Nothing
// is deleted here, so the object must outlive its use.
Dialogs *setDialogs(Dialogs *d) {
    routeReporter();
    Dialogs *old = current();
    current() = d;
    return old;
}

void MensErro(const QString &text, bool abort) {
    // MensErroAbort shows the text and throws, so the line below runs only without abort and the
    // text appears once.
    if (abort)
        MensErroAbort(text);
    dialogs().error(text);
}

void MensErroAbort(const QString &text) {
    dialogs().error(text);
    throw Abort();
}

int MessageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons, int helpContext) {
    return dialogs().messageDlg(text, type, buttons, helpContext);
}

void ShowMessage(const QString &text) {
    dialogs().messageDlg(text, MsgDlgType::Custom, MsgDlgBtn::OK, 0);
}

int MsgAlertEx(const QString &text, MsgDlgType type, const QStringList &captions, int lastIndex,
               int defaultButton, int minWidth, int helpContext) {
    return dialogs().msgAlertEx(text, type, captions, lastIndex, defaultButton, minWidth, helpContext);
}

void ActiveShowAvi(QWidget *form, int kind) { dialogs().activeShowAvi(form, kind, QString()); }

void ActiveShowAvi(QWidget *form, int kind, const QString &caption) {
    dialogs().activeShowAvi(form, kind, caption);
}

void DeactiveShowAvi() { dialogs().deactiveShowAvi(); }

} // namespace est
