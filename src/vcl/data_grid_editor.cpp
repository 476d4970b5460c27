/*
 * A line edit placed over one grid cell, and the delegate that creates it and hands painting and
 * the editor's events to the grid. createEditor() sets the mask or length limit and the button,
 * then setEditorData() loads the field's edit text once; typing marks the editor as modified, and
 * valueText() gives the text in the form the field takes. The mask has to be set before load(),
 * because load() formats the text with it.
 */
#include "vcl/data_grid_editor.h"

#include "data/client_dataset.h"
#include "data/edit_mask.h"
#include "vcl/data_grid.h"
#include "vcl/data_grid_model.h"
#include "vcl/event_guard.h"

#include <QEvent>
#include <QPainter>
#include <QToolButton>

namespace est {

GridEditor::GridEditor(DataGrid *grid, QWidget *parent) : QLineEdit(parent), m_grid(grid) {
    setFrame(false);
    setContextMenuPolicy(Qt::NoContextMenu); // pasting goes through the keys, which put the row into edit
    // textEdited follows the operator's edits but not setText(), so loading a value does not count
    // as a change.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_loading)
            m_modified = true;
    });
}

void GridEditor::load(const QString &text) {
    m_loading = true;
    setText(m_editMask.isEmpty() ? text : FormatMaskText(m_editMask, text));
    m_loading = false;
    m_modified = false;
}

void GridEditor::setEllipsis(bool on) {
    if (on == (m_button != nullptr))
        return;
    if (!on) {
        delete m_button;
        m_button = nullptr;
        setTextMargins(0, 0, 0, 0);
        return;
    }
    m_button = new QToolButton(this);
    m_button->setText(QStringLiteral("..."));
    m_button->setCursor(Qt::ArrowCursor);
    // A click on the button leaves the keyboard focus in the line edit.
    m_button->setFocusPolicy(Qt::NoFocus);
    connect(m_button, &QToolButton::clicked, this, [this] { guarded([this] { m_grid->editButtonClick(); }); });
    // Places the button right away, as no real resize may follow; the null event skips the base
    // class call.
    resizeEvent(nullptr);
}

void GridEditor::resizeEvent(QResizeEvent *e) {
    if (e)
        QLineEdit::resizeEvent(e);
    if (m_button) {
        // The button is square up to 20 pixels: a height of 17 gives a width of 17, a height of 30
        // gives 20. The same width becomes the right text margin, so text does not run under the
        // button.
        const int w = qMin(height(), 20);
        m_button->setGeometry(width() - w, 0, w, height());
        setTextMargins(0, 0, w, 0);
    }
}

void GridEditor::setEditMask(const QString &classicMask) {
    // The classic form is kept as well, because load() and valueText() work from it; Qt's form
    // only steers the typing.
    m_editMask = classicMask;
    setInputMask(classicMask.isEmpty() ? QString() : EditMask(classicMask).toQtInputMask());
}

QString GridEditor::valueText() const {
    if (m_editMask.isEmpty())
        return text();
    // displayText() keeps the blanks, so each character stays at its mask position; text() would
    // drop them and shift the rest.
    return maskedTextToValue(m_editMask, displayText());
}

DataGridDelegate::DataGridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void DataGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
    m_grid->drawCell(painter, option.rect, index.row(), index.column());
}

QWidget *DataGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const {
    auto *ed = new GridEditor(m_grid, parent);
    const GridColumn &col = m_grid->columns()[index.column()];
    ed->setAlignment(col.alignment() & Qt::AlignHorizontal_Mask);
    ed->setEllipsis(m_grid->showsEllipsis(index.column()));
    if (Field *f = col.field()) {
        if (f->kind() == FieldKind::String) {
            if (!f->editMask().isEmpty())
                ed->setEditMask(f->editMask());
            else if (f->size() > 0)
                ed->setMaxLength(f->size());
        }
    }
    ed->setFont(m_grid->font());
    // The grid reaches the open editor through this QPointer, which clears itself when the editor
    // is destroyed.
    m_grid->m_editor = ed;
    return ed;
}

void DataGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    // Loaded once, when it opens; later field changes are followed by the grid.
    auto *ed = qobject_cast<GridEditor *>(editor);
    // The view calls this again for an open editor when the model reports changed data, as sync()
    // does for the whole grid; without the flag that would overwrite what the operator has typed.
    if (!ed || ed->property("est_loaded").toBool())
        return;
    ed->setProperty("est_loaded", true);
    Field *f = m_grid->columns()[index.column()].field();
    ed->load(f ? f->editText() : QString());
}

// Left empty because the base class would write the editor's text through the model.
void DataGridDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const {
    // The grid writes the text into the field itself (DataGrid::updateData).
}

void DataGridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const {
    // Leaves the last pixel column and row to the grid lines: with both options on, a 100 by 20
    // cell gets a 99 by 19 editor.
    QRect r = option.rect;
    if (m_grid->testOption(DataGrid::ColLines))
        r.setRight(r.right() - 1);
    if (m_grid->testOption(DataGrid::RowLines))
        r.setBottom(r.bottom() - 1);
    editor->setGeometry(r);
}

// The base class filter is not called for any object, since it would commit or close the editor on
// Tab, Enter, Escape and loss of focus.
bool DataGridDelegate::eventFilter(QObject *object, QEvent *event) {
    // The grid handles the editor's keys; focus changes never close it by themselves.
    if (auto *ed = qobject_cast<GridEditor *>(object))
        return m_grid->editorEvent(ed, event);
    return false;
}

} // namespace est
