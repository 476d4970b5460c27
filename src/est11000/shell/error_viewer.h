#pragma once
// TfrmVisualizaErros, the error viewer "Visualização dos Erros": a modal
// list of the maintenance screen's error rows (cdsErrosLanc), one line per
// row with its code and the objects it names. Created for each opening and
// destroyed when closed.
#include "suite/messages.h"

#include <QDialog>

namespace est {
class ClientDataSet;
class ListBox;
class Panel;
} // namespace est

namespace est11000 {

class TfrmVisualizaErros : public QDialog {
public:
    explicit TfrmVisualizaErros(est::ClientDataSet &errors, QWidget *parent = nullptr);

    est::Panel *Panel1 = nullptr;
    est::ListBox *lsbErros = nullptr;
    est::TMessages msgPadrao;

    // Lists the error rows again (on every activation).
    void FormActivate();

protected:
    bool event(QEvent *e) override;

private:
    est::ClientDataSet &m_errors;
};

} // namespace est11000
