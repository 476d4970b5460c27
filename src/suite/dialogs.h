#pragma once
// One interface for every dialog the screens show: the standard message
// dialog, the multi-button alert and the busy animation. The application
// installs QtDialogs; tests install ScriptedDialogs, which records what was
// shown and answers from a queue.
//
// setDialogs() also routes the event guard's error reporter to dialogs(), so
// an Error that reaches Qt's event loop is shown in the same error box that
// MensErro uses.
#include <QFlags>
#include <QString>
#include <QStringList>

class QWidget;

namespace est {

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

enum class MsgDlgBtn {
    Yes = 0x1,
    No = 0x2,
    OK = 0x4,
    Cancel = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
    All = 0x80,
    NoToAll = 0x100,
    YesToAll = 0x200,
    Help = 0x400,
};
Q_DECLARE_FLAGS(MsgDlgButtons, MsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(MsgDlgButtons)

// Modal results, as the classic dialogs number them.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// The alert's first button answers 10, the second 11, and so on.
constexpr int alertFirstAnswer = 10;

// Kinds of the busy animation the screens use: 0 connecting, 1 confirming or
// deleting, 6 fetching data. Other kinds show like 6.
enum AviKind : int { aviConnect = 0, aviProcess = 1, aviFetch = 6 };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The standard message dialog; returns the modal result of the button
    // pressed. Closing it without a button counts as Cancel when offered,
    // else No, else OK.
    virtual int messageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons,
                           int helpContext) = 0;

    // One button per caption, captions[0..lastIndex]; returns 10 + the
    // index of the button pressed. defaultButton is 1-based (0: the first);
    // minWidth is a minimum width of the text in average characters
    // (0: fit the text); helpContext is kept for the help system.
    virtual int msgAlertEx(const QString &text, MsgDlgType type, const QStringList &captions,
                           int lastIndex, int defaultButton, int minWidth, int helpContext) = 0;

    // The modeless busy animation over `over` (the active window when
    // null). A second call replaces the first; deactivation hides it.
    virtual void activeShowAvi(QWidget *over, int kind, const QString &caption) = 0;
    virtual void deactiveShowAvi() = 0;
    virtual bool showAviActive() const = 0;

    // Asks for a file to open; the path chosen, or empty when cancelled.
    // filter as the Qt file dialog takes it ("NF-e (*.xml);;Todos (*)").
    virtual QString openFileName(const QString &caption, const QString &filter) = 0;

    // Conveniences over messageDlg.
    void error(const QString &text);
    void warning(const QString &text);
    void information(const QString &text);
    bool confirm(const QString &text); // Yes/No; true on Yes
};

// The dialogs in use: the ones set last, else a QtDialogs of the process.
Dialogs &dialogs();
// Installs d (nullptr: back to the Qt dialogs); the caller keeps ownership.
// Returns the previous one (nullptr when it was the default).
Dialogs *setDialogs(Dialogs *d);

// Installs d for the lifetime of the object (tests).
class DialogsScope {
public:
    explicit DialogsScope(Dialogs &d) : m_previous(setDialogs(&d)) {}
    ~DialogsScope() { setDialogs(m_previous); }
    DialogsScope(const DialogsScope &) = delete;
    DialogsScope &operator=(const DialogsScope &) = delete;

private:
    Dialogs *m_previous;
};

// The classic entry points.
// Shows text as an error; with abort true the current operation then ends
// with a silent Abort (MensErroAbort, which says so to the compiler).
void MensErro(const QString &text, bool abort);
// The refusal: shows text as an error and ends the current operation with a
// silent Abort. Never returns, so callers need no throw of their own after it.
[[noreturn]] void MensErroAbort(const QString &text);
int MessageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons, int helpContext);
void ShowMessage(const QString &text);
int MsgAlertEx(const QString &text, MsgDlgType type, const QStringList &captions, int lastIndex,
               int defaultButton, int minWidth, int helpContext);
void ActiveShowAvi(QWidget *form, int kind);
void ActiveShowAvi(QWidget *form, int kind, const QString &caption);
void DeactiveShowAvi();

} // namespace est
