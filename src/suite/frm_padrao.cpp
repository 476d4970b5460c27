/*
 * Builds a maintenance window in code and drives it from one data source. The constructor creates
 * the widgets and then binds them to virtual handlers, so a derived screen changes behaviour by
 * overriding. State changes of the dataset enable or disable the commands, and the commands act on
 * the dataset, which may change its state again. showChild wraps the form in an MDI child window
 * when there is an area; from then on m_sub decides whether window operations go to that wrapper
 * or to the form. Closing passes through closeEvent, where the action set by FormClose decides
 * whether the form survives.
 */
#include "suite/frm_padrao.h"

#include "data/errors.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "suite/search.h"
#include "vcl/data_grid.h"
#include "vcl/db_navigator.h"
#include "vcl/db_text.h"
#include "vcl/colors.h"
#include "vcl/command_glyphs.h"
#include "vcl/event_guard.h"
#include "vcl/flat_button.h"
#include "vcl/focus_manager.h"
#include "vcl/label.h"
#include "vcl/menus.h"
#include "vcl/page_control.h"
#include "vcl/panels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QVBoxLayout>

namespace est {

namespace {
FlatButton *commandButton(QWidget *parent, const char *name, const QString &hint, CommandGlyph glyph) {
    auto *b = new FlatButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCaption(hint);
    b->setHint(hint);
    b->setGlyph(commandGlyph(glyph));
    b->setIconSize(QSize(24, 24));
    return b;
}

MenuItem *menuItem(MenuItem *parent, const char *name, const QString &caption) {
    MenuItem *m = parent->add(caption);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

// Accepts null, so a data source without a dataset counts as not editing and callers need no test
// of their own.
bool editing(const ClientDataSet *ds) {
    return ds && ds->isEditing();
}
} // namespace

TfrmPadrao::TfrmPadrao(QWidget *parent) : QWidget(parent) {
    // closeEvent decides about deletion. With the attribute on, Qt would delete the form on an
    // accepted close, and CloseAction::Hide could not keep it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    build();
    // Must follow build(), since it dereferences the widgets created there.
    wire();
}

TfrmPadrao::~TfrmPadrao() = default;

void TfrmPadrao::build() {
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);

    mnuMenu = new MainMenu(this);
    m_body->setMenuBar(mnuMenu);
    mnuOperacao = mnuMenu->add(QStringLiteral("&Operação"));
    mnuOperacao->setObjectName(QStringLiteral("mnuOperacao"));
    mnuFolhaDados = menuItem(mnuOperacao, "mnuFolhaDados", QStringLiteral("Folha de &Dados"));
    mnuFormulario = menuItem(mnuOperacao, "mnuFormulario", QStringLiteral("&Formulário"));
    mnuManutencao = mnuMenu->add(QStringLiteral("&Manutenção"));
    mnuManutencao->setObjectName(QStringLiteral("mnuManutencao"));
    mnuIncluir = menuItem(mnuManutencao, "mnuIncluir", QStringLiteral("&Incluir"));
    mnuAlterar = menuItem(mnuManutencao, "mnuAlterar", QStringLiteral("&Alterar"));
    mnuExcluir = menuItem(mnuManutencao, "mnuExcluir", QStringLiteral("&Excluir"));
    mnuProcurar = menuItem(mnuManutencao, "mnuProcurar", QStringLiteral("&Procurar"));
    mnuVerificar = menuItem(mnuManutencao, "mnuVerificar", QStringLiteral("&Verificar"));
    mnuOrdenar = menuItem(mnuManutencao, "mnuOrdenar", QStringLiteral("O&rdenar"));
    mnuCancelar = menuItem(mnuManutencao, "mnuCancelar", QStringLiteral("&Cancelar"));
    mnuConfirmar = menuItem(mnuManutencao, "mnuConfirmar", QStringLiteral("C&onfirmar"));
    // These items stay disabled until dtsPadraoStateChange runs and copies the state of the
    // matching buttons to them.
    for (MenuItem *m : {mnuIncluir, mnuAlterar, mnuExcluir, mnuProcurar, mnuVerificar, mnuOrdenar, mnuCancelar,
                        mnuConfirmar})
        m->setEnabled(false);
    mnuFolhaDados->setCheckedMark(true);
    mnuFormulario->setCheckedMark(false);

    panMenu = new Panel(this);
    panMenu->setObjectName(QStringLiteral("panMenu"));
    panMenu->setColor(color::buttonFace());
    m_commands = new QHBoxLayout(panMenu);
    m_commands->setContentsMargins(4, 2, 8, 2);
    m_commands->setSpacing(1);
    sbtConfirmar = commandButton(panMenu, "sbtConfirmar", QStringLiteral("Confirmar"), CommandGlyph::Confirm);
    sbtCancelar = commandButton(panMenu, "sbtCancelar", QStringLiteral("Cancelar"), CommandGlyph::Cancel);
    sbtIncluir = commandButton(panMenu, "sbtIncluir", QStringLiteral("Incluir"), CommandGlyph::Insert);
    sbtAlterar = commandButton(panMenu, "sbtAlterar", QStringLiteral("Alterar"), CommandGlyph::Alter);
    sbtExcluir = commandButton(panMenu, "sbtExcluir", QStringLiteral("Excluir"), CommandGlyph::Delete);
    sbtProcurar = commandButton(panMenu, "sbtProcurar", QStringLiteral("Procurar"), CommandGlyph::Search);
    sbtVerificar = commandButton(panMenu, "sbtVerificar", QStringLiteral("Verificar"), CommandGlyph::Verify);
    sbtOrdenar = commandButton(panMenu, "sbtOrdenar", QStringLiteral("Ordenar"), CommandGlyph::Sort);
    sbtAjuda = commandButton(panMenu, "sbtAjuda", QStringLiteral("Ajuda"), CommandGlyph::Help);
    sbtImprimir = commandButton(panMenu, "sbtImprimir", QStringLiteral("Imprimir"), CommandGlyph::Print);
    sbtFechar = commandButton(panMenu, "sbtFechar", QStringLiteral("Fechar"), CommandGlyph::Close);
    for (FlatButton *b : {sbtConfirmar, sbtCancelar, sbtIncluir, sbtAlterar, sbtExcluir, sbtProcurar, sbtVerificar,
                          sbtOrdenar, sbtAjuda, sbtImprimir, sbtFechar})
        m_commands->addWidget(b);
    // The stretch takes the spare width and so pushes the screen code to the right end. addCommand
    // places new buttons relative to existing ones, which keeps them to the left of it.
    m_commands->addStretch(1);
    lblCodTela = new Label(panMenu);
    lblCodTela->setObjectName(QStringLiteral("lblCodTela"));
    QFont f = lblCodTela->font();
    f.setBold(true);
    lblCodTela->setFont(f);
    m_commands->addWidget(lblCodTela);
    m_body->addWidget(panMenu);

    pgcPadrao = new PageControl(this);
    pgcPadrao->setObjectName(QStringLiteral("pgcPadrao"));
    tshFolhaDados = new TabSheet(pgcPadrao, QStringLiteral("Folha de Dados"));
    tshFolhaDados->setObjectName(QStringLiteral("tshFolhaDados"));
    auto *l1 = new QVBoxLayout(tshFolhaDados);
    l1->setContentsMargins(2, 2, 2, 2);
    panFolhaDados = new Panel(tshFolhaDados);
    panFolhaDados->setObjectName(QStringLiteral("panFolhaDados"));
    panFolhaDados->setBevel(Panel::Bevel::None);
    l1->addWidget(panFolhaDados);
    auto *lp = new QVBoxLayout(panFolhaDados);
    lp->setContentsMargins(0, 0, 0, 0);
    dbgPadrao = new DataGrid(panFolhaDados);
    dbgPadrao->setObjectName(QStringLiteral("dbgPadrao"));
    dbgPadrao->setOptions(DataGrid::Titles | DataGrid::ColLines | DataGrid::RowLines | DataGrid::RowSelect |
                          DataGrid::AlwaysShowSelection);
    dbgPadrao->setReadOnly(true);
    dbgPadrao->setDataSource(&dtsPadrao);
    lp->addWidget(dbgPadrao);

    tshFormulario = new TabSheet(pgcPadrao, QStringLiteral("Formulário"));
    tshFormulario->setObjectName(QStringLiteral("tshFormulario"));
    auto *l2 = new QVBoxLayout(tshFormulario);
    l2->setContentsMargins(2, 2, 2, 2);
    panFormulario = new Panel(tshFormulario);
    panFormulario->setObjectName(QStringLiteral("panFormulario"));
    panFormulario->setBevel(Panel::Bevel::None);
    l2->addWidget(panFormulario);
    auto *lf = new QVBoxLayout(panFormulario);
    lf->setContentsMargins(0, 0, 0, 0);
    sbxFormulario = new ScrollBox(panFormulario);
    sbxFormulario->setObjectName(QStringLiteral("sbxFormulario"));
    lf->addWidget(sbxFormulario);
    // Stretch 1 gives the pages all spare height; the command bar and the navigator bar keep their
    // own.
    m_body->addWidget(pgcPadrao, 1);

    panNavigator = new Panel(this);
    panNavigator->setObjectName(QStringLiteral("panNavigator"));
    panNavigator->setColor(color::buttonFace());
    auto *ln = new QHBoxLayout(panNavigator);
    ln->setContentsMargins(6, 2, 4, 2);
    dbtNome = new DbText(panNavigator);
    dbtNome->setObjectName(QStringLiteral("dbtNome"));
    ln->addWidget(dbtNome, 1);
    dbnPadrao = new DbNavigator(panNavigator);
    dbnPadrao->setObjectName(QStringLiteral("dbnPadrao"));
    dbnPadrao->setDataSource(&dtsPadrao);
    ln->addWidget(dbnPadrao);
    m_body->addWidget(panNavigator);

    pmnNavegar = new PopupMenu(this);
    pmnNavegar->setObjectName(QStringLiteral("pmnNavegar"));
    const struct {
        const char16_t *caption;
        NavigateBtn button;
    } nav[] = {{u"&Primeiro", NavigateBtn::First},
               {u"&Anterior", NavigateBtn::Prior},
               {u"Pró&ximo", NavigateBtn::Next},
               {u"Ú&ltimo", NavigateBtn::Last}};
    for (const auto &n : nav) {
        MenuItem *m = pmnNavegar->add(QString::fromUtf16(n.caption));
        // The lambda runs long after the loop and the local table are gone, so it captures a copy
        // of the button value, not a reference to the row.
        const NavigateBtn b = n.button;
        m->OnClick = [this, b] { dbnPadrao->BtnClick(b); };
    }
    // With this policy Qt emits customContextMenuRequested instead of calling the grid's own
    // context menu handler.
    dbgPadrao->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(dbgPadrao, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // For a scroll area the signal's point is in viewport coordinates. Mapping it from the
        // grid itself would shift the menu by the size of the titles and frame.
        const QPoint g = dbgPadrao->viewport()->mapToGlobal(p);
        pmnNavegar->Popup(g.x(), g.y());
    });

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color::buttonFace());
    setPalette(pal);
}

// Button and menu item share one handler, so both ways into a command behave alike. The lambdas
// call the virtual functions at click time, when the object is complete; binding happens in the
// base constructor, yet a derived screen's override is the one that runs.
void TfrmPadrao::wire() {
    const auto bind = [](FlatButton *b, MenuItem *m, std::function<void()> handler) {
        b->OnClick = handler;
        // Help, print and close have a button only and pass null here.
        if (m)
            m->OnClick = handler;
    };
    bind(sbtIncluir, mnuIncluir, [this] { sbtIncluirClick(); });
    bind(sbtAlterar, mnuAlterar, [this] { sbtAlterarClick(); });
    bind(sbtExcluir, mnuExcluir, [this] { sbtExcluirClick(); });
    bind(sbtProcurar, mnuProcurar, [this] { sbtProcurarClick(); });
    bind(sbtVerificar, mnuVerificar, [this] { sbtVerificarClick(); });
    bind(sbtOrdenar, mnuOrdenar, [this] { sbtOrdenarClick(); });
    bind(sbtCancelar, mnuCancelar, [this] { sbtCancelarClick(); });
    bind(sbtConfirmar, mnuConfirmar, [this] { sbtConfirmarClick(); });
    bind(sbtAjuda, nullptr, [this] { sbtAjudaClick(); });
    bind(sbtImprimir, nullptr, [this] { sbtImprimirClick(); });
    bind(sbtFechar, nullptr, [this] { sbtFecharClick(); });
    mnuFolhaDados->OnClick = [this] { mnuFolhaDadosClick(); };
    mnuFormulario->OnClick = [this] { mnuFormularioClick(); };
    pgcPadrao->OnChanging = [this](bool &allow) { pgcPadraoChanging(allow); };
    pgcPadrao->OnChange = [this] { pgcPadraoChange(); };
    dtsPadrao.onStateChange = [this](DataSource &) { dtsPadraoStateChange(); };
    dbnPadrao->OnClick = [this](NavigateBtn) { dbnPadraoClick(); };
}

void TfrmPadrao::addCommand(FlatButton *button, FlatButton *after) {
    button->setParent(panMenu);
    // indexOf gives -1 for a widget outside the bar, which becomes 0 and falls through to the end
    // of the layout below. On the bar as built, sbtFechar has index 10, so a null `after` inserts
    // at 11, just before the stretch.
    int at = after ? m_commands->indexOf(after) + 1 : m_commands->indexOf(sbtFechar) + 1;
    if (at <= 0)
        at = m_commands->count();
    m_commands->insertWidget(at, button);
}

// The page control moves down with each insertion, so panels added later lie below those added
// earlier.
void TfrmPadrao::insertAbovePages(QWidget *w) { m_body->insertWidget(m_body->indexOf(pgcPadrao), w); }

// Works before and after showChild: an existing child window is renamed here, and a later one
// takes the form's title when it is created.
void TfrmPadrao::setCaption(const QString &caption) {
    setWindowTitle(caption);
    if (m_sub)
        m_sub->setWindowTitle(caption);
}

void TfrmPadrao::setBorderIcons(int icons) {
    m_borderIcons = icons;
    applyBorderIcons();
}

// Builds the full flag set from m_borderIcons instead of changing the current one, so an icon that
// was removed leaves no flag behind. showChild calls it again after wrapping the form, because the
// flags then belong to the child window.
void TfrmPadrao::applyBorderIcons() {
    QWidget *w = frame();
    Qt::WindowFlags f = m_sub ? Qt::SubWindow : Qt::Window;
    // CustomizeWindowHint switches off the default title bar hints, leaving just those added here.
    // With biSystemMenu alone, for example, the window has a title, system menu and close button
    // but no minimise or maximise button.
    f |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (m_borderIcons & biSystemMenu)
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_borderIcons & biMinimize)
        f |= Qt::WindowMinimizeButtonHint;
    if (m_borderIcons & biMaximize)
        f |= Qt::WindowMaximizeButtonHint;
    if (w->windowFlags() == f)
        return;
    // setWindowFlags hides the widget, so visibility is read before the call and restored after
    // it. The early return above spares an unchanged window this hide and show.
    const bool visible = w->isVisible();
    w->setWindowFlags(f);
    if (visible)
        w->show();
}

QMdiSubWindow *TfrmPadrao::subWindow() const { return m_sub; }

QWidget *TfrmPadrao::frame() const {
    if (m_sub)
        return m_sub;
    // The cast lets a const query return the form as a widget that callers may close, show or give
    // new flags.
    return const_cast<TfrmPadrao *>(this);
}

// Asks Qt at the moment of the call instead of using m_active, which stays true for an MDI child
// while a modal dialog is over it.
bool TfrmPadrao::isActiveForm() const {
    if (m_sub)
        return m_area && m_area->activeSubWindow() == m_sub && QApplication::activeWindow() == m_area->window();
    return isActiveWindow();
}

void TfrmPadrao::showChild(QMdiArea *area) {
    // The host may have no area either; the form is then shown as a top-level window.
    if (!area)
        area = HostMdiArea();
    // Wrapping and connecting happen once. A later call keeps the existing child window, even when
    // another area is passed, and goes straight on to FormShow.
    if (area && !m_sub) {
        m_area = area;
        m_sub = area->addSubWindow(this);
        // Turned off for the wrapper too: deleting it would delete the form inside it, whatever
        // action FormClose chose.
        m_sub->setAttribute(Qt::WA_DeleteOnClose, false);
        m_sub->setWindowTitle(windowTitle());
        QObject::connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            // A null window means the main window lost the focus: not a change of child.
            if (w)
                setActive(w == m_sub);
        });
        applyBorderIcons();
    }
    mnuMenu->attachShortcutsTo(this);
    // Runs on each call and before the window becomes visible, so a screen can prepare its data
    // before the user sees it and before activation leads to FormActivate.
    FormShow();
    if (m_sub) {
        m_sub->show();
        m_area->setActiveSubWindow(m_sub);
    } else {
        show();
        activateWindow();
    }
}

// Both activation sources, the area's signal and changeEvent, end here. Repeated reports of the
// same state are dropped, so FormActivate and FormDeactivate alternate.
void TfrmPadrao::setActive(bool active) {
    if (active == m_active)
        return;
    // Stored before the handler runs, so a nested activation change during the handler compares
    // against the new state.
    m_active = active;
    // Called from signal and event delivery, which a C++ exception must not cross; guarded keeps a
    // throwing handler from unwinding through Qt.
    guarded([&] {
        if (active)
            FormActivate();
        else
            FormDeactivate();
    });
}

void TfrmPadrao::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // Serves the top-level case only. An MDI child relies on subWindowActivated, because window
    // activation also changes when the main window loses focus, which does not count as a change
    // of child.
    if (event->type() == QEvent::ActivationChange && !m_sub && isWindow() && !m_closing)
        setActive(isActiveWindow());
}

// Both cases arrive at closeEvent: a QMdiSubWindow first closes the widget inside it and stays
// open when that widget ignores the event.
void TfrmPadrao::Close() { frame()->close(); }

void TfrmPadrao::closeEvent(QCloseEvent *event) {
    // Closing runs no exit check: the focus leaves the form before its close
    // handler releases what the checks need, and before the window hides
    // (which would otherwise move it to the next control).
    if (QWidget *focus = QApplication::focusWidget(); focus && (focus == this || isAncestorOf(focus)))
        focus->clearFocus();
    FocusManager::instance()->resetForm(FocusManager::formOf(this));
    // This is the result when an override leaves the action alone: minimise for an MDI child, hide
    // for a top-level form. The base FormClose replaces it with Free.
    CloseAction action = m_sub ? CloseAction::Minimize : CloseAction::Hide;
    // A false result means FormClose threw. Ignoring the event keeps the form open, so the user
    // can correct the cause and close again.
    if (!guarded([&] { FormClose(action); })) {
        event->ignore();
        return;
    }
    switch (action) {
    case CloseAction::None:
        event->ignore();
        return;
    case CloseAction::Minimize:
        // The close is refused so that the window stays alive, and is then minimised instead.
        event->ignore();
        frame()->showMinimized();
        return;
    case CloseAction::Hide:
        event->accept();
        if (m_sub)
            m_sub->hide();
        return;
    case CloseAction::Free:
        event->accept();
        // Deletion is still to come, and activation may change before it happens. m_closing stops
        // changeEvent from reporting it, and with m_active false a late setActive(false) returns
        // at once, so FormDeactivate does not run on a form that has already been closed.
        m_closing = true;
        m_active = false;
        // The child window owns the form, so deleting it takes the form along. deleteLater is
        // needed because this code runs inside the form's own close event, often started by a
        // click on one of its buttons.
        if (m_sub)
            m_sub->deleteLater();
        else
            deleteLater();
        return;
    }
}

// Both dialogs below are built on this one printer, so what the user sets in one applies to the
// other and to the screen's printing.
QPrinter *TfrmPadrao::printer() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return m_printer.get();
}

QPrintDialog *TfrmPadrao::printDialog() {
    // The form is the dialog's parent and deletes it; the QPointer becomes null if the dialog is
    // destroyed earlier, and the next call creates a new one.
    if (!m_printDialog)
        m_printDialog = new QPrintDialog(printer(), this);
    return m_printDialog;
}

QPageSetupDialog *TfrmPadrao::printerSetupDialog() {
    if (!m_setupDialog)
        m_setupDialog = new QPageSetupDialog(printer(), this);
    return m_setupDialog;
}

// ---- Base handlers --------------------------------------------------------

void TfrmPadrao::FormCreate() { pgcPadrao->setActivePage(tshFolhaDados); }

void TfrmPadrao::FormShow() {}

void TfrmPadrao::FormActivate() {}

void TfrmPadrao::FormDeactivate() {}

// Screens that should survive closing override this and set another action.
void TfrmPadrao::FormClose(CloseAction &action) { action = CloseAction::Free; }

// Without a dataset all three conditions are false and the eight data commands are disabled.
// Browsing an empty dataset enables insert and verify only; alter, delete, search and sort also
// need at least one record.
void TfrmPadrao::dtsPadraoStateChange() {
    ClientDataSet *ds = dtsPadrao.dataSet();
    const bool edit = editing(ds);
    const bool browse = ds && ds->state() == DataSetState::Browse;
    const bool rows = browse && !ds->isEmpty();
    sbtConfirmar->setEnabled(edit);
    sbtCancelar->setEnabled(edit);
    sbtIncluir->setEnabled(browse);
    sbtAlterar->setEnabled(rows);
    sbtExcluir->setEnabled(rows);
    sbtProcurar->setEnabled(rows);
    sbtVerificar->setEnabled(browse);
    sbtOrdenar->setEnabled(rows);
    // Menu items copy the button's state instead of repeating the conditions, so the two cannot
    // disagree. An override that changes a button after calling this base handler must update its
    // menu item as well.
    const std::pair<MenuItem *, FlatButton *> follow[] = {
        {mnuConfirmar, sbtConfirmar}, {mnuCancelar, sbtCancelar}, {mnuIncluir, sbtIncluir},
        {mnuAlterar, sbtAlterar},     {mnuExcluir, sbtExcluir},   {mnuProcurar, sbtProcurar},
        {mnuVerificar, sbtVerificar}, {mnuOrdenar, sbtOrdenar}};
    for (const auto &[m, b] : follow)
        m->setEnabled(b->isEnabled());
}

// Leaves the flag as it came, so the base form adds no objection to a page change.
void TfrmPadrao::pgcPadraoChanging(bool &) {}

void TfrmPadrao::pgcPadraoChange() {
    // Compared page by page, so both marks are cleared when a screen shows a page of its own.
    mnuFolhaDados->setCheckedMark(pgcPadrao->activePage() == tshFolhaDados);
    mnuFormulario->setCheckedMark(pgcPadrao->activePage() == tshFormulario);
}

// The page menu items change the page as a click on its tab does: the
// changing check may refuse, and the change handler sets the check marks.
void TfrmPadrao::mnuFolhaDadosClick() { pgcPadrao->selectPage(tshFolhaDados); }

void TfrmPadrao::mnuFormularioClick() { pgcPadrao->selectPage(tshFormulario); }

void TfrmPadrao::sbtIncluirClick() {
    ClientDataSet *ds = dtsPadrao.dataSet();
    if (!ds || !ds->active())
        return;
    // The record is appended before the page changes, so a screen's pgcPadraoChanging already sees
    // the new dataset state, and a throwing append leaves the list page showing.
    ds->append();
    mnuFormularioClick();
}

void TfrmPadrao::sbtAlterarClick() {
    ClientDataSet *ds = dtsPadrao.dataSet();
    // A dataset already in edit is left alone, so a repeated command neither restarts the edit nor
    // moves the user to another page.
    if (!ds || !ds->active() || editing(ds))
        return;
    ds->edit();
    mnuFormularioClick();
}

void TfrmPadrao::sbtExcluirClick() {
    ClientDataSet *ds = dtsPadrao.dataSet();
    // Tested before the question, so the user is not asked to confirm a deletion when there is no
    // record.
    if (!ds || !ds->active() || ds->isEmpty())
        return;
    if (dialogs().confirm(QStringLiteral("Confirma exclusão?")))
        ds->deleteRecord();
}

void TfrmPadrao::sbtProcurarClick() {
    if (ClientDataSet *ds = dtsPadrao.dataSet(); ds && ds->active())
        Procura(*ds);
}

void TfrmPadrao::sbtVerificarClick() {
    if (ClientDataSet *ds = dtsPadrao.dataSet(); ds && ds->active())
        ds->resync();
}

void TfrmPadrao::sbtOrdenarClick() {}

void TfrmPadrao::sbtCancelarClick() {
    // editing() covers the null dataset, so outside an edit this does nothing; sbtConfirmarClick
    // relies on the same test.
    if (ClientDataSet *ds = dtsPadrao.dataSet(); editing(ds))
        ds->cancel();
}

void TfrmPadrao::sbtConfirmarClick() {
    if (ClientDataSet *ds = dtsPadrao.dataSet(); editing(ds))
        ds->post();
}

void TfrmPadrao::sbtAjudaClick() {
    // The file name is filled in last, so a percent sign in it is not taken for a placeholder. An
    // empty name is replaced by a text saying there is no file.
    dialogs().information(QStringLiteral("Ajuda: tópico %1 de %2.")
                              .arg(m_helpContext)
                              .arg(m_helpFile.isEmpty() ? QStringLiteral("(sem arquivo)") : m_helpFile));
}

void TfrmPadrao::sbtImprimirClick() {}

// Takes the same path as the window's own close button, so FormClose can still refuse.
void TfrmPadrao::sbtFecharClick() { Close(); }

void TfrmPadrao::dbnPadraoClick() {}

} // namespace est
