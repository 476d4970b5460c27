#pragma once
// A data-aware grid: the rows of a DataSource's dataset in a QTableView over
// a virtual model (no widget per row). The grid's current row is the
// dataset's current record, both ways: moving in the grid scrolls the
// dataset (posting or cancelling first, as the dataset does), and scrolling
// the dataset moves the grid. Typing in a cell puts the record into edit and
// opens the in-place editor; its text goes into the field, through the
// field's set-text, range and validate rules, when the column or the row is
// left, on Enter, or when the grid is left. A refused write, post or column
// change keeps the cell where it was.
//
// Keys (after OnKeyDown, which may change or swallow them):
//   Up/Down, Page Up/Down, Ctrl+Home/End   move the row; Down on the last row appends
//   Left/Right, Home/End                   move the column (in the editor: only at its ends)
//   Tab/Shift+Tab                          next/previous column, wrapping to the next/previous
//                                          row (with the Tabs option; otherwise the focus moves on)
//   Insert                                 inserts a row before the current one
//   Ctrl+Delete                            deletes the current row, without a question
//   Escape                                 reverts the editor's text; again: cancels the record
//   Enter, F2                              opens the editor / writes its text and closes it
//   Ctrl+Enter                             the ellipsis button of the column
// Characters go through OnKeyPress (which may change or drop them) first.
// Where this differs from the classic grid is written in README_grid.md.
#include "data_grid_column.h"
#include "control.h"

#include <QColor>
#include <QPointer>
#include <QTableView>
#include <functional>

class QPainter;
class QPixmap;

namespace est {

class ClientDataSet;
class DataGridDelegate;
class DataGridModel;
class DataSource;
class Field;
class GridEditor;

// What OnDrawColumnCell is given. The dataset is not moved for painting:
// read the drawn row through value() and displayText().
struct GridDrawCell {
    QPainter *canvas = nullptr;
    QRect rect;          // the cell without its grid lines
    int row = -1;        // dataset row
    int dataCol = -1;    // index of the column in the grid's columns
    GridColumn *column = nullptr;
    bool selected = false; // the current cell (or row, with RowSelect) of a focused grid
    bool focused = false;  // the current cell of a focused grid
    const DataGrid *grid = nullptr;

    QVariant value(const QString &fieldName) const;
    QString displayText(const QString &fieldName) const;
    QVariant columnValue() const;
    QString text() const; // the column's display text
};

class DataGrid : public QTableView, public Control {
    Q_OBJECT
public:
    enum Option {
        Editing = 0x1,
        Titles = 0x2,
        ColLines = 0x4,
        RowLines = 0x8,
        Tabs = 0x10,
        CancelOnExit = 0x20,    // an untouched new row is cancelled when the grid is left
        Indicator = 0x40,       // the row indicator column on the left
        RowSelect = 0x80,       // the whole current row is selected; no editing
        AlwaysShowSelection = 0x100,
    };
    Q_DECLARE_FLAGS(Options, Option)

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    ClientDataSet *dataSet() const;

    GridColumns &columns() { return m_columns; }
    const GridColumns &columns() const { return m_columns; }

    Options options() const { return m_options; }
    void setOptions(Options options);
    void setOption(Option option, bool on = true);
    bool testOption(Option option) const { return m_options.testFlag(option); }

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    // The background of the cells is the control's colour (Control::setColor).

    // Index of the selected column in columns(). Setting it runs the column
    // exit and enter handlers; a refusal throws to the caller.
    int selectedIndex() const { return m_col; }
    void setSelectedIndex(int index);
    Field *selectedField() const;
    void setSelectedField(const QString &fieldName);

    // The in-place editor.
    bool editorMode() const;
    void setEditorMode(bool on);
    GridEditor *editor() const;
    // Can the operator change the selected cell now?
    bool canEditColumn(int col) const;

    // The default drawing of a cell, for OnDrawColumnCell handlers that paint over parts of it.
    void defaultDrawColumnCell(const GridDrawCell &cell) const;

    // Control gives Tag, OnEnter, OnExit (may throw: the focus stays in the
    // grid), OnKeyDown (key = 0 swallows it) and OnKeyPress (QChar() drops it),
    // which see every key before the grid or its editor acts on it.
    std::function<void()> OnColEnter;
    std::function<void()> OnColExit;    // may throw: the column stays
    std::function<void()> OnDblClick;
    std::function<void()> OnEditButtonClick;
    std::function<void(GridDrawCell &cell)> OnDrawColumnCell; // after the default drawing
    std::function<void(GridColumn &column)> OnCellClick;
    std::function<void(GridColumn &column)> OnTitleClick;

    // The steps the keys run, for callers that drive the grid directly. Each
    // throws when the dataset or a handler refuses.
    void moveRow(int row);
    void moveCol(int col);
    void nextRow();
    void priorRow();
    void insertRow();
    void deleteRow();
    void cancelRow();
    // Writes the editor's text into its field when the operator changed it.
    void updateData();

    // Leaving the grid: an untouched new row is cancelled (CancelOnExit) or
    // the editor's text is written, then OnExit runs.
    void doExit() override;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }

private:
    friend class DataGridDelegate;
    friend class DataGridModel;
    friend struct GridDrawCell;
    friend class GridColumn;
    friend class GridColumns;
    friend class GridEditor;

    void columnsChanged(bool layout);
    void onStateChanged();
    void onDataChanged(Field *field);
    void onLayoutChanged();
    void applyOptions();
    void applyColumnLayout();
    void syncCurrent();
    void setCurrentInternal(int row, int col);
    bool insideGrid(const QWidget *w) const;
    int visibleColumn(int from, int step) const;
    int firstVisibleColumn() const;
    int lastVisibleColumn() const;
    int pageRows() const;

    // Key handling shared by the grid and its editor; true when consumed.
    bool handleKeyDown(QKeyEvent *e, bool inEditor);
    bool handleChar(QChar ch, QKeyEvent *e, bool inEditor);
    bool editorEvent(GridEditor *editor, QEvent *e);
    void tab(bool forward);
    bool openEditor(QKeyEvent *firstKey);
    void closeEditorWidget();
    bool ensureEditing();
    void escape();
    void editButtonClick();
    QRect ellipsisRect(int row, int col) const;
    bool showsEllipsis(int col) const;
    void drawCell(QPainter *painter, const QRect &rect, int row, int col) const;

    QPointer<DataSource> m_source;
    GridColumns m_columns;
    DataGridModel *m_model;
    DataGridDelegate *m_delegate;
    Options m_options;
    bool m_readOnly = false;
    int m_col = 0;
    bool m_inColExit = false;
    bool m_inUpdateData = false;
    bool m_syncing = false;
    bool m_pressedEllipsis = false;
    bool m_forwarding = false; // a rewritten key is being sent to the editor
    QPointer<GridEditor> m_editor;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataGrid::Options)

// The text of a field in the grid's current row as the operator sees it
// being edited: the editor's text while the editor is open on that field's
// column, otherwise the field's edit text (editText true) or display text.
// "" when the dataset has no such field.
QString GridText(const DataGrid &grid, const QString &fieldName, bool editText = true);
// Index of the grid column showing the field; -1 when none does.
int IndiceCol(const DataGrid &grid, const QString &fieldName);

// Draws a picture stretched into rect, its pixels of the transparent colour left out.
void drawTransparent(QPainter &painter, const QRect &rect, const QPixmap &picture, const QColor &transparent);

} // namespace est
