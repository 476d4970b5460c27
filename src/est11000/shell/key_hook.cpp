// OnMessage: the keyboard behaviour the screen gives the host's message loop.
#include "entry/frm_entr_estoque.h"

#include "data/client_dataset.h"
#include "vcl/data_grid.h"
#include "vcl/db_edit.h"
#include "vcl/focus_manager.h"
#include "vcl/page_control.h"

#include <QApplication>

namespace est11000 {

namespace {

// The grid the widget belongs to (the grid itself or its in-place editor).
est::DataGrid *gridOf(QWidget *w) {
    for (; w; w = w->parentWidget())
        if (auto *g = qobject_cast<est::DataGrid *>(w))
            return g;
    return nullptr;
}

bool isFloat(const est::Field *f) { return f && f->kind() == est::FieldKind::Float; }

// The focus sits on a floating-point field: a data-bound edit of one, or a
// grid whose selected column shows one.
bool focusOnFloatField(QWidget *focus) {
    if (est::DataGrid *g = gridOf(focus))
        return isFloat(g->selectedField());
    for (QWidget *w = focus; w; w = w->parentWidget())
        if (auto *e = dynamic_cast<est::DbEdit *>(w))
            return isFloat(e->field());
    return false;
}

// The decimal separator of the suite's number texts (pt-BR).
QChar decimalSeparator() { return QLatin1Char(','); }

} // namespace

void TfrmEntrEstoque::OnMessage(est::KeyMessage &message, bool &handled) {
    (void)handled; // left to the host
    est::TabSheet *pageBefore = pgcPadrao->activePage();
    if (message.isKeyDown()) {
        QWidget *focus = QApplication::focusWidget();
        const bool activeForm = focus && (focus == this || isAncestorOf(focus));
        if (activeForm)
            translateKey(message, focus);
        ControlTabStop(true);
    }
    if (pgcPadrao->activePage() != pageBefore)
        pgcPadraoChange();
}

void TfrmEntrEstoque::translateKey(est::KeyMessage &message, QWidget *focus) {
    const int key = message.key;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!message.ctrl()) {
            message.key = Qt::Key_Tab;
            message.text = QStringLiteral("\t");
        }
        return;
    }
    est::DataGrid *grid = gridOf(focus);
    if (key == Qt::Key_Up && !grid) {
        est::focusNextControl(false);
    } else if (key == Qt::Key_Down && !grid) {
        message.key = Qt::Key_Tab;
        message.text = QStringLiteral("\t");
    } else if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
        const bool forward = key == Qt::Key_PageDown;
        if (grid && (grid == dbgItens || grid == dbgContaPagar || grid == dbgPadrao)) {
            est::ClientDataSet *ds = grid->dataSet();
            if (ds && ds->active())
                forward ? ds->next() : ds->prior();
        } else {
            ControlTabStop(false);
            jumpToNextParent(focus, forward);
        }
        message.key = 0;
    } else if (key == Qt::Key_Period && decimalSeparator() == QLatin1Char(',') && focusOnFloatField(focus)) {
        // The main keyboard's "." and the keypad's decimal key both arrive as a period.
        message.key = Qt::Key_Comma;
        message.text = QStringLiteral(",");
    }
}

// Moves the focus tab stop by tab stop until it lands in a control whose
// parent is not the parent of the control it left; each step is a real focus
// move, so the exit checks of the controls passed run (and may stop it).
void TfrmEntrEstoque::jumpToNextParent(QWidget *from, bool forward) {
    if (!from)
        return;
    QWidget *const parentLeft = from->parentWidget();
    QWidget *current = from;
    for (int steps = 0; steps < 1000; ++steps) {
        QWidget *next = est::nextTabStop(current, forward);
        if (!next || next == from)
            return;
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        if (QApplication::focusWidget() != next)
            return; // an exit check kept the focus
        current = next;
        if (current->parentWidget() != parentLeft)
            return;
    }
}

} // namespace est11000
