// The print package loaded by name, as the host loads it, from the print
// command of the maintenance screen: the dialog opens on the screen's branch
// and entry, previews the pages and writes the PDF, read back as text. A
// package that is not there is reported as the host reports any.
#include "browse/browse_fixture.h"
#include "print_pdf_text.h"

#include "vcl/flat_button.h"
#include "vcl/menus.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace est11000;
using namespace est11000::test;
using est::DialogKind;

namespace {

// Runs f; when the print dialog opens meanwhile, `act` is done on it and the
// dialog is closed.
void whilePrintOpen(const std::function<void(QWidget *)> &act, const std::function<void()> &f) {
    bool seen = false;
    QTimer timer;
    timer.setInterval(10);
    // A modal dialog keeps f from returning, but its nested event loop still runs timers, so the
    // dialog is found by polling every 10 ms. The captured locals stay alive because this function
    // waits for f.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // Another modal window, or none yet, leaves the timer running for the next look.
        if (!modal || modal->objectName() != QLatin1String("frmImprLancEnt"))
            return;
        // Stopped before act, because act processes events itself: a timer still running would
        // fire inside it and start act a second time on the same dialog.
        timer.stop();
        seen = true;
        act(modal);
        // Closing the dialog ends its loop and lets f return.
        modal->close();
    });
    timer.start();
    f();
    // In a helper QVERIFY2 returns from the helper alone: the test is marked as failed, but its
    // caller goes on.
    QVERIFY2(seen, "the print dialog did not open");
}

template <class W>
W *child(QWidget *dialog, const char *name) {
    W *w = dialog->findChild<W *>(QLatin1String(name));
    if (!w)
        qWarning("no %s in the print dialog", name);
    return w;
}

// The events are processed after the click so that work it queued is done before the caller reads
// the dialog again.
void press(QWidget *dialog, const char *button) {
    QTest::mouseClick(child<QAbstractButton>(dialog, button), Qt::LeftButton);
    QApplication::processEvents();
}

// The text goes in as key strokes and not by setText, so the edit's own key handling and
// validation take part. Selecting all and deleting first clears what the dialog had filled in.
void retype(QLineEdit *edit, const QString &text) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

// Qt Test runs the slots in the order declared here, so missingModule has to stay ahead of
// printFromTheScreen, which loads the package.
class TestPrintDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void missingModule();
    void printFromTheScreen();
};

void TestPrintDialog::initTestCase() {
    // When this check fails Qt Test runs none of the other slots, so a server that did not start
    // is reported once and not by each test.
    est::test::AppServerProcess *server = est::test::AppServerProcess::shared();
    QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
}

// Before any load: a loaded package stays loaded.
void TestPrintDialog::missingModule() {
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    QTemporaryDir empty;
    // The search path is state of the whole host, so each test sets its own. The temporary
    // directory has to live until the click below has been handled.
    est::hostState().packageDirs = {empty.path()};
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    // Cleared after the branch is chosen, so that the comparison sees just what the print command
    // raised.
    fx.dialogs().clear();
    QTest::mouseClick(fx.screen()->sbtImprimir, Qt::LeftButton);
    QApplication::processEvents();
    QCOMPARE(fx.dialogs().texts(DialogKind::Error),
             QStringList{QStringLiteral("O módulo Est12000 não está instalado (arquivo libEst12000.so não encontrado).")});
}

void TestPrintDialog::printFromTheScreen() {
    if (!est12000::test::havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    BrowseFixture fx;
    QVERIFY2(fx.ready(), qPrintable(fx.error()));
    est::hostState().packageDirs = {QStringLiteral(EST12000_PACKAGE_DIR)};
    TfrmEntrEstoque *f = fx.screen();
    QVERIFY(fx.chooseBranch(QStringLiteral("0001")));
    QVERIFY(fx.showEntry(QStringLiteral("0000000002")));
    QVERIFY(f->sbtImprimir->isEnabled());
    QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("one.pdf"));
    const QString days = dir.filePath(QStringLiteral("days.pdf"));
    // The values are collected while the dialog is open and compared after it closes, since a
    // QCOMPARE failing inside the lambda would leave the lambda and not the test. No page count
    // can be -1, so a step that was never reached shows up.
    int openPages = -1, onePages = -1, dayPages = -1;
    QString branchShown, fromShown, toShown;
    bool byEntry = false;
    fx.dialogs().clear();
    whilePrintOpen(
        [&](QWidget *d) {
            branchShown = child<QLineEdit>(d, "edtFilial")->text();
            fromShown = child<QLineEdit>(d, "edtLancIni")->text();
            toShown = child<QLineEdit>(d, "edtLancFim")->text();
            byEntry = child<QRadioButton>(d, "rbtLancamento")->isChecked();
            // One entry by default: previewed from the start, then written.
            openPages = child<QPrintPreviewWidget>(d, "preview")->pageCount();
            press(d, "sbtVisualizar");
            onePages = child<QPrintPreviewWidget>(d, "preview")->pageCount();
            retype(child<QLineEdit>(d, "edtArquivo"), one);
            // Writing the file leaves the dialog open; the steps for the date range go on in the
            // same one.
            press(d, "sbtConfirma");
            // The days before and of the processing date.
            QTest::mouseClick(child<QRadioButton>(d, "rbtDataEntrada"), Qt::LeftButton);
            retype(child<QLineEdit>(d, "depEntrIni"), demoDay(-1).toString(QStringLiteral("dd/MM/yyyy")));
            retype(child<QLineEdit>(d, "depEntrFim"), demoDay(0).toString(QStringLiteral("dd/MM/yyyy")));
            press(d, "sbtVisualizar");
            dayPages = child<QPrintPreviewWidget>(d, "preview")->pageCount();
            retype(child<QLineEdit>(d, "edtArquivo"), days);
            press(d, "sbtConfirma");
        },
        [&] { QTest::mouseClick(f->sbtImprimir, Qt::LeftButton); });
    fx.reactivate();
    EST_VERIFY_DIALOGS(fx.dialogs());
    QCOMPARE(fx.dialogs().texts(DialogKind::Error), QStringList());
    QCOMPARE(branchShown, QStringLiteral("0001 - Matriz São Paulo"));
    // A single entry is a range whose two ends are the same number.
    QCOMPARE(fromShown, QStringLiteral("0000000002"));
    QCOMPARE(toShown, QStringLiteral("0000000002"));
    QVERIFY(byEntry);
    QCOMPARE(openPages, 1);
    QCOMPARE(onePages, 1);
    // One page per entry: eight entries were made on the two days typed above.
    QCOMPARE(dayPages, 8);
    // The lists are compared in order, so the message for the single entry must come before the
    // one for the days.
    QCOMPARE(fx.dialogs().texts(DialogKind::Information),
             QStringList({QStringLiteral("Arquivo %1 gravado com 1 lançamento(s).").arg(one),
                          QStringLiteral("Arquivo %1 gravado com 8 lançamento(s).").arg(days)}));

    QString error;
    const QString text = est12000::test::pdfText(one, &error);
    QVERIFY2(!text.isEmpty(), qPrintable(error));
    for (const char *expected : {"Lançamento 0000000002", "88.230.146/0001-74", "Laticínios Serra Gaúcha Ltda",
                                 "000004595", "161,04", "02.01.01", "Detergente neutro"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    // pdftotext ends each page with a form feed, the last one too. Skipping empty parts keeps that
    // from counting as a ninth page.
    const QStringList pages = est12000::test::pdfText(days).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 8);
    // The pages follow the entry numbers, so index 4 is the fifth entry of the two days and the
    // last page is the highest number. The size check above has to come first, as at() needs a
    // valid index.
    QVERIFY(pages.at(4).contains(QStringLiteral("Lançamento 0000000030")));
    QVERIFY(pages.at(4).contains(QStringLiteral("389.174.520-60")));
    QVERIFY(pages.last().contains(QStringLiteral("Lançamento 0000000035")));
}

QTEST_MAIN(TestPrintDialog)
#include "tst_print_dialog.moc"
