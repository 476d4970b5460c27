#pragma once
// TfrmRotiGeral, the suite's base dialog for routines (filters, reports):
// a modal dialog with the screen code, a group holding the criteria
// (grbDadosRel), a side panel (panMenu) with a help area (panHelp) above the
// buttons (panBotoes) and the confirm button sbtConfirma, and a catalogue.
//
// Creation: createDialog<F>(...) constructs the dialog and runs FormCreate;
// the base step translates the screen (Trad). ShowModal runs FormShow, shows
// the dialog and runs FormActivate each time it becomes the active window;
// closing runs FormClose (the base hides the dialog: it stays in memory).
//
// Keys: the dialog sees every key pressed in it before the control with the
// focus does (FormKeyDown; setting Key to 0 swallows it). The base handling:
// Enter (without Ctrl) moves to the next control as Tab does, exit checks
// included; Escape closes the dialog.
#include "suite/messages.h"

#include <QDialog>
#include <memory>

class QHBoxLayout;
class QVBoxLayout;

namespace est {

class FlatButton;
class GroupBox;
class Label;
class Panel;
enum class CloseAction;

class TfrmRotiGeral : public QDialog {
public:
    explicit TfrmRotiGeral(QWidget *parent = nullptr);
    ~TfrmRotiGeral() override;

    Label *lblCodTela = nullptr;
    GroupBox *grbDadosRel = nullptr;
    Panel *panMenu = nullptr;
    Panel *panHelp = nullptr;
    Panel *panBotoes = nullptr;
    FlatButton *sbtConfirma = nullptr;
    TMessages msgPadrao;

    // Adds a button under sbtConfirma in panBotoes.
    void addButton(FlatButton *button);
    // The layout of grbDadosRel, where screens put their criteria.
    QVBoxLayout *criteriaLayout() const { return m_criteria; }

    void setCaption(const QString &caption) { setWindowTitle(caption); }
    void setHelpContext(int context) { m_helpContext = context; }
    int helpContext() const { return m_helpContext; }

    // Runs FormShow, shows the dialog modally and returns when it is closed
    // or hidden; the result is the dialog's modal result.
    int ShowModal();
    // Hides the dialog (ending ShowModal) through FormClose.
    void Close();

    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormActivate();
    virtual void FormClose(CloseAction &action);
    virtual void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    virtual void sbtConfirmaClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void reject() override;

private:
    QVBoxLayout *m_criteria = nullptr;
    QVBoxLayout *m_buttons = nullptr;
    int m_helpContext = 0;
    bool m_delivering = false;
};

template <class F, class... Args>
F *createDialog(Args &&...args) {
    std::unique_ptr<F> f(new F(std::forward<Args>(args)...));
    f->FormCreate();
    return f.release();
}

} // namespace est
