/*
 * Shows the records of a dataset as rows and the fields as columns, with one in-place editor that
 * opens over the current cell. The dataset leads: keys and clicks ask it to move, edit, insert or
 * cancel, and its signals come back through the data source to bring the model and Qt's current
 * index into step. The current row is the dataset's recNo and the current column is m_col; Qt's
 * own selection is not used. Typed text stays in the editor until updateData writes it to the
 * field, so methods that leave a cell and keep its text call updateData first and close the editor
 * afterwards. Refusals travel as exceptions: the move stops where it was thrown, and guarded ends
 * it at the event handlers.
 */
#include "vcl/data_grid.h"

#include "data/client_dataset.h"
#include "vcl/data_grid_editor.h"
#include "vcl/data_grid_model.h"
#include "vcl/event_guard.h"
#include "vcl/focus_manager.h"

#include <algorithm>
#include <QApplication>
#include <QBitmap>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyleOptionToolButton>

namespace est {

namespace {

bool editingState(const ClientDataSet *ds) {
    return ds && ds->isEditing();
}

// The character a key press types, as the classic key-press event sees it:
// printable characters, Backspace (8) and Enter (13); none with Ctrl or Alt.
QChar typedChar(const QKeyEvent *k) {
    // Shortcuts type nothing, so Ctrl+V ends up at changesText in editorEvent and not at
    // handleChar.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        return QChar(13);
    if (k->key() == Qt::Key_Backspace)
        return QChar(8);
    const QString t = k->text();
    // Control codes below 32 and 127 (Delete) are not characters here; Backspace and Enter were
    // already answered above.
    if (t.isEmpty() || t.at(0).unicode() < 32 || t.at(0).unicode() == 127)
        return {};
    return t.at(0);
}

// Gives a rewritten key event a key that fits its new character. Qt's key codes for ASCII equal
// the upper-case character, so 'a' becomes 'A' = 65 = Qt::Key_A. Beyond 127 the key is unknown and
// the event's text alone carries the character.
Qt::Key keyForChar(QChar c) {
    if (c.unicode() == 8)
        return Qt::Key_Backspace;
    if (c.unicode() == 13)
        return Qt::Key_Return;
    const QChar u = c.toUpper();
    return u.unicode() < 128 ? Qt::Key(u.unicode()) : Qt::Key_unknown;
}

// Keys other than characters that change an editor's text.
bool changesText(const QKeyEvent *k) {
    // These keys give no character in typedChar, so editorEvent asks here whether the dataset must
    // enter its edit state before the editor may act on them. Shift+Insert counts because it
    // pastes.
    const auto m = k->modifiers();
    if (k->key() == Qt::Key_Delete)
        return true;
    if (k->key() == Qt::Key_Insert && (m & Qt::ShiftModifier))
        return true;
    if (m & Qt::ControlModifier)
        return k->key() == Qt::Key_V || k->key() == Qt::Key_X || k->key() == Qt::Key_Z || k->key() == Qt::Key_Y;
    return false;
}

} // namespace

// ---- drawing cells --------------------------------------------------------

QVariant GridDrawCell::value(const QString &fieldName) const {
    if (!grid || !grid->dataSet())
        return {};
    // Reads from the row being painted, which need not be the dataset's current record, so a draw
    // handler can look at other fields of the same row.
    return grid->m_model->valueAt(row, grid->dataSet()->findField(fieldName));
}

QString GridDrawCell::displayText(const QString &fieldName) const {
    if (!grid || !grid->dataSet())
        return {};
    return grid->m_model->displayTextAt(row, grid->dataSet()->findField(fieldName));
}

QVariant GridDrawCell::columnValue() const {
    return column && grid ? grid->m_model->valueAt(row, column->field()) : QVariant();
}

QString GridDrawCell::text() const {
    return column && grid ? grid->m_model->displayTextAt(row, column->field()) : QString();
}

void drawTransparent(QPainter &painter, const QRect &rect, const QPixmap &picture, const QColor &transparent) {
    if (picture.isNull())
        return;
    // The mask is set on a copy because the caller's picture is const. Pixels of exactly the given
    // colour become transparent, and the result is scaled to fill the rectangle.
    QPixmap pm = picture;
    pm.setMask(picture.createMaskFromColor(transparent, Qt::MaskInColor));
    painter.drawPixmap(rect, pm);
}

// ---- construction ---------------------------------------------------------

DataGrid::DataGrid(QWidget *parent) : QTableView(parent), Control(this), m_columns(this) {
    m_model = new DataGridModel(this);
    m_delegate = new DataGridDelegate(this);
    QTableView::setModel(m_model);
    setItemDelegate(m_delegate);
    // The highlight is worked out in drawCell from recNo and m_col, so Qt must not keep a
    // selection of its own beside it.
    setSelectionMode(QAbstractItemView::NoSelection);
    // openEditor passes this trigger along with the first typed key; Qt refuses an edit whose
    // trigger is not enabled here.
    setEditTriggers(QAbstractItemView::AnyKeyPressed);
    // Tab is handled in handleKeyDown, which knows hidden columns and can step on to the next
    // record.
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(14);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (OnTitleClick && section >= 0 && section < m_columns.count())
            guarded([&] { OnTitleClick(m_columns[section]); });
    });
    // Widths set by applyColumnLayout arrive here too, with m_syncing on. Stored as m_width, they
    // would pass for chosen widths and the column would not be measured again.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // A width the operator dragged is kept by its column across resets.
        if (!m_syncing && section >= 0 && section < m_columns.count())
            m_columns[section].m_width = size;
    });
    m_options = Editing | Titles | Indicator | ColLines | RowLines | Tabs | CancelOnExit;
    applyOptions();
}

DataGrid::~DataGrid() {
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
}

ClientDataSet *DataGrid::dataSet() const { return m_source ? m_source->dataSet() : nullptr; }

void DataGrid::setDataSource(DataSource *source) {
    if (m_source == source)
        return;
    // Closing writes nothing: text typed but not yet in its field is dropped. The editor goes
    // while the old source is still attached.
    closeEditorWidget();
    if (m_source) {
        disconnect(m_source, nullptr, this, nullptr);
        // This handler is kept by the source itself and is not a Qt connection, so the disconnect
        // above does not remove it.
        m_source->removeUpdateRecordHandlers(this);
    }
    m_source = source;
    if (source) {
        connect(source, &DataSource::stateChanged, this, &DataGrid::onStateChanged);
        connect(source, &DataSource::dataChanged, this, &DataGrid::onDataChanged);
        connect(source, &DataSource::layoutChanged, this, &DataGrid::onLayoutChanged);
        // Before a post the text being typed goes into its field; a refusal ends the post.
        source->addUpdateRecordHandler(this, [this] { updateData(); });
        // Queued, so that the grid reacts after the source's destructor has finished and not in
        // the middle of it.
        connect(source, &QObject::destroyed, this, &DataGrid::onLayoutChanged, Qt::QueuedConnection);
    }
    m_columns.rebuildDefault();
    // The model takes over the new columns before the widths are set, because widths and hiding go
    // by section index.
    m_model->sync(true);
    applyColumnLayout();
    syncCurrent();
}

void DataGrid::setOptions(Options options) {
    // An open editor hands over its text before editing is switched off. If the field refuses it,
    // updateData throws and the old options stay in force.
    if (m_options.testFlag(Editing) && !options.testFlag(Editing) && editorMode()) {
        updateData();
        closeEditorWidget();
    }
    m_options = options;
    applyOptions();
}

void DataGrid::setOption(Option option, bool on) {
    Options o = m_options;
    o.setFlag(option, on);
    if (o != m_options)
        setOptions(o);
}

void DataGrid::setReadOnly(bool on) {
    // As in setOptions, a refused text throws before m_readOnly changes.
    if (on && editorMode()) {
        updateData();
        closeEditorWidget();
    }
    m_readOnly = on;
    viewport()->update();
}

// Only the two headers need switching; the other options are looked up when a cell is painted or a
// key arrives.
void DataGrid::applyOptions() {
    horizontalHeader()->setVisible(testOption(Titles));
    verticalHeader()->setVisible(testOption(Indicator));
    viewport()->update();
}

void DataGrid::applyColumnLayout() {
    // The earlier value is put back at the end, so a call made while m_syncing is already on does
    // not switch it off early.
    const bool was = m_syncing;
    m_syncing = true;
    const QFontMetrics fm = fontMetrics();
    for (int i = 0; i < m_columns.count(); ++i) {
        const GridColumn &c = m_columns[i];
        setColumnHidden(i, !c.visible());
        int w = c.width();
        // No width was chosen, so one is measured. The character count comes from the first that
        // applies: display width, string size, length of the display format, 3 for a Boolean, else
        // 10. The widest of three needs wins: with 7-pixel characters, 12 of them need 92, a
        // widest text of 100 needs 110 and a title of 60 needs 72, so the column gets 110.
        if (w <= 0) {
            int chars = 10;
            int widest = 0; // what the field's format can show, measured
            if (Field *f = c.field()) {
                widest = fm.horizontalAdvance(widestDisplayText(f->spec()));
                const FieldSpec &s = f->spec();
                if (s.displayWidth > 0)
                    chars = s.displayWidth;
                else if (f->kind() == FieldKind::String)
                    chars = f->size();
                else if (!s.displayFormat.isEmpty())
                    chars = int(s.displayFormat.size());
                else if (f->kind() == FieldKind::Boolean)
                    chars = 3;
            }
            // Keeps long strings from taking over the grid: a field of 200 characters counts as
            // 40. The measured format and the title can still make the column wider.
            chars = qBound(2, chars, 40);
            // The cell draws its text 2 pixels in from each side.
            w = std::max({fm.averageCharWidth() * chars + 8, widest + 10, fm.horizontalAdvance(c.titleCaption()) + 12});
        }
        setColumnWidth(i, w);
    }
    m_syncing = was;
}

void DataGrid::columnsChanged(bool layout) {
    // Changes that leave the set of columns and their widths alone need a repaint only, and an
    // open editor survives them.
    if (!layout) {
        viewport()->update();
        horizontalHeader()->viewport()->update();
        return;
    }
    closeEditorWidget();
    m_model->sync(true);
    applyColumnLayout();
    // With five columns cut to three, a current column of 4 becomes 2; with no columns left it
    // becomes 0, and syncCurrent then clears the current cell.
    if (m_col >= m_columns.count())
        m_col = qMax(0, m_columns.count() - 1);
    syncCurrent();
}

// ---- following the dataset ------------------------------------------------

void DataGrid::setCurrentInternal(int row, int col) {
    const QModelIndex idx = m_model->index(row, col);
    // The index for (-1, -1) is invalid and equals an already cleared current index, so repeated
    // clearing ends here as well.
    if (idx == currentIndex())
        return;
    const bool was = m_syncing;
    m_syncing = true;
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    m_syncing = was;
}

// Moves Qt's current cell to where the dataset and m_col say it is, never the other way round. It
// is called after anything that may have moved the record or changed the columns, and repeating it
// does no harm.
void DataGrid::syncCurrent() {
    ClientDataSet *ds = dataSet();
    if (!ds || !ds->active() || m_model->rowCount() == 0 || m_columns.count() == 0) {
        setCurrentInternal(-1, -1);
        return;
    }
    // A hidden current column gives way to the next visible one on its right, else to the first
    // visible one. With columns 0 to 3 and 3 hidden, a current column of 3 becomes 0. If none is
    // visible the result is 0.
    if (m_col < 0 || m_col >= m_columns.count() || !m_columns[m_col].visible()) {
        const int v = visibleColumn(qMax(0, m_col), 1);
        m_col = v >= 0 ? v : qMax(0, firstVisibleColumn());
    }
    // The clamp keeps the row valid when the record number and the model's row count differ for a
    // moment.
    const int row = qBound(0, ds->recNo(), m_model->rowCount() - 1);
    setCurrentInternal(row, m_col);
    if (isVisible())
        scrollTo(m_model->index(row, m_col), QAbstractItemView::EnsureVisible);
}

void DataGrid::onStateChanged() {
    ClientDataSet *ds = dataSet();
    // Once the dataset has left its edit state, after a post or a cancel, an open editor would
    // show text that no longer belongs to a pending change.
    if (!editingState(ds))
        closeEditorWidget();
    m_model->sync(false);
    syncCurrent();
}

void DataGrid::onDataChanged(Field *field) {
    m_model->sync(false);
    syncCurrent();
    // A change of the edited field made by code (a search that fills it)
    // replaces what was typed, as a record change does in the classic grid.
    if (!editorMode() || m_inUpdateData)
        return;
    Field *sel = selectedField();
    // A null field means that the whole record may have changed. An untouched editor that already
    // shows the field's text is left alone.
    if (sel && (field == nullptr || field == sel) &&
        (m_editor->modified() || m_editor->valueText() != sel->editText()))
        m_editor->load(sel->editText());
}

void DataGrid::onLayoutChanged() {
    closeEditorWidget();
    bool reset = false;
    // Columns set up by the program stay as they are; default ones follow the fields.
    if (!m_columns.customized()) {
        const auto fieldNames = [this] {
            QStringList names;
            for (int i = 0; i < m_columns.count(); ++i)
                names << m_columns[i].fieldName();
            return names;
        };
        const QStringList before = fieldNames();
        m_columns.rebuildDefault();
        // Only a different list of names, or a different order, counts as a new layout. With the
        // same list applyColumnLayout is not run, so the widths on screen are not measured afresh.
        reset = before != fieldNames();
    }
    m_model->sync(reset);
    if (reset)
        applyColumnLayout();
    syncCurrent();
}

// ---- columns and cells ----------------------------------------------------

int DataGrid::visibleColumn(int from, int step) const {
    // The starting column itself is tested, so callers that want a neighbour pass m_col - 1 or
    // m_col + 1. A start outside the columns gives -1 at once, which also covers a grid without
    // columns.
    for (int i = from; i >= 0 && i < m_columns.count(); i += step)
        if (m_columns[i].visible())
            return i;
    return -1;
}

int DataGrid::firstVisibleColumn() const { return visibleColumn(0, 1); }

int DataGrid::lastVisibleColumn() const { return visibleColumn(m_columns.count() - 1, -1); }

Field *DataGrid::selectedField() const {
    if (m_col < 0 || m_col >= m_columns.count())
        return nullptr;
    return m_columns[m_col].field();
}

// Goes through moveCol, so the typed text is written and the column handlers run; either may throw
// and keep the old column.
void DataGrid::setSelectedIndex(int index) { moveCol(index); }

void DataGrid::setSelectedField(const QString &fieldName) {
    const int i = m_columns.indexOf(fieldName);
    if (i >= 0)
        moveCol(i);
}

bool DataGrid::canEditColumn(int col) const {
    ClientDataSet *ds = dataSet();
    if (!ds || !ds->active() || m_readOnly || !testOption(Editing) || testOption(RowSelect))
        return false;
    if (col < 0 || col >= m_columns.count())
        return false;
    const GridColumn &c = m_columns[col];
    if (!c.visible() || c.readOnly())
        return false;
    Field *f = c.field();
    // A column may have no field behind it, and a calculated field has no stored value to type
    // into.
    return f && !f->isReadOnly() && !f->isCalculated();
}

// Does not ask canEditColumn: a read-only column in an editable grid still offers its button, so
// its value can be set by the button's handler and not by typing.
bool DataGrid::showsEllipsis(int col) const {
    return col >= 0 && col < m_columns.count() && m_columns[col].buttonStyle() == ColumnButtonStyle::Ellipsis &&
           !m_readOnly && testOption(Editing) && !testOption(RowSelect);
}

QRect DataGrid::ellipsisRect(int row, int col) const {
    QRect r = visualRect(m_model->index(row, col));
    // The button is square up to 20 pixels. QRect::right() is the last pixel inside, hence the +
    // 1: a cell ending at x = 179 and 18 high gets a button from 162 to 179.
    const int w = qMin(r.height(), 20);
    return QRect(r.right() - w + 1, r.top(), w, r.height());
}

// The editor is a descendant of the grid, so the grid still counts as focused while the operator
// types in a cell.
bool DataGrid::insideGrid(const QWidget *w) const {
    for (; w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

int DataGrid::pageRows() const {
    const int h = verticalHeader()->defaultSectionSize();
    // One row less than fits, so that a page step keeps a row of the previous page in view: 200
    // pixels with rows of 20 give 9. The result is at least 1, so PageUp and PageDown still move
    // in a very low grid.
    return qMax(1, viewport()->height() / qMax(1, h) - 1);
}

void DataGrid::defaultDrawColumnCell(const GridDrawCell &cell) const {
    QPainter *p = cell.canvas;
    const QPalette pal = palette();
    const QColor bg = cell.selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
    p->fillRect(cell.rect, bg);
    p->setPen(cell.selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    const Qt::Alignment a = cell.column ? cell.column->alignment() : Qt::AlignLeft | Qt::AlignVCenter;
    p->drawText(cell.rect.adjusted(2, 0, -2, 0), int(a), cell.text());
    if (cell.focused) {
        QStyleOptionFocusRect o;
        o.initFrom(this);
        o.rect = cell.rect;
        o.backgroundColor = bg;
        // Some styles draw the focus frame only when this state is set.
        o.state |= QStyle::State_KeyboardFocusChange;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, p, this);
    }
}

void DataGrid::drawCell(QPainter *painter, const QRect &rect, int row, int col) const {
    if (col < 0 || col >= m_columns.count())
        return;
    ClientDataSet *ds = dataSet();
    GridDrawCell cell;
    cell.canvas = painter;
    cell.grid = this;
    cell.row = row;
    cell.dataCol = col;
    cell.column = &m_columns[col];
    cell.rect = rect;
    // The last pixel column and row belong to the grid lines. A cell from x = 0 to 79 is painted
    // to 78, and its line is drawn at 79.
    if (testOption(ColLines))
        cell.rect.setRight(rect.right() - 1);
    if (testOption(RowLines))
        cell.rect.setBottom(rect.bottom() - 1);
    const bool focusedGrid = insideGrid(QApplication::focusWidget());
    const bool currentRow = ds && row == ds->recNo();
    const bool currentCell = currentRow && col == m_col;
    // With RowSelect the whole current row is highlighted, otherwise one cell. Without
    // AlwaysShowSelection the highlight goes away when the focus leaves the grid.
    cell.selected = (testOption(RowSelect) ? currentRow : currentCell) &&
                    (focusedGrid || testOption(AlwaysShowSelection));
    cell.focused = currentCell && focusedGrid && !testOption(RowSelect);

    painter->save();
    painter->setClipRect(cell.rect);
    // The standard drawing comes first, so a draw handler may add to it or paint over it. Each has
    // its own save and restore, so that pens, fonts and clips set by the handler do not reach the
    // button and the lines below.
    defaultDrawColumnCell(cell);
    painter->restore();
    if (OnDrawColumnCell) {
        painter->save();
        painter->setClipRect(cell.rect);
        guarded([&] { OnDrawColumnCell(cell); });
        painter->restore();
    }
    // Drawn after the handler so that the button stays on top of what it painted, and left out
    // while the editor covers the cell.
    if (currentCell && showsEllipsis(col) && !editorMode()) {
        QStyleOptionToolButton o;
        o.initFrom(this);
        o.rect = ellipsisRect(row, col);
        o.text = QStringLiteral("...");
        o.state |= QStyle::State_Raised;
        o.toolButtonStyle = Qt::ToolButtonTextOnly;
        o.arrowType = Qt::NoArrow;
        o.subControls = QStyle::SC_ToolButton;
        o.features = QStyleOptionToolButton::None;
        style()->drawComplexControl(QStyle::CC_ToolButton, &o, painter, this);
    }
    const QColor line = palette().color(QPalette::Mid);
    painter->save();
    painter->setPen(line);
    if (testOption(ColLines))
        painter->drawLine(rect.topRight(), rect.bottomRight());
    if (testOption(RowLines))
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

// ---- the editor -----------------------------------------------------------

bool DataGrid::editorMode() const { return m_editor && state() == QAbstractItemView::EditingState; }

// Null as soon as a close has begun, since closeEditorWidget clears m_editor before Qt leaves its
// editing state.
GridEditor *DataGrid::editor() const { return editorMode() ? m_editor.data() : nullptr; }

void DataGrid::setEditorMode(bool on) {
    if (on == editorMode())
        return;
    if (on) {
        if (canEditColumn(m_col) && m_model->rowCount() > 0)
            openEditor(nullptr);
    } else {
        // Written before closing: a refused text throws here and the editor stays open with it.
        updateData();
        closeEditorWidget();
    }
}

bool DataGrid::openEditor(QKeyEvent *firstKey) {
    ClientDataSet *ds = dataSet();
    if (!ds || m_model->rowCount() == 0)
        return false;
    // Brings the cell into view and makes it Qt's current one before the editor is placed over it.
    syncCurrent();
    const QModelIndex idx = m_model->index(ds->recNo(), m_col);
    // Qt sends the first key on to the new editor, where editorEvent sees it again. The flag lets
    // it pass, or OnKeyDown and OnKeyPress would run twice for one key press.
    m_forwarding = true;
    // Without a key, AllEditTriggers makes Qt open the editor whatever triggers are enabled.
    const bool ok = firstKey ? edit(idx, QAbstractItemView::AnyKeyPressed, firstKey)
                             : edit(idx, QAbstractItemView::AllEditTriggers, nullptr);
    m_forwarding = false;
    return ok && editorMode();
}

void DataGrid::closeEditorWidget() {
    if (!m_editor)
        return;
    // m_editor is cleared before Qt is asked to close, so that calls coming back in through focus
    // or state changes find no editor and return at once. The local pointer keeps hold of the
    // widget for the steps below.
    QPointer<GridEditor> ed = m_editor;
    m_editor = nullptr;
    // Under a dialog the editor holds the window's focus without having it;
    // Qt hands the focus to the grid only when the editor has it, so the
    // window would come back with the focus on its first control.
    const bool heldUnderDialog = !ed->hasFocus() && window()->focusWidget() == ed;
    if (state() == QAbstractItemView::EditingState)
        closeEditor(ed, QAbstractItemDelegate::NoHint);
    if (heldUnderDialog)
        setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

void DataGrid::updateData() {
    // Opening an editor and leaving it unchanged must not touch the field.
    if (!editorMode() || !m_editor->modified())
        return;
    Field *f = selectedField();
    if (!f)
        return;
    m_inUpdateData = true;
    // A refused text throws out of setText. The flag has to be cleared on that path too, or
    // onDataChanged would ignore later changes; the editor keeps the text for correction.
    try {
        f->setText(m_editor->valueText());
    } catch (...) {
        m_inUpdateData = false;
        throw;
    }
    m_inUpdateData = false;
    // Handlers run by setText may have closed the editor, so it is tested again. Reloading shows
    // the text as the field now gives it.
    if (m_editor)
        m_editor->load(f->editText());
}

bool DataGrid::ensureEditing() {
    ClientDataSet *ds = dataSet();
    if (!canEditColumn(m_col))
        return false;
    // A record being inserted already counts as editing. The state is read again afterwards, so
    // the answer is what the dataset really did.
    if (!editingState(ds))
        ds->edit();
    return editingState(ds);
}

void DataGrid::escape() {
    // Escape works in two steps: the first drops the typed text and keeps the other changes of the
    // row, the next cancels the row.
    if (editorMode() && m_editor->modified()) {
        m_editor->setModified(false);
        closeEditorWidget();
        return;
    }
    closeEditorWidget();
    cancelRow();
}

void DataGrid::editButtonClick() {
    // Not guarded here, because the key and mouse handlers that call it already run inside
    // guarded.
    if (OnEditButtonClick)
        OnEditButtonClick();
}

// ---- moving ---------------------------------------------------------------

void DataGrid::moveRow(int row) {
    ClientDataSet *ds = dataSet();
    if (!ds || !ds->active() || ds->recordCount() == 0)
        return;
    // A refused text throws before the record is left. The current row is read after this, since
    // writing a field may run handlers that move it.
    updateData();
    int cur = ds->recNo();
    // Callers may pass rows outside the range: PageUp on row 3 with 9 rows to a page asks for -6
    // and gets 0.
    row = qBound(0, row, ds->recordCount() - 1);
    if (row == cur)
        return;
    if (ds->state() == DataSetState::Insert && !ds->isModified()) {
        // The untouched new row goes away first; rows after it move up by one.
        closeEditorWidget();
        ds->cancel();
        // With five rows, the new one at 2 and the target at 4, the cancel leaves four rows and
        // the wanted record is now at 3.
        if (row > cur)
            --row;
        row = qBound(0, row, qMax(0, ds->recordCount() - 1));
        if (ds->recordCount() == 0 || row == ds->recNo()) {
            syncCurrent();
            return;
        }
    }
    // Moves before the editor is closed, so that a refusal thrown here skips the closing below.
    ds->setRecNo(row);
    closeEditorWidget();
    syncCurrent();
}

void DataGrid::moveCol(int col) {
    if (col < 0 || col >= m_columns.count())
        return;
    updateData();
    const int old = m_col;
    if (col == old)
        return;
    // An exit handler may itself choose a column and so come back into moveCol. The flag keeps
    // OnColExit from running again inside itself; a handler that throws keeps the old column.
    if (!m_inColExit) {
        m_inColExit = true;
        try {
            if (OnColExit)
                OnColExit();
        } catch (...) {
            m_inColExit = false;
            throw;
        }
        m_inColExit = false;
        if (m_col != old)
            return; // the exit handler chose another column itself
    }
    closeEditorWidget();
    m_col = col;
    syncCurrent();
    viewport()->update();
    // Runs last, when the new column is already current, so the handler sees the cell that was
    // entered.
    if (OnColEnter)
        OnColEnter();
}

void DataGrid::nextRow() {
    ClientDataSet *ds = dataSet();
    if (!ds || !ds->active())
        return;
    updateData();
    const int n = ds->recordCount();
    const int cur = ds->recNo();
    // Stepping down from an untouched new row drops it, and that stands in for the move.
    if (ds->state() == DataSetState::Insert && !ds->isModified()) {
        if (cur >= n - 1)
            return; // an untouched new row at the end stays
        closeEditorWidget();
        ds->cancel();
        syncCurrent();
        return;
    }
    if (cur < n - 1) {
        moveRow(cur + 1);
        return;
    }
    // Going down from the last row, or in an empty dataset, starts a new row, but only where cells
    // can be edited.
    if (m_readOnly || !testOption(Editing) || testOption(RowSelect))
        return;
    // Posted first, so that a refused record throws and no new row is added after it.
    if (editingState(ds))
        ds->post();
    closeEditorWidget();
    ds->append();
    syncCurrent();
}

void DataGrid::priorRow() {
    ClientDataSet *ds = dataSet();
    if (!ds || !ds->active())
        return;
    updateData();
    const int n = ds->recordCount();
    const int cur = ds->recNo();
    const bool untouchedNew = ds->state() == DataSetState::Insert && !ds->isModified();
    // At the end or at the top, dropping the untouched row is the whole step. In the middle
    // moveRow drops it and then goes to the row above.
    if (untouchedNew && (cur >= n - 1 || cur == 0)) {
        closeEditorWidget();
        ds->cancel();
        syncCurrent();
        return;
    }
    if (cur > 0)
        moveRow(cur - 1);
}

void DataGrid::insertRow() {
    ClientDataSet *ds = dataSet();
    if (!ds || !ds->active() || m_readOnly || !testOption(Editing) || testOption(RowSelect))
        return;
    updateData();
    // Changes are posted and an untouched new row is dropped, so pressing Insert twice does not
    // leave an empty row behind.
    if (editingState(ds)) {
        if (ds->isModified())
            ds->post();
        else
            ds->cancel();
    }
    closeEditorWidget();
    ds->insert();
    syncCurrent();
}

void DataGrid::deleteRow() {
    ClientDataSet *ds = dataSet();
    if (!ds || !ds->active() || m_readOnly || ds->isEmpty())
        return;
    // Typed text is dropped unwritten, since its row is going away.
    closeEditorWidget();
    if (ds->state() == DataSetState::Insert)
        ds->cancel(); // a new row is not deleted, only dropped
    else
        ds->deleteRecord();
    syncCurrent();
}

void DataGrid::cancelRow() {
    ClientDataSet *ds = dataSet();
    if (!editingState(ds))
        return;
    closeEditorWidget();
    ds->cancel();
    syncCurrent();
}

void DataGrid::tab(bool forward) {
    const int count = m_columns.count();
    if (count == 0)
        return;
    int col = m_col;
    const int original = col;
    // Tries the columns in turn until a visible one is found, wrapping at the ends; the guard
    // bounds the search. Forward from column 2 of 3, col becomes 3, nextRow runs and the search
    // goes on from 0. If a record is refused, nextRow throws and the column stays too.
    for (int guard = 0; guard <= count; ++guard) {
        col += forward ? 1 : -1;
        if (col >= count) {
            nextRow();
            col = 0;
        } else if (col < 0) {
            priorRow();
            col = count - 1;
        }
        // Back at the start, as with a single visible column: the row may have changed, but there
        // is no other column to enter.
        if (col == original)
            return;
        if (m_columns[col].visible()) {
            moveCol(col);
            return;
        }
    }
}

// ---- keys -----------------------------------------------------------------

bool DataGrid::handleKeyDown(QKeyEvent *e, bool inEditor) {
    // Returns true when the key has been dealt with, false when it should go on as a character or
    // to the editor. The switch follows the key as OnKeyDown left it.
    int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (OnKeyDown) {
        OnKeyDown(key, mods);
        if (key == 0)
            return true;
    }
    const bool ctrl = mods & Qt::ControlModifier;
    ClientDataSet *ds = dataSet();
    const int cur = ds ? ds->recNo() : -1;
    switch (key) {
    case Qt::Key_Up:
        priorRow();
        return true;
    case Qt::Key_Down:
        nextRow();
        return true;
    case Qt::Key_PageUp:
        moveRow(cur - pageRows());
        return true;
    case Qt::Key_PageDown:
        moveRow(cur + pageRows());
        return true;
    case Qt::Key_Home:
        if (ctrl)
            moveRow(0);
        else if (inEditor)
            return false;
        else
            moveCol(firstVisibleColumn());
        return true;
    case Qt::Key_End:
        if (ctrl)
            moveRow(ds ? ds->recordCount() - 1 : 0);
        else if (inEditor)
            return false;
        else
            moveCol(lastVisibleColumn());
        return true;
    case Qt::Key_Left:
        // Inside the editor the arrow moves the caret until it stands at the start with nothing
        // selected; the next press goes to the column on the left. Right does the same at the end
        // of the text.
        if (inEditor && (m_editor->cursorPosition() > 0 || m_editor->hasSelectedText()))
            return false;
        if (const int c = visibleColumn(m_col - 1, -1); c >= 0)
            moveCol(c);
        return true;
    case Qt::Key_Right:
        if (inEditor && (m_editor->cursorPosition() < m_editor->text().size() || m_editor->hasSelectedText()))
            return false;
        if (const int c = visibleColumn(m_col + 1, 1); c >= 0)
            moveCol(c);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool forward = key == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
        // Alt+Tab and its like are not column moves.
        if (mods & Qt::AltModifier)
            return false;
        if (testOption(Tabs)) {
            tab(forward);
        } else {
            // Without the Tabs option the key leaves the grid, so the text is written first; a
            // refusal throws and the focus stays.
            updateData();
            closeEditorWidget();
            focusNextControl(forward);
        }
        return true;
    }
    case Qt::Key_Insert:
        // With a modifier the key goes on, so that Shift+Insert can paste in the editor.
        if (mods != Qt::NoModifier)
            return false;
        if (!inEditor)
            insertRow();
        return true;
    case Qt::Key_Delete:
        if (ctrl) {
            deleteRow();
            return true;
        }
        // In the editor plain Delete removes text; outside it the key is swallowed and does
        // nothing.
        return !inEditor;
    case Qt::Key_Escape:
        escape();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctrl) {
            if (showsEllipsis(m_col))
                editButtonClick();
            return true;
        }
        // Plain Enter goes on to handleChar as character 13, where it opens or closes the editor.
        return false;
    case Qt::Key_F2:
        setEditorMode(!editorMode());
        return true;
    default:
        return false;
    }
}

bool DataGrid::handleChar(QChar ch, QKeyEvent *e, bool inEditor) {
    // Kept to tell whether OnKeyPress changed the character: an unchanged one can use the original
    // event, a changed one needs a new event.
    const QChar typed = ch;
    if (OnKeyPress) {
        OnKeyPress(ch);
        if (ch.isNull())
            return true;
    }
    if (ch.unicode() == 13) {
        if (editorMode()) {
            updateData();
            closeEditorWidget();
        } else {
            setEditorMode(true);
        }
        return true;
    }
    // A handler can put in a control character that typedChar would not have passed; apart from
    // Backspace these are swallowed.
    if (ch.unicode() < 32 && ch.unicode() != 8)
        return true;
    ClientDataSet *ds = dataSet();
    if (inEditor) {
        // The dataset must be in its edit state before the text changes. If it does not get there,
        // the key is swallowed and the text stays as it was.
        if (!ensureEditing())
            return true;
        if (ch == typed)
            return false; // the editor takes the key as it came
        QKeyEvent rewritten(QEvent::KeyPress, keyForChar(ch), e->modifiers(), QString(ch));
        // The replacement passes through editorEvent again; the flag sends it straight to the
        // editor, so the handlers do not see it as a second key.
        m_forwarding = true;
        QCoreApplication::sendEvent(m_editor, &rewritten);
        m_forwarding = false;
        return true;
    }
    if (!ds || !ds->active() || !canEditColumn(m_col))
        return true;
    if (ds->isEmpty()) {
        // Typing into an empty grid starts its first row.
        if (m_readOnly)
            return true;
        ds->append();
        syncCurrent();
        // Asked again because handlers run by the append may have changed the columns or their
        // rights.
        if (!canEditColumn(m_col))
            return true;
    }
    if (!ensureEditing())
        return true;
    if (ch == typed) {
        // The editor opens with this key as its first input, so the typed character is not lost.
        openEditor(e);
    } else {
        QKeyEvent rewritten(QEvent::KeyPress, keyForChar(ch), e->modifiers(), QString(ch));
        openEditor(&rewritten);
    }
    return true;
}

bool DataGrid::editorEvent(GridEditor *editor, QEvent *e) {
    if (m_forwarding || editor != m_editor)
        return false;
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (OnDblClick)
            guarded([this] { OnDblClick(); });
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    // Starts as true so that a handler that throws inside guarded eats the key; the editor must
    // not act on a key that was refused.
    bool consumed = true;
    guarded([&] {
        if (handleKeyDown(k, true))
            return;
        const QChar ch = typedChar(k);
        if (!ch.isNull()) {
            consumed = handleChar(ch, k, true);
            return;
        }
        // For Ctrl+V neither call above takes the key, so it arrives here: once the dataset is in
        // its edit state, the key is left to the editor, which pastes.
        if (changesText(k) && !ensureEditing())
            return;
        consumed = false;
    });
    return consumed;
}

bool DataGrid::event(QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Qt would use Tab to move the focus before keyPressEvent sees it, so both Tab keys are
        // taken out here.
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QTableView::event(e);
}

void DataGrid::keyPressEvent(QKeyEvent *e) {
    e->accept();
    bool handled = true;
    guarded([&] {
        if (handleKeyDown(e, false))
            return;
        const QChar ch = typedChar(e);
        if (ch.isNull()) {
            // Keys without a meaning for the grid are ignored, so that Qt offers them to the
            // parent widget. A key whose handler threw still counts as handled.
            handled = false;
            return;
        }
        handleChar(ch, e, false);
    });
    if (!handled)
        e->ignore();
}

// ---- mouse ----------------------------------------------------------------

void DataGrid::mousePressEvent(QMouseEvent *e) {
    // The base class is not called: it would move Qt's current cell by itself, before the dataset
    // has agreed to leave its record.
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    // A refused exit of the control being left keeps the focus there: no click.
    if (!insideGrid(QApplication::focusWidget()))
        return;
    const QPoint pos = e->position().toPoint();
    const QModelIndex idx = indexAt(pos);
    if (!idx.isValid())
        return;
    guarded([&] {
        ClientDataSet *ds = dataSet();
        const int row = idx.row();
        const int col = idx.column();
        // A click on the cell that is already current presses its button or opens the editor; a
        // click elsewhere only moves there.
        if (ds && row == ds->recNo() && col == m_col) {
            if (showsEllipsis(col) && ellipsisRect(row, col).contains(pos)) {
                editButtonClick();
                return;
            }
            if (!editorMode() && canEditColumn(col))
                openEditor(nullptr);
        } else {
            // A refused row or column change throws and ends the click here.
            if (ds && row != ds->recNo())
                moveRow(row);
            moveCol(col);
            // The column's exit handler chose another column, so the clicked cell was not entered
            // and OnCellClick does not run.
            if (m_col != col)
                return;
        }
        // The column count is checked again because the handlers run above may have changed the
        // columns.
        if (OnCellClick && col < m_columns.count())
            OnCellClick(m_columns[col]);
    });
}

void DataGrid::mouseReleaseEvent(QMouseEvent *e) { e->accept(); }

// Not passed to the base class, so dragging neither selects cells nor moves the current one.
void DataGrid::mouseMoveEvent(QMouseEvent *e) { e->accept(); }

void DataGrid::mouseDoubleClickEvent(QMouseEvent *e) {
    e->accept();
    if (e->button() != Qt::LeftButton || !indexAt(e->position().toPoint()).isValid())
        return;
    if (OnDblClick)
        guarded([this] { OnDblClick(); });
}

// ---- focus ----------------------------------------------------------------

void DataGrid::focusInEvent(QFocusEvent *e) {
    QTableView::focusInEvent(e);
    // The base class may pick a current cell of its own when it gets the focus; this puts the
    // dataset's record back.
    syncCurrent();
}

void DataGrid::doExit() {
    // The editor stays open until the exit passed, so that a refusal can give it the focus back.
    try {
        ClientDataSet *ds = dataSet();
        if (ds && ds->active()) {
            // Text still in the editor does not show in the dataset's isModified, so a new row
            // with something typed is asked about separately and is not dropped as untouched.
            const bool editorChanged = editorMode() && m_editor->modified();
            if (testOption(CancelOnExit) && ds->state() == DataSetState::Insert && !ds->isModified() &&
                !editorChanged) {
                closeEditorWidget();
                ds->cancel();
            } else {
                updateData();
            }
        }
        Control::doExit();
    } catch (...) {
        // When the editor was closed before the refusal, nothing in the grid may hold the focus
        // any more, so the grid takes it; an open editor is left to get it back.
        if (!editorMode())
            setFocus(Qt::OtherFocusReason);
        throw;
    }
    closeEditorWidget();
}

// ---- free functions -------------------------------------------------------

QString GridText(const DataGrid &grid, const QString &fieldName, bool editText) {
    ClientDataSet *ds = grid.dataSet();
    Field *f = ds ? ds->findField(fieldName) : nullptr;
    if (!f)
        return {};
    // While the field is being edited the answer is what the operator has typed so far, even if it
    // is not yet written; editText makes no difference then.
    if (GridEditor *ed = grid.editor(); ed && grid.selectedField() == f)
        return ed->valueText();
    if (!ds->active() || ds->isEmpty())
        return {};
    return editText ? f->editText() : f->displayText();
}

int IndiceCol(const DataGrid &grid, const QString &fieldName) { return grid.columns().indexOf(fieldName); }

} // namespace est
