/*
 * Answers dialogs without showing them, for tests. Results and file paths are queued beforehand
 * and taken in first-in, first-out order, from separate queues. Message, alert and animation calls
 * each leave a DialogRecord in m_records, which the text queries read. A question that finds no
 * fitting answer adds a line to m_failures and gets a fallback, so the code under test keeps
 * running.
 */
#include "suite/scripted_dialogs.h"

#include "suite/dialogs_buttons.h"

#include <QWidget>
#include <QtGlobal>

namespace est {

namespace {
DialogKind kindOf(MsgDlgType type, MsgDlgButtons buttons) {
    // More than one button outweighs the type: an Error offering Yes and No is recorded as
    // Confirmation, so texts(DialogKind::Error) does not list it.
    const bool question = dialogButtons(buttons).size() > 1;
    if (question)
        return DialogKind::Confirmation;
    switch (type) {
    case MsgDlgType::Error:
        return DialogKind::Error;
    case MsgDlgType::Warning:
        return DialogKind::Warning;
    case MsgDlgType::Information:
        return DialogKind::Information;
    case MsgDlgType::Confirmation:
        return DialogKind::Confirmation;
    case MsgDlgType::Custom:
        break;
    }
    return DialogKind::Message;
}

QString oneLine(const QString &s) {
    QString t = s;
    // The pair goes first; replacing the lone line feed before it would leave a carriage return in
    // front of each " / ".
    t.replace(QLatin1String("\r\n"), QLatin1String(" / "));
    t.replace(QLatin1Char('\n'), QLatin1String(" / "));
    return t;
}
} // namespace

ScriptedDialogs &ScriptedDialogs::answer(int result) {
    m_answers.append(result);
    return *this;
}

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    // Animation captions are skipped, so the list holds just what messages and alerts said.
    for (const DialogRecord &r : m_records)
        if (r.kind != DialogKind::Progress)
            out.append(r.text);
    return out;
}

QStringList ScriptedDialogs::texts(DialogKind kind) const {
    QStringList out;
    for (const DialogRecord &r : m_records)
        if (r.kind == kind)
            out.append(r.text);
    return out;
}

QString ScriptedDialogs::lastText() const {
    for (auto it = m_records.crbegin(); it != m_records.crend(); ++it)
        if (it->kind != DialogKind::Progress)
            return it->text;
    return QString();
}

ScriptedDialogs &ScriptedDialogs::answerFile(const QString &path) {
    m_files.append(path);
    return *this;
}

QString ScriptedDialogs::openFileName(const QString &caption, const QString &) {
    // Captions of file questions are kept apart from m_records, so texts() and lastText() do not
    // return them.
    m_fileQuestions.append(caption);
    if (m_files.isEmpty()) {
        m_failures.append(QStringLiteral("unanswered file question: \"%1\"").arg(caption));
        qWarning("ScriptedDialogs: unanswered file question: %s", qPrintable(caption));
        // The empty path is also what a cancelled dialog returns, so the caller takes its cancel
        // branch.
        return QString();
    }
    return m_files.takeFirst();
}

// Drops unused answers as well as records, so nothing queued for one case answers the next. The
// animation fields keep their values.
void ScriptedDialogs::clear() {
    m_answers.clear();
    m_files.clear();
    m_fileQuestions.clear();
    m_records.clear();
    m_failures.clear();
}

// Marks rec and returns the result without storing either; the caller appends the record once the
// answer is filled in.
int ScriptedDialogs::takeAnswer(DialogRecord &rec, const QList<int> &valid, int fallback) {
    if (m_answers.isEmpty()) {
        rec.unanswered = true;
        m_failures.append(QStringLiteral("unanswered question: \"%1\"").arg(oneLine(rec.text)));
        qWarning("ScriptedDialogs: unanswered question: %s", qPrintable(oneLine(rec.text)));
        return fallback;
    }
    // The answer is used up even when it does not fit. With mrOk (1) queued, a Yes/No question
    // accepting 6 and 7 records a failure and returns the fallback 7; the next question takes the
    // next entry.
    const int a = m_answers.takeFirst();
    if (!valid.contains(a)) {
        rec.unanswered = true;
        m_failures.append(QStringLiteral("answer %1 does not fit the question \"%2\"")
                              .arg(a)
                              .arg(oneLine(rec.text)));
        return fallback;
    }
    return a;
}

int ScriptedDialogs::messageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons, int) {
    DialogRecord rec;
    rec.kind = kindOf(type, buttons);
    rec.text = text;
    rec.buttons = buttons;
    const QList<DialogButton> offered = dialogButtons(buttons);
    // A single button leaves the queue untouched, so tests queue nothing for plain messages.
    if (offered.size() == 1) {
        rec.answer = offered.first().result; // nothing to choose: no answer is taken
    } else {
        QList<int> valid;
        for (const DialogButton &b : offered)
            valid.append(b.result);
        rec.answer = takeAnswer(rec, valid, safeAnswer(buttons));
    }
    m_records.append(rec);
    return rec.answer;
}

int ScriptedDialogs::msgAlertEx(const QString &text, MsgDlgType, const QStringList &captions,
                                int lastIndex, int, int, int) {
    DialogRecord rec;
    rec.kind = DialogKind::Alert;
    rec.text = text;
    int count = int(captions.size());
    // Cuts the captions by the same rule as the Qt alert, so both give a button the same number.
    if (lastIndex >= 0 && lastIndex + 1 < count)
        count = lastIndex + 1;
    rec.captions = captions.mid(0, count);
    if (count == 0)
        rec.captions = QStringList{QStringLiteral("OK")};
    QList<int> valid;
    // Three captions accept 10, 11 and 12; a modal result such as mrYes (6) is rejected.
    for (int i = 0; i < rec.captions.size(); ++i)
        valid.append(alertFirstAnswer + i);
    if (valid.size() == 1)
        rec.answer = valid.first();
    else
        rec.answer = takeAnswer(rec, valid, valid.last());
    m_records.append(rec);
    return rec.answer;
}

void ScriptedDialogs::activeShowAvi(QWidget *over, int kind, const QString &caption) {
    DialogRecord rec;
    rec.kind = DialogKind::Progress;
    rec.text = caption;
    rec.aviKind = kind;
    // Only the start is recorded; stopping just clears the flag, so the last kind and caption stay
    // readable.
    m_records.append(rec);
    m_aviActive = true;
    m_aviKind = kind;
    m_aviCaption = caption;
    m_aviOver = over;
}

void ScriptedDialogs::deactiveShowAvi() {
    m_aviActive = false;
}

} // namespace est
