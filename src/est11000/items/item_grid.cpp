// The item grid: what leaving a column resolves, the product search behind
// the code column's button, the amount columns' key filter, the drawing of
// marked rows and error marks, the "OK" column, and the codes a bar-code
// scanner types as a fast burst ended by Enter.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "records/item_rules.h"
#include "shell/module_state.h"

#include "data/errors.h"
#include "suite/business_library.h"
#include "suite/consiste.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "suite/picture.h"
#include "suite/search.h"
#include "vcl/data_grid.h"
#include "vcl/data_grid_editor.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/menus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace est11000 {

namespace {

// The columns that share the key filter in dbgItensKeyPress and are drawn aligned to the right.
bool amountColumn(const QString &field) {
    return field == QLatin1String("QTTOTLANCTO") || field == QLatin1String("VRUNILANCTO") ||
           field == QLatin1String("VRTOTLANCTO");
}

// With no column selected this gives an empty name, which matches none of the column tests, so
// callers need no null check.
QString selectedName(const est::DataGrid &grid) {
    const est::Field *f = grid.selectedField();
    return f ? f->fieldName() : QString();
}

// One clock for the scanner's timing, shared by the key handlers.
qint64 nowMs() {
    // The clock starts at the first call and is never restarted, so the times given to the burst
    // only grow. They have meaning only relative to one another.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

WedgeBurst &burst() {
    // One burst for the whole program: dbgItensKeyPress feeds it characters and dbgItensKeyDown
    // ends or resets it, so both must reach the same object.
    static WedgeBurst b;
    return b;
}

} // namespace

void TfrmEntrEstoque::addErrorColumn() {
    // The count keeps the column from being added twice: the grid has six columns without it and
    // seven once it is in, so a second call does nothing.
    if (Coluna && sbtVisualizaErros->isEnabled() && dbgItens->columns().count() == 6) {
        dbgItens->columns().add(*Coluna);
        dbgItens->viewport()->update();
    }
}

void TfrmEntrEstoque::dbgItensColEnter() {
    // A quantity means nothing without a product, so entering that column on an item with no code
    // sends the operator back to the code.
    if (selectedName(*dbgItens) == QLatin1String("QTTOTLANCTO") &&
        cdsItensEst.fieldByName(QStringLiteral("CDARVPROD")).asString().isEmpty())
        dbgItens->setSelectedField(QStringLiteral("CDARVPROD"));
}

void TfrmEntrEstoque::dbgItensColExit() {
    if (!cdsItensEst.isEditing())
        return;
    // While the first column accepts typing, an item whose code field is still null can be left
    // without any check.
    if (cdsItensEst.fieldByName(QStringLiteral("CDARVPROD")).isNull() && !dbgItens->columns()[0].readOnly())
        return;
    const QString column = selectedName(*dbgItens);
    if (column == QLatin1String("CDARVPROD")) {
        // The order matters: the stock place is assigned for the product just resolved. When
        // either step aborts, the operator is taken back to the grid, and the abort is thrown on
        // so that the caller stops too. Other exceptions pass through without the change of focus.
        try {
            const QString code = est::GridText(*dbgItens, QStringLiteral("CDARVPROD"));
            if (est::EmptyString(code))
                est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Prod_Inf")));
            resolveProduct(code, true);
            assignStockPlace();
        } catch (const est::Abort &) {
            showFormPage();
            giveFocus(dbgItens);
            throw;
        }
    } else if (column == QLatin1String("QTTOTLANCTO")) {
        // Does not return, because MensErroAbort ends in an abort; the second check below
        // therefore runs only when a quantity was typed.
        const auto refuse = [this](const char *key) {
            showFormPage();
            est::MensErroAbort(msgPadrao.Msg(QLatin1String(key)));
        };
        // The text is tested before the number because an empty cell would also read as zero: an
        // empty cell gets "QuantProd", while 0 or -2 gets "Quant_Inv".
        if (est::EmptyString(est::GridText(*dbgItens, QStringLiteral("QTTOTLANCTO"))))
            refuse("QuantProd");
        if (cdsItensEst.fieldByName(QStringLiteral("QTTOTLANCTO")).asFloat() <= 0)
            refuse("Quant_Inv");
    }
}

void TfrmEntrEstoque::qryProdutoBeforeOpen() {
    // Each parameter is set only if the present text of the query has it, so the same method
    // serves texts with and without them.
    if (qryProduto.ExistParam(QStringLiteral("P_CDNVPRODUTO")) && dbpProduto)
        qryProduto.setParam(QStringLiteral("P_CDNVPRODUTO"), qint64(dbpProduto->GetTtNiveis()));
    if (qryProduto.ExistParam(QStringLiteral("P_CDFILIAL")))
        qryProduto.setParam(QStringLiteral("P_CDFILIAL"), medCdFilial->text());
}

// Lets the operator choose a product and tells whether one was chosen; the caller then reads the
// choice from cdsProduto's current row. The parameters are set by hand after SQL_Pesquisa_Produto
// has handled the query and before it opens.
bool TfrmEntrEstoque::pickProduct() {
    const QString line = est::SQL_Pesquisa_Produto(
        medCdFilial->text(), cdsParamEstoque.fieldByName(QStringLiteral("IDBLPRCOMEST")).asString(), qryProduto,
        true);
    qryProdutoBeforeOpen();
    qryProduto.open();
    cdsProduto.setData(qryProduto.toPacket());
    qryProduto.close();
    // These columns are hidden from the list but remain readable: dbgItensEditButtonClick takes
    // CDPRODESTO from the chosen row. findField lets a column be absent from the result.
    for (const char *hidden : {"CDPRODUTO", "CDNVPRODUTO", "SGUNIDADE", "CDPRODESTO"})
        if (est::Field *f = cdsProduto.findField(QLatin1String(hidden)))
            f->setVisible(false);
    return est::Pesquisar_Plus(&dtsProduto, msgPadrao.Msg(QStringLiteral("Produto")) + u'|' + line, false, true);
}

void TfrmEntrEstoque::dbgItensEditButtonClick() {
    // The search works only for an item being inserted; the button does not change the product of
    // an existing one.
    if (cdsItensEst.state() != est::DataSetState::Insert)
        return;
    if (pickProduct()) {
        cdsItensEst.fieldByName(QStringLiteral("CDARVPROD"))
            .setAsString(cdsProduto.fieldByName(QStringLiteral("CDARVPROD")).asString());
        cdsItensEst.fieldByName(QStringLiteral("CDPRODMOVI"))
            .setAsString(cdsProduto.fieldByName(QStringLiteral("CDPRODESTO")).asString());
    }
    cdsProduto.fieldByName(QStringLiteral("CDARVPROD")).setEditMask(est::DBPict(0));
}

void TfrmEntrEstoque::dbgItensDblClick() {
    // Turns typing off in the "EstoqueOk" column, which shows an image, and on in the others.
    // dbgItensKeyDown calls it too, so the option is right before a key reaches the cell.
    dbgItens->setOption(est::DataGrid::Editing, selectedName(*dbgItens) != QLatin1String("EstoqueOk"));
}

void TfrmEntrEstoque::dbgItensKeyDown(int &key, Qt::KeyboardModifiers modifiers) {
    if (modifiers.testFlag(Qt::ControlModifier) && key == Qt::Key_Delete)
        boCtrlDel = true;
    // The screen's key hook turns Enter into Tab, and scanners may end with
    // either.
    const bool ends = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab;
    if (ends && !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier))) {
        // A run of characters that counts as a scan comes back as a code, and the key is consumed
        // so that it does not also move the grid. An empty answer means ordinary typing, and the
        // key goes on as usual.
        const QString code = burst().enter(nowMs());
        if (!code.isEmpty()) {
            key = 0;
            takeScannedCode(code);
            return;
        }
    } else if (key != Qt::Key_Shift) {
        // Any other key ends a run of characters.
        if (key < Qt::Key_Space || key > Qt::Key_ydiaeresis)
            burst().reset();
    }
    dbgItensDblClick();
}

void TfrmEntrEstoque::dbgItensKeyPress(QChar &key) {
    const QString column = selectedName(*dbgItens);
    if (cdsItensEst.isEditing() && column == QLatin1String("QTTOTLANCTO") &&
        cdsItensEst.fieldByName(QStringLiteral("CDARVPROD")).asString().isEmpty()) {
        dbgItens->setSelectedField(QStringLiteral("CDARVPROD"));
        est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Prod_Inf")));
    }
    // Typing in an amount column never belongs to a scan, so the burst is dropped here. A key
    // replaced by a null character does not reach the cell.
    if (amountColumn(column)) {
        if (est::GridText(*dbgItens, column).size() > 100) {
            const char *k = column == QLatin1String("QTTOTLANCTO")   ? "ValorInvalido"
                            : column == QLatin1String("VRUNILANCTO") ? "ValorInvalido2"
                                                                     : "ValorInvalido3";
            key = QChar();
            est::MensErroAbort(msgPadrao.Msg(QLatin1String(k)));
        }
        const ushort c = key.unicode();
        const bool passes = (c >= '0' && c <= '9') || c == 8 || c == 9 || c == 13 || (c >= 37 && c <= 40) ||
                            c == ',' || c == '.';
        if (!passes)
            key = QChar();
        burst().reset();
        return;
    }
    // Either of the two branch settings turns scanning on. Characters are collected only in the
    // code column of a new item, and they still go on to the cell: whether they were a scan is
    // known only when the ending key arrives.
    const bool scanning = cdsParamEstoque.active() &&
                          (cdsParamEstoque.fieldByName(QStringLiteral("IDUTCODBARRA")).asString() == QLatin1String("S") ||
                           cdsParamEstoque.fieldByName(QStringLiteral("IDUTCODBARFI")).asString() == QLatin1String("S"));
    if (scanning && column == QLatin1String("CDARVPROD") && cdsItensEst.state() == est::DataSetState::Insert &&
        key.isPrint())
        burst().character(key, nowMs());
    else
        burst().reset();
}

void TfrmEntrEstoque::takeScannedCode(const QString &scanned) {
    // A bar code names its product by GTIN; anything else is a tree code.
    QString code = scanned;
    if (validGtin13(scanned)) {
        // A valid GTIN that no product carries is kept as it was scanned and goes on as if it were
        // a tree code.
        const QString tree = productByGtin(scanned);
        if (!tree.isEmpty())
            code = tree;
    }
    // The open editor still holds the characters the scanner typed. dbgItensColExit reads the code
    // through the grid's text, so the editor has to be given the tree code as well as the field.
    if (est::GridEditor *editor = dbgItens->editor(); editor && dbgItens->editorMode()) {
        editor->load(code);
        editor->setModified(true);
    }
    cdsItensEst.fieldByName(QStringLiteral("CDARVPROD")).setAsString(code);
    // Leaving the code column resolves the product and its stock place.
    dbgItens->setSelectedField(QStringLiteral("QTTOTLANCTO"));
}

// Paints in layers: background, selection, text, focus frame, then the error image. Rows with
// status "D" have red text, except where the cell is selected, since the highlight colour replaces
// it.
void TfrmEntrEstoque::dbgItensDrawColumnCell(est::GridDrawCell &cell) {
    QPainter &p = *cell.canvas;
    const QPalette &pal = QApplication::palette();
    const QColor info = pal.color(QPalette::ToolTipBase);
    p.fillRect(cell.rect.adjusted(1, 1, -1, -1), info);
    QColor text = cell.value(QStringLiteral("IDSTATUS")).toString() == QLatin1String("D")
                      ? QColor(255, 0, 0)
                      : pal.color(QPalette::WindowText);
    QColor brush = info;
    if (cell.selected) {
        brush = pal.color(QPalette::Highlight);
        p.fillRect(cell.rect, brush);
        text = pal.color(QPalette::HighlightedText);
    }
    const QString field = cell.column ? cell.column->fieldName() : QString();
    p.setPen(text);
    const QRect r = cell.rect.adjusted(2, 2, -2, 0);
    // The clip keeps long text inside its cell, and is lifted before the focus frame is drawn.
    p.save();
    p.setClipRect(cell.rect);
    p.drawText(r, (amountColumn(field) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, cell.text());
    p.restore();
    if (cell.focused) {
        QStyleOptionFocusRect o;
        o.rect = cell.rect;
        o.palette = pal;
        o.backgroundColor = brush;
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, dbgItens);
    }
    if (field == QLatin1String("EstoqueOk")) {
        const QVariant v = cell.columnValue();
        // Without a value the cell stays as painted so far. Otherwise the second fill covers the
        // text already drawn, and true shows imgComErro, false imgSemErro.
        if (v.isNull())
            return;
        p.fillRect(cell.rect, brush);
        const QLabel *image = v.toBool() ? imgComErro : imgSemErro;
        const QPixmap pix = image ? image->pixmap() : QPixmap();
        if (!pix.isNull())
            est::drawTransparent(p, QRect(cell.rect.left() + 5, cell.rect.top(), pix.width(), cell.rect.height()),
                                 pix, QColor(128, 128, 0));
    }
}

} // namespace est11000

namespace est11000 {

QString TfrmEntrEstoque::productByGtin(const QString &gtin) {
    qryProdGtin.close();
    qryProdGtin.setParam(QStringLiteral("P_CDGTIN"), gtin);
    qryProdGtin.open();
    // The code is copied out before the query closes. An empty result means that no product has
    // this GTIN.
    const QString tree = qryProdGtin.isEmpty() ? QString() : qryProdGtin.asString(QStringLiteral("CDARVPROD"));
    qryProdGtin.close();
    return tree;
}

} // namespace est11000
