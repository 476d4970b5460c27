// The scripted dialogs: answers from the queue, questions nobody answered,
// and the way errors reach the operator (MensErro, the event guard).
#include "data/errors.h"
#include "suite/scripted_dialogs.h"
#include "vcl/event_guard.h"

#include <QtTest>

using namespace est;

// Each test makes its own ScriptedDialogs and then a DialogsScope on it. The order matters: the
// scope is destroyed first and so puts the previous dialogs back while d still exists.
class TstScriptedDialogs : public QObject {
    Q_OBJECT
private slots:
    void answersInOrder() {
        ScriptedDialogs d;
        DialogsScope scope(d);
        // One queue serves every kind of question, so the answers must be listed in the order the
        // questions come. answerAlert takes a button position counted from 0.
        d.answerYes().answerNo().answerAlert(2);
        QVERIFY(dialogs().confirm(QStringLiteral("Confirma exclusão?")));
        QCOMPARE(MessageDlg(QStringLiteral("Cancelar operação?"), MsgDlgType::Confirmation,
                            MsgDlgBtn::Yes | MsgDlgBtn::No, 0),
                 int(mrNo));
        const QStringList btns{"Valida", "Grava", "Cancela"};
        // Position 2 is "Cancela", and alerts number their buttons from 10, hence 12.
        QCOMPARE(MsgAlertEx(QStringLiteral("Escolha uma das opcões abaixo:"), MsgDlgType::Confirmation,
                            btns, 2, 1, 0, 0),
                 12);
        EST_VERIFY_DIALOGS(d);
        QCOMPARE(d.pendingAnswers(), 0);
        QCOMPARE(d.texts(DialogKind::Confirmation),
                 (QStringList{"Confirma exclusão?", "Cancelar operação?"}));
        // The alert is recorded with its captions, so a test can check which buttons were offered
        // as well as the text.
        QCOMPARE(d.records().last().kind, DialogKind::Alert);
        QCOMPARE(d.records().last().captions, btns);
    }

    void unansweredQuestionFailsWithTheSafeAnswer_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("answer");
        // With nothing queued the answer is the one that does least: No for Yes/No, Cancel where
        // it is offered, and the last button of an alert. That alert has two buttons, so its last
        // is 10 + 1 = 11.
        QTest::newRow("yes/no") << 0 << int(mrNo);
        QTest::newRow("yes/no/cancel") << 1 << int(mrCancel);
        QTest::newRow("alert: last button") << 2 << 11;
        QTest::newRow("wrong answer kind") << 3 << int(mrNo);
    }
    void unansweredQuestionFailsWithTheSafeAnswer() {
        QFETCH(int, which);
        QFETCH(int, answer);
        ScriptedDialogs d;
        DialogsScope scope(d);
        // The warning is expected just for the cases with an empty queue. QtTest fails a test
        // whose ignored message does not arrive, so the wrong-kind case must not announce it.
        if (which == 3)
            d.answerAlert(0); // an alert's answer to a Yes/No question
        else
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unanswered question"));
        int got = 0;
        switch (which) {
        // Cases 0 and 3 ask the same question. What differs is the queue, empty in one and holding
        // an alert's answer in the other.
        case 0:
        case 3:
            got = MessageDlg(QStringLiteral("Confirma?"), MsgDlgType::Confirmation,
                             MsgDlgBtn::Yes | MsgDlgBtn::No, 0);
            break;
        case 1:
            got = MessageDlg(QStringLiteral("Confirma?"), MsgDlgType::Confirmation,
                             MsgDlgBtn::Yes | MsgDlgBtn::No | MsgDlgBtn::Cancel, 0);
            break;
        case 2:
            got = MsgAlertEx(QStringLiteral("Reestabelecer conexão?"), MsgDlgType::Information,
                             {QStringLiteral("Sim"), QStringLiteral("Não")}, 1, 1, 20, 0);
            break;
        }
        QCOMPARE(got, answer);
        // A missing answer is noted as a failure and the call still returns, so the code under
        // test runs on to its end. The note quotes the question, which the next check relies on.
        QCOMPARE(d.failures().size(), 1);
        QVERIFY(d.failures().first().contains(which == 2 ? "Reestabelecer" : "Confirma?"));
        // An answer of the wrong kind leaves the question marked as unanswered too.
        QVERIFY(d.records().last().unanswered);
    }

    void messagesTakeNoAnswer() {
        ScriptedDialogs d;
        DialogsScope scope(d);
        // Queued as bait: none of the calls below is a real question, so it must still be there at
        // the end.
        d.answerYes();
        dialogs().warning(QStringLiteral("Atenção!"));
        dialogs().information(QStringLiteral("Pronto."));
        ShowMessage(QStringLiteral("Olá"));
        // An alert with one button leaves nothing to choose. It returns 10, its first button,
        // without touching the queue.
        QCOMPARE(MsgAlertEx(QStringLiteral("Só um"), MsgDlgType::Information, {QStringLiteral("OK")}, 0, 1, 0, 0),
                 10);
        QCOMPARE(d.pendingAnswers(), 1);
        QCOMPARE(d.texts(DialogKind::Warning), QStringList{"Atenção!"});
        QCOMPARE(d.texts(DialogKind::Information), QStringList{"Pronto."});
        QCOMPARE(d.texts(DialogKind::Message), QStringList{"Olá"});
        // The Yes left over must not count as a failure.
        EST_VERIFY_DIALOGS(d);
    }

    void mensErroWithAndWithoutAbort() {
        ScriptedDialogs d;
        DialogsScope scope(d);
        // With false the call returns after showing the text. With true, and in MensErroAbort, the
        // text is shown first and Abort is thrown afterwards, so all three texts end up in the
        // record.
        MensErro(QStringLiteral("Produto deve ser informado."), false); // goes on
        QVERIFY_THROWS_EXCEPTION(Abort, MensErro(QStringLiteral("Filial não cadastrada."), true));
        QVERIFY_THROWS_EXCEPTION(Abort, MensErroAbort(QStringLiteral("Filial não controla estoque.")));
        QCOMPARE(d.texts(DialogKind::Error), (QStringList{"Produto deve ser informado.", "Filial não cadastrada.",
                                                          "Filial não controla estoque."}));
    }

    void boundaryShowsErrorsOnce() {
        // What reaches Qt's event loop: an Abort after MensErro shows the
        // text once; a bare Error is shown by the guard; an Abort alone is silent.
        ScriptedDialogs d;
        DialogsScope scope(d);
        // guarded returns false when the call inside it throws, whichever of the three ways it
        // happens. The difference lies in who shows the text, so the list below has two entries
        // for three failures.
        QVERIFY(!guarded([] { MensErro(QStringLiteral("Data de entrada deve ser informada."), true); }));
        QVERIFY(!guarded([] { throw Error(QStringLiteral("Falha na conexão.")); }));
        QVERIFY(!guarded([] { throw Abort(); }));
        QCOMPARE(d.texts(DialogKind::Error),
                 (QStringList{"Data de entrada deve ser informada.", "Falha na conexão."}));
    }

    void progressAnimation() {
        ScriptedDialogs d;
        DialogsScope scope(d);
        QWidget form;
        ActiveShowAvi(&form, aviConnect);
        QVERIFY(d.showAviActive());
        QCOMPARE(d.aviKind(), 0);
        // Replaces the running animation without a DeactiveShowAvi in between, and the new kind,
        // caption and form are the ones reported.
        ActiveShowAvi(&form, aviProcess, QStringLiteral("Realizando fechamento do lançamento de entrada..."));
        QCOMPARE(d.aviKind(), 1);
        QCOMPARE(d.aviCaption(), QStringLiteral("Realizando fechamento do lançamento de entrada..."));
        QCOMPARE(d.aviOver(), &form);
        DeactiveShowAvi();
        QVERIFY(!d.showAviActive());
        QCOMPARE(d.texts(), QStringList{}); // animations are not messages
        // The two ActiveShowAvi calls are recorded; taking the animation down adds no record.
        QCOMPARE(d.records().size(), 2);
    }

    void scopeRestoresThePrevious() {
        ScriptedDialogs outer, inner;
        // Both outlive their scopes. When b ends with the inner block, outer takes the messages
        // again, which the text "fora" shows.
        DialogsScope a(outer);
        {
            DialogsScope b(inner);
            ShowMessage(QStringLiteral("dentro"));
        }
        ShowMessage(QStringLiteral("fora"));
        QCOMPARE(inner.texts(), QStringList{"dentro"});
        QCOMPARE(outer.texts(), QStringList{"fora"});
    }
};

QTEST_MAIN(TstScriptedDialogs)
#include "tst_scripted_dialogs.moc"
