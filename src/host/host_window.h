#pragma once
// The host's main window: screens open inside its MDI area as child windows.
// Menus: "Arquivo" (Sair), "Módulos" (one entry per screen of hostScreens(),
// object names "mnu" + code, e.g. "mnuEST11000"), "Janela" (arrange, close all).
#include <QMainWindow>

class QLabel;
class QMdiArea;

namespace est {

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(QWidget *parent = nullptr);
    ~HostWindow() override;

    QMdiArea *mdiArea() const { return m_mdi; }
    // Opens a screen by its code through LoadBPL, inside the event guard:
    // what fails is shown to the operator and the host goes on. Returns false then.
    bool openScreen(const QString &code);
    // Branch, processing date, operator and server in the status bar.
    void refreshStatus();

protected:
    // Closing the host closes its screens first, each through its own close
    // handling (which frees what it holds); a screen that refuses keeps the
    // host open.
    void closeEvent(QCloseEvent *event) override;

private:
    QMdiArea *m_mdi;
    QLabel *m_status;
};

} // namespace est
