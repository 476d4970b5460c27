// The base dialog: its creation step, modal showing, hiding on close, and
// the key handling every dialog built on it shares.
#include "data/errors.h"
#include "suite/frm_padrao.h"
#include "suite/frm_roti_geral.h"
#include "support/captured_errors.h"
#include "vcl/choice_controls.h"
#include "vcl/edit.h"
#include "vcl/event_guard.h"
#include "vcl/flat_button.h"
#include "vcl/panels.h"

#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <optional>

using namespace est;

namespace {
// A small dialog with one list and two fields, enough to watch Enter, Escape and a refused exit.
// Its log shows the order in which the base calls the handlers.
class Filter : public TfrmRotiGeral {
public:
    QStringList log;
    Edit *e1, *e2;
    ComboBox *cbb;
    // While true, leaving e1 throws from its OnExit.
    bool refuseE1 = false;

    Filter() {
        // Created in the order e1, e2, cbb but laid out with the list on top. Qt's default tab
        // order follows creation, which puts e2 straight after e1.
        e1 = new Edit(grbDadosRel);
        e2 = new Edit(grbDadosRel);
        cbb = new ComboBox(grbDadosRel);
        cbb->setItems({QStringLiteral("Fornecedor"), QStringLiteral("Cliente")});
        criteriaLayout()->addWidget(cbb);
        criteriaLayout()->addWidget(e1);
        criteriaLayout()->addWidget(e2);
        e1->OnExit = [this] {
            if (refuseE1)
                throw Error(QStringLiteral("Data de entrada inicial deve ser informada."));
        };
    }
    void FormCreate() override {
        TfrmRotiGeral::FormCreate();
        log << "create";
    }
    void FormShow() override { log << "show"; }
    void FormActivate() override { log << "activate"; }
    // While the list is open the base handler is not reached, so Enter and Escape are not taken as
    // commands to the dialog.
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override {
        if (cbb->droppedDown())
            return; // the open list keeps its keys
        TfrmRotiGeral::FormKeyDown(key, shift);
    }
    // Hiding is enough to end the modal loop. The object and the contents of its fields stay for
    // the next ShowModal.
    void sbtConfirmaClick() override {
        log << "confirm";
        hide();
    }
};

// Runs f once the dialog is up (inside its modal loop).
void whenShown(QDialog *d, std::function<void()> f) {
    // Queues itself again until the dialog is both visible and active, as key clicks need the
    // focus. It has to be called before ShowModal, which blocks. With d as the context object, a
    // pending call is dropped if the dialog is destroyed.
    QTimer::singleShot(0, d, [d, f] {
        if (!d->isVisible() || QApplication::activeWindow() != d) {
            whenShown(d, f);
            return;
        }
        f();
    });
}
} // namespace

class TstFrmRotiGeral : public QObject {
    Q_OBJECT
    std::optional<CapturedErrors> errors;

private slots:
    void init() { errors.emplace(); }
    void cleanup() { errors.reset(); }

    void keysAndClosing() {
        std::unique_ptr<Filter> f(createDialog<Filter>());
        QCOMPARE(f->log, QStringList{"create"});
        // The results are carried out of the lambda and compared after ShowModal. A failing
        // QCOMPARE inside it would return from the lambda alone and leave the dialog open.
        QWidget *afterEnter = nullptr, *afterRefused = nullptr;
        whenShown(f.get(), [&] {
            f->e1->setFocus();
            QTest::keyClick(f->e1, Qt::Key_Return);
            afterEnter = QApplication::focusWidget();
            f->e1->setFocus();
            // Switched on once e1 has the focus again, so the refusal hits the Enter that follows.
            f->refuseE1 = true;
            QTest::keyClick(f->e1, Qt::Key_Return);
            afterRefused = QApplication::focusWidget();
            // Lifted before Escape, so that leaving e1 while the dialog closes is not refused as
            // well.
            f->refuseE1 = false;
            QTest::keyClick(f->e1, Qt::Key_Escape);
        });
        f->ShowModal();
        QCOMPARE(afterEnter, f->e2);
        QCOMPARE(afterRefused, f->e1);
        QCOMPARE(errors->messages, QStringList{"Data de entrada inicial deve ser informada."});
        QVERIFY(!f->isVisible());
        // Looks at the first three entries alone, which leaves room for further activations later
        // in the log.
        QCOMPARE(f->log.mid(0, 3), (QStringList{"create", "show", "activate"}));

        // Hidden, not gone: it opens again with its controls as they were.
        f->e2->setText(QStringLiteral("guardado"));
        f->log.clear();
        whenShown(f.get(), [&] { f->sbtConfirma->Click(); });
        f->ShowModal();
        // The second showing starts with "show" and not "create": the creation step belongs to
        // createDialog, not to ShowModal.
        QCOMPARE(f->log.mid(0, 1), QStringList{"show"});
        QVERIFY(f->log.contains("confirm"));
        QCOMPARE(f->e2->text(), QStringLiteral("guardado"));
    }

    void openListKeepsItsKeys() {
        std::unique_ptr<Filter> f(createDialog<Filter>());
        bool open = false, stillShown = false;
        whenShown(f.get(), [&] {
            f->cbb->setFocus();
            f->cbb->showPopup();
            open = f->cbb->droppedDown();
            // Escape goes to the list, which closes; the dialog stays.
            QTest::keyClick(f->cbb->view(), Qt::Key_Escape);
            stillShown = f->isVisible();
            // Ends the modal loop. Without it ShowModal would not return, as the Escape above was
            // used up by the list.
            f->Close();
        });
        f->ShowModal();
        QVERIFY(open);
        QVERIFY(stillShown);
    }
};

QTEST_MAIN(TstFrmRotiGeral)
#include "tst_frm_roti_geral.moc"
