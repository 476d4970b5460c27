/*
 * Shows the texts of the error rows in a modal list. CriaVisualizaErros puts the error kind and
 * the two product codes into module variables, then builds the dialog and runs it. FormActivate
 * takes no arguments and reads those variables, so they must be set before it runs. It gets the
 * message keys from errorViewerKeys and turns each into one line of the list.
 */
#include "confirm/frm_visualiza_erros.h"

#include "data/client_dataset.h"
#include "entry/frm_entr_estoque.h"
#include "records/confirm_rules.h"
#include "records/lookup_sql.h"
#include "shell/catalogues.h"
#include "shell/module_entry.h"
#include "shell/module_state.h"
#include "suite/host_state.h"
#include "vcl/choice_controls.h"
#include "vcl/event_guard.h"
#include "vcl/panels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QVBoxLayout>

namespace est11000 {

// Keeps a reference to errors, not a copy, so the dataset must outlive the dialog. The product
// query is prepared here but opened only in stockDescription.
TfrmVisualizaErros::TfrmVisualizaErros(est::ClientDataSet &errors, QWidget *parent)
    : QDialog(parent), msgPadrao(msgPadraoVisualizaErros()), m_errors(errors) {
    setObjectName(QStringLiteral("frmVisualizaErros"));
    setWindowTitle(QStringLiteral("Visualização dos Erros"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    Panel1 = new est::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    lsbErros = new est::ListBox(Panel1);
    lsbErros->setObjectName(QStringLiteral("lsbErros"));
    auto *inner = new QVBoxLayout(Panel1);
    inner->setContentsMargins(4, 4, 4, 4);
    inner->addWidget(lsbErros);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);
    resize(520, 220);
    qryProduto = lookupQuery(lookup::qryProduto_ErrorViewer, est::HostDatabase());
}

bool TfrmVisualizaErros::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate)
        est::guarded([this] { FormActivate(); });
    return QDialog::event(e);
}

void TfrmVisualizaErros::closeEvent(QCloseEvent *e) {
    boIdCriado = false;
    QDialog::closeEvent(e);
}

QString TfrmVisualizaErros::stockDescription() {
    // Without a connection there is no stock product to name.
    if (!qryProduto.database().isOpen())
        return QString();
    // Closed first so that the next open runs with the present stCdProduto; a code without a row
    // gives an empty description.
    qryProduto.close();
    qryProduto.setParam(QStringLiteral("P_CDPRODUTO"), stCdProduto);
    qryProduto.open();
    return qryProduto.isEmpty() ? QString() : qryProduto.asString(QStringLiteral("DSPRODUTO"));
}

void TfrmVisualizaErros::FormActivate() {
    const bool entry = stTipoErro == QLatin1String("L");
    // One product, so one look-up serves every row.
    const QString description = entry ? QString() : stockDescription();
    QStringList lines;
    for (const QString &key : errorViewerKeys(m_errors, stTipoErro, stCdProdMovi, stCdProduto, description)) {
        // With stCdProduto "123", a text such as "Item %s" is listed as "Item 123"; texts without
        // the mark stay as they are.
        QString text = msgPadrao.Msg(key);
        // The place errors name the product they concern.
        if (text.contains(QLatin1String("%s")))
            text.replace(QLatin1String("%s"), stCdProduto);
        lines << text;
    }
    lsbErros->setItems(lines);
}

void CriaVisualizaErros(const QString &tipoErro, const QString &cdProdMovi, const QString &cdProduto) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Takes one wait cursor off on every way out, the early return and exceptions included.
    // Override cursors form a stack, so each push needs exactly one pop.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    stTipoErro = tipoErro;
    stCdProdMovi = cdProdMovi;
    stCdProduto = cdProduto;
    if (!frmEntrEstoque)
        return;
    TfrmVisualizaErros viewer(frmEntrEstoque->cdsErrosLanc, frmEntrEstoque->window());
    // Points to a local object, so it is set back to null after exec, before the dialog is
    // destroyed.
    frmVisualizaErros = &viewer;
    boIdCriado = true;
    viewer.FormActivate();
    // The wait cursor is lifted while the operator reads the list, then pushed again after exec so
    // that RestoreCursor has one to remove.
    QApplication::restoreOverrideCursor();
    viewer.exec();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmVisualizaErros = nullptr;
    boIdCriado = false;
}

} // namespace est11000
