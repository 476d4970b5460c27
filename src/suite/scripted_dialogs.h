#pragma once
// Dialogs for tests: every text shown is recorded with its kind, questions
// are answered from a queue, and a question that finds the queue empty (or
// an answer that does not fit the question) is recorded as a failure and
// answered with the safe answer (Cancel, No, or the alert's last button), so
// the test goes on and then fails clearly:
//
//     ScriptedDialogs d;
//     DialogsScope scope(d);
//     d.answer(mrYes);
//     ... drive the screen ...
//     EST_VERIFY_DIALOGS(d);               // no unanswered question
//     QCOMPARE(d.texts(DialogKind::Error), QStringList{"Filial não cadastrada."});
#include "suite/dialogs.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace est {

enum class DialogKind { Error, Warning, Information, Confirmation, Message, Alert, Progress };

struct DialogRecord {
    DialogKind kind = DialogKind::Message;
    QString text;           // the message, or the animation's caption
    QStringList captions;   // alert buttons
    MsgDlgButtons buttons;  // message dialog buttons
    int answer = mrNone;    // what the dialog returned
    int aviKind = -1;       // the animation's kind
    bool unanswered = false;
};

class ScriptedDialogs : public Dialogs {
public:
    // Queues the answers of the next questions, in order: a modal result
    // (mrYes, mrNo, ...) for a message dialog, 10, 11, ... for an alert.
    ScriptedDialogs &answer(int result);
    ScriptedDialogs &answerYes() { return answer(mrYes); }
    ScriptedDialogs &answerNo() { return answer(mrNo); }
    // The alert's button by its 0-based index.
    ScriptedDialogs &answerAlert(int buttonIndex) { return answer(alertFirstAnswer + buttonIndex); }
    int pendingAnswers() const { return int(m_answers.size()); }
    // Queues the path the next file question answers (empty: cancelled).
    ScriptedDialogs &answerFile(const QString &path);
    // The captions of the file questions asked, in order.
    const QStringList &fileQuestions() const { return m_fileQuestions; }

    const QList<DialogRecord> &records() const { return m_records; }
    QStringList texts() const; // every text, animations excluded
    QStringList texts(DialogKind kind) const;
    QString lastText() const;  // of the last non-animation record
    // Questions nobody answered and answers that did not fit; empty when all went well.
    const QStringList &failures() const { return m_failures; }
    void clear(); // records, failures and pending answers

    // The busy animation as the screen left it.
    int aviKind() const { return m_aviKind; }
    QString aviCaption() const { return m_aviCaption; }
    QWidget *aviOver() const { return m_aviOver; }

    int messageDlg(const QString &text, MsgDlgType type, MsgDlgButtons buttons,
                   int helpContext) override;
    int msgAlertEx(const QString &text, MsgDlgType type, const QStringList &captions, int lastIndex,
                   int defaultButton, int minWidth, int helpContext) override;
    void activeShowAvi(QWidget *over, int kind, const QString &caption) override;
    void deactiveShowAvi() override;
    bool showAviActive() const override { return m_aviActive; }
    QString openFileName(const QString &caption, const QString &filter) override;

private:
    int takeAnswer(DialogRecord &rec, const QList<int> &valid, int fallback);

    QList<int> m_answers;
    QStringList m_files;
    QStringList m_fileQuestions;
    QList<DialogRecord> m_records;
    QStringList m_failures;
    bool m_aviActive = false;
    int m_aviKind = -1;
    QString m_aviCaption;
    QPointer<QWidget> m_aviOver;
};

} // namespace est

// Fails the current Qt test when a question went unanswered or an answer
// did not fit; the message lists them.
#define EST_VERIFY_DIALOGS(d) \
    QVERIFY2((d).failures().isEmpty(), qPrintable((d).failures().join(QLatin1Char('\n'))))
