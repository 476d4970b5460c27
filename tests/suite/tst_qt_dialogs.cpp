// The dialogs an operator sees, driven as an operator would: Portuguese
// buttons, the alert's numbering, Escape, and the busy animation.
#include "suite/busy_animation.h"
#include "suite/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace est;

namespace {
// Once the modal box is up: record its buttons, then press the one captioned
// `press` (or Escape when empty).
void whenModal(QStringList *captions, QString *text, const QString &press) {
    // Has to be called before the dialog, which blocks until a button is pressed; the timer then
    // fires inside its event loop. The pointers are copied into the lambda, so the captions and
    // text they lead to must outlive the dialog call.
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            whenModal(captions, text, press); // not up yet
            return;
        }
        *text = box->text();
        QAbstractButton *target = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            // The ampersand marks the shortcut letter, so "&Sim" is recorded and compared as
            // "Sim". text() returns a copy, which means the button itself keeps its mark.
            captions->append(b->text().remove(QLatin1Char('&')));
            if (b->text().remove(QLatin1Char('&')) == press)
                target = b;
        }
        // Escape is also sent when no caption matches, so a misspelt name closes the box and shows
        // up as a wrong result instead of hanging the test.
        if (target)
            QTest::mouseClick(target, Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key_Escape);
    });
}
} // namespace

class TstQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void confirmation_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        QTest::newRow("sim") << "Sim" << int(mrYes);
        QTest::newRow("não") << "Não" << int(mrNo);
        // The box has no Cancel button, so Escape has to count as No and must not confirm
        // anything.
        QTest::newRow("escape") << "" << int(mrNo);
    }
    void confirmation() {
        QFETCH(QString, press);
        QFETCH(int, result);
        QtDialogs d;
        QStringList captions;
        QString text;
        whenModal(&captions, &text, press);
        const int r = d.messageDlg(QStringLiteral("Confirma exclusão?"), MsgDlgType::Confirmation,
                                   MsgDlgBtn::Yes | MsgDlgBtn::No, 0);
        QCOMPARE(r, result);
        QCOMPARE(text, QStringLiteral("Confirma exclusão?"));
        // Compares the order as well as the wording of the buttons.
        QCOMPARE(captions, (QStringList{"Sim", "Não"}));
    }

    void errorBoxHasOk() {
        QtDialogs d;
        QStringList captions;
        QString text;
        whenModal(&captions, &text, QStringLiteral("OK"));
        d.error(QStringLiteral("Filial não cadastrada."));
        QCOMPARE(captions, QStringList{"OK"});
        QCOMPARE(text, QStringLiteral("Filial não cadastrada."));
    }

    void alertNumbersItsButtons_data() {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        // The result is 10 plus the button's position counted from 0: Valida gives 10, Grava 11
        // and Cancela 12. Escape answers like the last button, so it is 12 here too.
        QTest::newRow("first") << "Valida" << 10;
        QTest::newRow("second") << "Grava" << 11;
        QTest::newRow("third") << "Cancela" << 12;
        QTest::newRow("escape is the last") << "" << 12;
    }
    void alertNumbersItsButtons() {
        QFETCH(QString, press);
        QFETCH(int, result);
        QtDialogs d;
        QStringList captions;
        QString text;
        // Queued first, since msgAlertEx does not return until the box is closed.
        whenModal(&captions, &text, press);
        const int r = d.msgAlertEx(QStringLiteral("Escolha uma das opcões abaixo:"), MsgDlgType::Confirmation,
                                   {QStringLiteral("Valida"), QStringLiteral("Grava"), QStringLiteral("Cancela")},
                                   2, 1, 0, 0);
        QCOMPARE(r, result);
        QCOMPARE(captions, (QStringList{"Valida", "Grava", "Cancela"}));
    }

    void busyAnimationIsModeless() {
        QtDialogs d;
        QWidget form;
        form.resize(400, 300);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        d.activeShowAvi(&form, aviFetch, QStringLiteral("Recebendo lançamento de entrada do servidor..."));
        // Reached while the animation is still up: activeShowAvi returns at once, so the work it
        // announces can go on behind it.
        QVERIFY(d.showAviActive());
        auto *avi = qobject_cast<BusyAnimation *>(d.aviWidget());
        QVERIFY(avi);
        QCOMPARE(avi->caption(), QStringLiteral("Recebendo lançamento de entrada do servidor..."));
        QVERIFY(!QApplication::activeModalWidget());
        // The animation's geometry is in screen coordinates, so the form's rectangle is mapped to
        // the screen before asking whether it holds the animation's centre.
        QVERIFY(QRect(form.mapToGlobal(QPoint(0, 0)), form.size()).contains(avi->geometry().center()));
        // A second call while one is showing keeps the same widget, so avi is still the one to
        // look at. With no caption given it shows the default for its kind.
        d.activeShowAvi(&form, aviConnect, QString());
        QCOMPARE(avi->caption(), BusyAnimation::defaultCaption(aviConnect));
        d.deactiveShowAvi();
        QVERIFY(!d.showAviActive());
        // The widget is hidden and not deleted, which is why avi can still be asked here.
        QVERIFY(!avi->isVisible());
    }
};

QTEST_MAIN(TstQtDialogs)
#include "tst_qt_dialogs.moc"
