// The base maintenance form: its members, its lifecycle as a child window,
// and the base handlers a screen may keep.
#include "data/errors.h"
#include "suite/frm_padrao.h"
#include "suite/scripted_dialogs.h"
#include "vcl/data_grid.h"
#include "vcl/db_navigator.h"
#include "vcl/db_text.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/label.h"
#include "vcl/menus.h"
#include "vcl/page_control.h"
#include "vcl/panels.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QtTest>

using namespace est;

namespace {
// A screen that logs its handlers and keeps the base behaviour.
class Screen : public TfrmPadrao {
public:
    // Borrowed from the test that builds the screen. The handlers write through this pointer, so
    // the list must outlive the form.
    QStringList *log;
    // Read at the end of FormCreate, so a subclass can set it in its constructor and still be in
    // time.
    bool failCreate = false;
    // Replaces whatever the base FormClose chose. None keeps the window, Free lets it go.
    CloseAction closeWith = CloseAction::Free;
    // Optional flag of the test's own, set by the destructor. It tells that the form is gone when
    // no pointer to it was handed out.
    bool *destroyed = nullptr;
    MenuItem *mnuFiltro = nullptr;
    int filtro = 0;

    // The base constructor has already built mnuManutencao and sbxFormulario, so the extra menu
    // item and field can be hung on them here, before FormCreate runs.
    explicit Screen(QStringList *l) : log(l) {
        mnuFiltro = mnuManutencao->add(QStringLiteral("&Filtrar"));
        mnuFiltro->setShortCut(QStringLiteral("Ctrl+L"));
        mnuFiltro->OnClick = [this] { ++filtro; };
        auto *e = new Edit(sbxFormulario->content());
        // The object name is what findChild looks for later in childWindowLifecycle.
        e->setObjectName("edit");
    }
    ~Screen() override {
        if (destroyed)
            *destroyed = true;
    }
    // Logs before calling the base and throws after it, so a failing screen has already been
    // through the whole base creation step.
    void FormCreate() override {
        *log << "create";
        TfrmPadrao::FormCreate();
        if (failCreate)
            throw Error(QStringLiteral("Falha na conexão."));
    }
    // Records whether the frame is on screen at the moment the handler runs. The lifecycle test
    // expects "show hidden", that is, the handler comes before the window appears.
    void FormShow() override { *log << (frame()->isVisible() ? "show visible" : "show hidden"); }
    void FormActivate() override { *log << "activate"; }
    void FormDeactivate() override { *log << "deactivate"; }
    // The base runs first and its choice is then overwritten. A refused close logs "close" as
    // well, since the entry is written before the action is known.
    void FormClose(CloseAction &action) override {
        *log << "close";
        TfrmPadrao::FormClose(action);
        action = closeWith;
    }
    void dbnPadraoClick() override { *log << "navigate"; }
};

// A one-field dataset with the rows um, dois and três, left on the first. The beforeEdit hook
// captures this, so the object must stay where it was built.
struct Data {
    ClientDataSet cds{QStringLiteral("cdsLanctoEst")};
    bool refuseEdit = false;
    Data() {
        FieldSpec f;
        f.name = QStringLiteral("DSLANCESTQ");
        f.size = 20;
        cds.addField(f);
        cds.createDataSet();
        for (const char *t : {"um", "dois", "três"}) {
            cds.append();
            cds.fieldByName("DSLANCESTQ").setAsString(QString::fromUtf8(t));
            cds.post();
        }
        cds.first();
        // Installed after the rows are in. MensErro with true shows the text and throws Abort,
        // which leaves edit() before the state changes.
        cds.beforeEdit = [this](ClientDataSet &) {
            if (refuseEdit)
                MensErro(QStringLiteral("Operação bloqueada!"), true);
        };
    }
};
} // namespace

class TstFrmPadrao : public QObject {
    Q_OBJECT
private slots:
    // Every command of the bar has its hint and shows plainly whether it can
    // be used: in colour when enabled, without any colour when disabled.
    void commandsShowWhetherEnabled() {
        // Declared before the form and so destroyed after it, which keeps the form's log pointer
        // valid to the end.
        QStringList log;
        std::unique_ptr<Screen> s(createForm<Screen>(&log));
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        // Renders the button and counts the pixels whose HSV saturation is above 80 on Qt's scale
        // of 0 to 255. A grey pixel has equal red, green and blue and so a saturation of 0, which
        // leaves it out of the count.
        const auto colourful = [](FlatButton *b) {
            const QImage img = b->grab().toImage();
            int count = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (QColor(img.pixel(x, y)).hsvSaturation() > 80)
                        ++count;
            return count;
        };
        const QList<FlatButton *> buttons = s->panMenu->findChildren<FlatButton *>();
        // Eleven is also the number of button names listed in membersAsScreensNeedThem. A command
        // added to the bar has to be entered in both places.
        QCOMPARE(buttons.size(), 11);
        for (FlatButton *b : buttons) {
            QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->objectName()));
            // Both states are forced by hand, so the result does not depend on which commands
            // happen to be enabled without a dataset.
            b->setEnabled(true);
            QVERIFY2(colourful(b) > 10, qPrintable(b->objectName()));
            b->setEnabled(false);
            QVERIFY2(colourful(b) == 0, qPrintable(b->objectName()));
        }
    }

    void membersAsScreensNeedThem() {
        QStringList log;
        std::unique_ptr<Screen> s(createForm<Screen>(&log));
        // createForm has run FormCreate once by the time it returns, and nothing has been shown or
        // activated yet.
        QCOMPARE(log, QStringList{"create"});
        for (const char *name : {"sbtConfirmar", "sbtCancelar", "sbtIncluir", "sbtAlterar", "sbtExcluir",
                                 "sbtProcurar", "sbtVerificar", "sbtOrdenar", "sbtAjuda", "sbtImprimir", "sbtFechar"}) {
            auto *b = s->findChild<FlatButton *>(QString::fromLatin1(name));
            QVERIFY2(b, name);
            QCOMPARE(b->parentWidget(), s->panMenu);
            // Without a focus policy a click on a command leaves the keyboard focus in the field
            // being edited.
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        }
        QCOMPARE(s->pgcPadrao->pageCount(), 2);
        QCOMPARE(s->pgcPadrao->activePage(), s->tshFolhaDados);
        QVERIFY(s->tshFolhaDados->isAncestorOf(s->dbgPadrao));
        QVERIFY(s->panNavigator->isAncestorOf(s->dbtNome));
        QVERIFY(s->panNavigator->isAncestorOf(s->dbnPadrao));
        // No dataset is attached to dtsPadrao at this point, so there is nothing these commands
        // could act on.
        for (MenuItem *m : {s->mnuIncluir, s->mnuAlterar, s->mnuExcluir, s->mnuProcurar, s->mnuVerificar,
                            s->mnuCancelar, s->mnuConfirmar})
            QVERIFY(!m->isEnabled());
        QVERIFY(s->mnuFolhaDados->checkedMark());
        s->lblCodTela->setCaption(QStringLiteral("EST11000"));
        s->msgPadrao.setLines({QStringLiteral("Excl|Confirma exclusão?")});
        // The key was stored as "Excl" and is asked for as "excl", since lookup ignores case. The
        // lines set on msgPadrao must not turn up in msgMensagensPadroes, which stays at 0.
        QCOMPARE(s->msgPadrao.Msg("excl"), QStringLiteral("Confirma exclusão?"));
        QCOMPARE(s->msgMensagensPadroes.count(), 0);
    }

    void failedCreationReachesTheCaller() {
        struct Failing : Screen {
            explicit Failing(QStringList *l, bool *d) : Screen(l) {
                failCreate = true;
                destroyed = d;
            }
        };
        QStringList log;
        bool destroyed = false;
        // The exception leaves createForm before a pointer is returned, so the caller has nothing
        // to delete. The destroyed flag proves that the half-made form was released on the way
        // out.
        QVERIFY_THROWS_EXCEPTION(Error, createForm<Failing>(&log, &destroyed));
        QVERIFY(destroyed);
    }

    void childWindowLifecycle() {
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        area.activateWindow();
        // Keyboard focus and the activation handlers need an active top-level window, so nothing
        // goes on until the area is one.
        QVERIFY(QTest::qWaitForWindowActive(&area));
        QStringList log;
        // A guarded pointer, because the form deletes itself after a close with Free. It then
        // reads as null instead of dangling.
        QPointer<Screen> s = createForm<Screen>(&log);
        // The trailing blank is part of the test: the caption has to reach the child window's
        // title unchanged.
        s->setCaption(QStringLiteral("Lançamentos de Entrada "));
        s->showChild(&area);
        QVERIFY(s->subWindow());
        QCOMPARE(s->subWindow()->windowTitle(), QStringLiteral("Lançamentos de Entrada "));
        QCOMPARE(log, (QStringList{"create", "show hidden", "activate"}));
        QVERIFY(s->isActiveForm());

        // Another child window takes over, then gives back.
        auto *other = area.addSubWindow(new QWidget);
        other->show();
        area.setActiveSubWindow(other);
        // Compared directly, without waiting for events, so the handler has to run within
        // setActiveSubWindow.
        QCOMPARE(log.last(), QStringLiteral("deactivate"));
        QVERIFY(!s->isActiveForm());
        area.setActiveSubWindow(s->subWindow());
        QCOMPARE(log.last(), QStringLiteral("activate"));

        // Shortcuts of the screen's own menu items work in its window.
        s->findChild<Edit *>("edit");
        // Turns to the form page first, because a field on a hidden page cannot take the focus
        // that the next lines wait for.
        s->mnuFormularioClick();
        auto *e = s->findChild<Edit *>("edit");
        e->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), e);
        // Ctrl+L is the shortcut given to mnuFiltro in the Screen constructor. Its handler takes
        // filtro from 0 to 1.
        QTest::keyClick(e, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(s->filtro, 1);

        // A close the screen refuses keeps it; the base close frees it.
        s->closeWith = CloseAction::None;
        s->Close();
        QVERIFY(s->subWindow()->isVisible());
        s->closeWith = CloseAction::Free;
        // Drops the entries so far, among them the "close" of the refused attempt, so that the
        // next comparison sees one close and no more.
        log.clear();
        s->sbtFechar->Click();
        QCOMPARE(log, QStringList{"close"});
        // Polled while events are processed, since the deletion may come after Click has returned.
        QTRY_VERIFY(s.isNull());
        // The one window left is the plain one added above, so closing the screen also removed its
        // subwindow.
        QVERIFY(area.subWindowList().size() == 1);
    }

    void baseDataCommands() {
        ScriptedDialogs d;
        DialogsScope scope(d);
        // Declared before the form, so the dataset is still there when the form and its data
        // source are destroyed.
        Data data;
        QStringList log;
        std::unique_ptr<Screen> s(createForm<Screen>(&log));
        s->dtsPadrao.setDataSet(&data.cds);
        // Called by hand to match the commands to the dataset's Browse state before the first
        // checks.
        s->dtsPadraoStateChange();
        QVERIFY(s->sbtIncluir->isEnabled());
        QVERIFY(!s->sbtConfirmar->isEnabled());

        s->sbtIncluir->Click();
        // One click has to do three things: start the insert, turn to the form page, and swap
        // which commands are enabled on both the bar and the menu.
        QCOMPARE(data.cds.state(), DataSetState::Insert);
        QCOMPARE(s->pgcPadrao->activePage(), s->tshFormulario);
        QVERIFY(s->mnuFormulario->checkedMark() && !s->mnuFolhaDados->checkedMark());
        QVERIFY(s->sbtConfirmar->isEnabled() && s->mnuConfirmar->isEnabled());
        QVERIFY(!s->sbtIncluir->isEnabled() && !s->mnuIncluir->isEnabled());
        s->sbtCancelar->Click();
        QCOMPARE(data.cds.state(), DataSetState::Browse);
        // Cancelling drops the row that was being inserted, so the three rows from Data remain.
        QCOMPARE(data.cds.recordCount(), 3);

        // The edit command: a refused edit leaves the dataset browsing.
        data.refuseEdit = true;
        // The Abort thrown by the beforeEdit hook must not escape from Click. The operator sees
        // the text once and the dataset stays in Browse.
        s->sbtAlterar->Click();
        QCOMPARE(data.cds.state(), DataSetState::Browse);
        QCOMPARE(d.texts(DialogKind::Error), QStringList{"Operação bloqueada!"});
        data.refuseEdit = false;
        s->mnuAlterar->Click();
        QCOMPARE(data.cds.state(), DataSetState::Edit);
        data.cds.fieldByName("DSLANCESTQ").setAsString("UM");
        s->mnuConfirmar->Click();
        QCOMPARE(data.cds.state(), DataSetState::Browse);
        QCOMPARE(data.cds.fieldByName("DSLANCESTQ").asString(), QStringLiteral("UM"));

        // Delete asks first.
        d.answerNo().answerYes();
        s->sbtExcluir->Click();
        QCOMPARE(data.cds.recordCount(), 3);
        s->sbtExcluir->Click();
        QCOMPARE(data.cds.recordCount(), 2);
        QCOMPARE(d.texts(DialogKind::Confirmation), (QStringList{"Confirma exclusão?", "Confirma exclusão?"}));
        EST_VERIFY_DIALOGS(d);
    }

    void navigator() {
        Data data;
        QStringList log;
        std::unique_ptr<Screen> s(createForm<Screen>(&log));
        s->dtsPadrao.setDataSet(&data.cds);
        s->dbtNome->setDataField("DSLANCESTQ");
        s->dbtNome->setDataSource(&s->dtsPadrao);
        QCOMPARE(s->dbtNome->text(), QStringLiteral("um"));
        QVERIFY(!s->dbnPadrao->button(NavigateBtn::Prior)->isEnabled());
        QTest::mouseClick(s->dbnPadrao->button(NavigateBtn::Last), Qt::LeftButton);
        // recNo counts from 0, so the last of three rows is number 2.
        QCOMPARE(data.cds.recNo(), 2);
        QCOMPARE(s->dbtNome->text(), QStringLiteral("três"));
        // A move made through the navigator also calls the screen's dbnPadraoClick, which wrote
        // this entry.
        QCOMPARE(log.last(), QStringLiteral("navigate"));
        QVERIFY(!s->dbnPadrao->button(NavigateBtn::Next)->isEnabled());
        QVERIFY(s->dbnPadrao->button(NavigateBtn::First)->isEnabled());
        data.cds.edit();
        QVERIFY(!s->dbnPadrao->button(NavigateBtn::First)->isEnabled()); // no moves while editing
    }
};

QTEST_MAIN(TstFrmPadrao)
#include "tst_frm_padrao.moc"
