#pragma once
// TfrmVisualizaErros, the error viewer "Visualização dos Erros": a modal list
// of the texts of the maintenance screen's error rows (cdsErrosLanc), for the
// entry ("L") or for one item. Created for each opening, destroyed when
// closed; the list is rebuilt on every activation.
#include "db/dialect_query.h"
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
    est::DialectQuery qryProduto; // P_CDPRODUTO = internal code

    // Lists the error rows of stTipoErro, stCdProdMovi and stCdProduto.
    void FormActivate();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QString stockDescription();

    est::ClientDataSet &m_errors;
};

} // namespace est11000
