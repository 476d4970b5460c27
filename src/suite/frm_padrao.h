#pragma once
// TfrmPadrao, the suite's base maintenance form: a child window of the
// host's main window (a QMdiSubWindow in the host's QMdiArea) with a menu,
// a command bar, two standard pages (the list and the form), a navigator and
// two message catalogues. Screens derive from it and supply the handlers it
// binds by name (the virtual functions below); a screen's handler may call
// the base one, e.g. TfrmPadrao::sbtAlterarClick().
//
// Lifecycle:
//   createForm<F>(...)  constructs the screen and runs FormCreate (a throw
//                       deletes it and reaches the caller);
//   showChild()         runs FormShow, then shows it inside the host's MDI
//                       area (top-level when there is none);
//   FormActivate / FormDeactivate  when it becomes / stops being the active
//                       child window (switching child windows; a modal dialog
//                       over it changes nothing: see isActiveForm());
//   close / Close()     runs FormClose(action); the base sets Free, which
//                       deletes the form; None keeps it open, Hide hides it,
//                       Minimize minimises it. A FormClose that throws keeps it open.
//
// The base handlers, for screens that keep them:
//   dtsPadraoStateChange  confirm/cancel enabled while dtsPadrao edits, the
//                         other data commands while it browses; menu items follow;
//   pgcPadraoChange       page menu items checked after the page shown;
//   mnuFolhaDadosClick / mnuFormularioClick  change to that page as a click on
//                         its tab does (pgcPadraoChanging may refuse, then
//                         pgcPadraoChange runs); nothing when it is shown;
//   sbtIncluirClick / sbtAlterarClick  append to / edit dtsPadrao's dataset
//                         and show the form page; sbtExcluirClick asks and
//                         deletes; sbtCancelarClick cancels; sbtConfirmarClick
//                         posts; sbtProcurarClick finds a record (Procura);
//                         sbtVerificarClick shows the data again;
//   sbtOrdenarClick, sbtImprimirClick  nothing: the base form has no sort
//                         order or report of its own;
//   sbtAjudaClick         tells the help file and topic; sbtFecharClick closes.
#include "data/client_dataset.h"
#include "suite/messages.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QHBoxLayout;
class QMdiArea;
class QMdiSubWindow;
class QPageSetupDialog;
class QPrintDialog;
class QPrinter;
class QVBoxLayout;

namespace est {

class DataGrid;
class DbNavigator;
class DbText;
class FlatButton;
class Label;
class MainMenu;
class MenuItem;
class PageControl;
class Panel;
class PopupMenu;
class ScrollBox;
class TabSheet;

enum class CloseAction { None, Hide, Free, Minimize };

class TfrmPadrao : public QWidget {
public:
    explicit TfrmPadrao(QWidget *parent = nullptr);
    ~TfrmPadrao() override;

    // ---- Components -------------------------------------------------------
    Label *lblCodTela = nullptr; // screen code, right end of the command bar

    MainMenu *mnuMenu = nullptr;
    MenuItem *mnuOperacao = nullptr;   // "&Operação"
    MenuItem *mnuFolhaDados = nullptr; // "Folha de &Dados" (screens rename it)
    MenuItem *mnuFormulario = nullptr; // "&Formulário"
    MenuItem *mnuManutencao = nullptr; // "&Manutenção"; its items start disabled
    MenuItem *mnuIncluir = nullptr;
    MenuItem *mnuAlterar = nullptr;
    MenuItem *mnuExcluir = nullptr;
    MenuItem *mnuProcurar = nullptr;
    MenuItem *mnuVerificar = nullptr;
    MenuItem *mnuOrdenar = nullptr;
    MenuItem *mnuCancelar = nullptr;
    MenuItem *mnuConfirmar = nullptr;

    Panel *panMenu = nullptr; // the command bar
    FlatButton *sbtConfirmar = nullptr;
    FlatButton *sbtCancelar = nullptr;
    FlatButton *sbtIncluir = nullptr;
    FlatButton *sbtAlterar = nullptr;
    FlatButton *sbtExcluir = nullptr;
    FlatButton *sbtProcurar = nullptr;
    FlatButton *sbtVerificar = nullptr;
    FlatButton *sbtOrdenar = nullptr;
    FlatButton *sbtAjuda = nullptr;
    FlatButton *sbtImprimir = nullptr;
    FlatButton *sbtFechar = nullptr;

    PageControl *pgcPadrao = nullptr;
    TabSheet *tshFolhaDados = nullptr; // the list
    Panel *panFolhaDados = nullptr;
    DataGrid *dbgPadrao = nullptr;
    TabSheet *tshFormulario = nullptr; // the form
    Panel *panFormulario = nullptr;
    ScrollBox *sbxFormulario = nullptr; // screens put their form controls in its content()

    Panel *panNavigator = nullptr;
    DbText *dbtNome = nullptr;
    DbNavigator *dbnPadrao = nullptr;
    PopupMenu *pmnNavegar = nullptr; // the list grid's context menu: first, prior, next, last

    DataSource dtsPadrao;
    TMessages msgPadrao;
    TMessages msgMensagensPadroes;

    // ---- Layout helpers for screens ---------------------------------------
    // Adds a command button to the bar, after `after` (at the end of the
    // buttons when null).
    void addCommand(FlatButton *button, FlatButton *after = nullptr);
    // The column that holds, top to bottom, the command bar, what screens
    // insert (a panel above the pages), the pages and the navigator bar.
    QVBoxLayout *bodyLayout() const { return m_body; }
    // Inserts w right above the page control.
    void insertAbovePages(QWidget *w);

    // ---- Window -----------------------------------------------------------
    void setCaption(const QString &caption);
    QString caption() const { return windowTitle(); }
    void setHelpContext(int context) { m_helpContext = context; }
    int helpContext() const { return m_helpContext; }
    void setHelpFile(const QString &file) { m_helpFile = file; }
    QString helpFile() const { return m_helpFile; }
    enum BorderIcon { biSystemMenu = 0x1, biMinimize = 0x2, biMaximize = 0x4 };
    void setBorderIcons(int icons);
    int borderIcons() const { return m_borderIcons; }

    // The frame the form shows in: its MDI child window, or the form itself.
    QWidget *frame() const;
    QMdiSubWindow *subWindow() const;
    // The active form of the application: the active child window of the
    // active main window (false while a modal dialog is over it).
    bool isActiveForm() const;

    // Runs FormShow and shows the form in `area` (default: the host's).
    void showChild(QMdiArea *area = nullptr);
    // Closes the form's window (FormClose decides what happens).
    void Close();

    // Dialogs of the print command, created on first use.
    QPrinter *printer();
    QPrintDialog *printDialog();
    QPageSetupDialog *printerSetupDialog();

    // ---- Handlers bound by name -------------------------------------------
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormActivate();
    virtual void FormDeactivate();
    virtual void FormClose(CloseAction &action);
    virtual void dtsPadraoStateChange();
    virtual void pgcPadraoChanging(bool &allowChange);
    virtual void pgcPadraoChange();
    virtual void mnuFolhaDadosClick();
    virtual void mnuFormularioClick();
    virtual void sbtIncluirClick();
    virtual void sbtAlterarClick();
    virtual void sbtExcluirClick();
    virtual void sbtProcurarClick();
    virtual void sbtVerificarClick();
    virtual void sbtOrdenarClick();
    virtual void sbtCancelarClick();
    virtual void sbtConfirmarClick();
    virtual void sbtAjudaClick();
    virtual void sbtImprimirClick();
    virtual void sbtFecharClick();
    virtual void dbnPadraoClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void wire();
    void setActive(bool active);
    void applyBorderIcons();

    QVBoxLayout *m_body = nullptr;
    QHBoxLayout *m_commands = nullptr;
    QPointer<QMdiSubWindow> m_sub;
    QPointer<QMdiArea> m_area;
    bool m_active = false;
    bool m_closing = false;
    int m_helpContext = 0;
    QString m_helpFile;
    int m_borderIcons = biSystemMenu | biMinimize | biMaximize;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QPrintDialog> m_printDialog;
    QPointer<QPageSetupDialog> m_setupDialog;
};

// Constructs a form and runs its FormCreate; when that throws, the form is
// deleted and the exception goes on to the caller.
template <class F, class... Args>
F *createForm(Args &&...args) {
    std::unique_ptr<F> f(new F(std::forward<Args>(args)...));
    f->FormCreate();
    return f.release();
}

} // namespace est
