/*
 * Shows the rows of an error dataset as lines of text in a modal dialog. CriaVisualizaErros
 * records its arguments in module state, builds the dialog over the main form's cdsErrosLanc,
 * fills it and blocks until it is closed. The list is rebuilt from the dataset at each window
 * activation, so it follows the data instead of keeping its own copy.
 */
#include "shell/error_viewer.h"

#include "data/client_dataset.h"
#include "entry/frm_entr_estoque.h"
#include "shell/catalogues.h"
#include "shell/module_entry.h"
#include "shell/module_state.h"
#include "vcl/choice_controls.h"
#include "vcl/event_guard.h"
#include "vcl/panels.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace est11000 {

// Only a reference to the dataset is kept, so it must outlive the dialog.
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
    resize(480, 220);
}

bool TfrmVisualizaErros::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate)
        est::guarded([this] { FormActivate(); });
    return QDialog::event(e);
}

void TfrmVisualizaErros::FormActivate() {
    QStringList lines;
    if (m_errors.active()) {
        const est::Field *code = m_errors.findField(QStringLiteral("CDERRO"));
        const est::Field *object = m_errors.findField(QStringLiteral("CDOBJETO"));
        const est::Field *object2 = m_errors.findField(QStringLiteral("CDOBJETO2"));
        for (int row = 0; row < m_errors.recordCount(); ++row) {
            QStringList parts;
            // Absent columns and blank values are skipped, so no stray separator appears: "A1",
            // blank and "7" give "A1 - 7". A row with nothing to show still adds an empty line,
            // keeping list and dataset rows aligned.
            for (const est::Field *f : {code, object, object2})
                if (f) {
                    const QString text = m_errors.valueAt(row, f->index()).toString().trimmed();
                    if (!text.isEmpty())
                        parts << text;
                }
            lines << parts.join(QStringLiteral(" - "));
        }
    }
    lsbErros->setItems(lines);
}

void CriaVisualizaErros(const QString &tipoErro, const QString &cdProdMovi, const QString &cdProduto) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Pops the wait cursor on every way out, including the early return when there is no main
    // form.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    stTipoErro = tipoErro;
    stCdProdMovi = cdProdMovi;
    stCdProduto = cdProduto;
    if (!frmEntrEstoque)
        return;
    TfrmVisualizaErros viewer(frmEntrEstoque->cdsErrosLanc, frmEntrEstoque->window());
    frmVisualizaErros = &viewer;
    boIdCriado = true;
    viewer.FormActivate();
    QApplication::restoreOverrideCursor();
    viewer.exec();
    // Pushes the wait cursor again after the pop that freed the pointer for the dialog, so that
    // the destructor's pop finds its match on the cursor stack.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmVisualizaErros = nullptr;
    boIdCriado = false;
}

} // namespace est11000
