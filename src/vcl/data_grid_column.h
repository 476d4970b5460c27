#pragma once
// The columns of a DataGrid. A column names the field it shows and how it
// shows it; a column copied out of a grid keeps only its settings, so a
// screen can hold a spare column and add it back later.
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace est {

class DataGrid;
class Field;

// Ellipsis: the cell shows a "..." button that fires the grid's OnEditButtonClick.
enum class ColumnButtonStyle { Auto, Ellipsis, None };

class GridColumn {
public:
    GridColumn() = default;
    // Copies the settings only; the copy belongs to no grid.
    GridColumn(const GridColumn &other);
    // Takes the other column's settings; a column inside a grid repaints it.
    GridColumn &operator=(const GridColumn &other);
    void assign(const GridColumn &other) { *this = other; }

    const QString &fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);
    // Title text: the field's display label while no caption was set.
    QString titleCaption() const;
    void setTitleCaption(const QString &caption);
    Qt::Alignment titleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(Qt::Alignment a);
    // Value alignment: numbers to the right, other kinds to the left, unless set.
    Qt::Alignment alignment() const;
    void setAlignment(Qt::Alignment a);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);
    ColumnButtonStyle buttonStyle() const { return m_buttonStyle; }
    void setButtonStyle(ColumnButtonStyle style);
    bool visible() const { return m_visible; }
    void setVisible(bool on);
    // Pixels; 0 takes the width from the field's size.
    int width() const { return m_width; }
    void setWidth(int pixels);

    DataGrid *grid() const { return m_grid; }
    int index() const; // position in its grid, -1 outside a grid
    // The field on the grid's dataset; nullptr outside a grid, without a
    // field name, or when the dataset has no such field.
    Field *field() const;

private:
    friend class GridColumns;
    friend class DataGrid;
    void changed(bool layout);

    DataGrid *m_grid = nullptr;
    QString m_fieldName;
    QString m_titleCaption;
    Qt::Alignment m_titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment m_alignment;
    bool m_alignmentSet = false;
    bool m_readOnly = false;
    ColumnButtonStyle m_buttonStyle = ColumnButtonStyle::Auto;
    bool m_visible = true;
    int m_width = 0;
};

// The grid's column list. While no column was added the grid shows one
// column per visible field of its dataset (the default columns) and rebuilds
// them when the dataset's fields change.
class GridColumns {
public:
    explicit GridColumns(DataGrid *grid) : m_grid(grid) {}
    GridColumns(const GridColumns &) = delete;
    GridColumns &operator=(const GridColumns &) = delete;

    int count() const { return int(m_items.size()); }
    GridColumn &operator[](int i) const { return *m_items.at(size_t(i)); }
    GridColumn &add();
    GridColumn &add(const GridColumn &settings);
    void remove(int i);
    // Removes every column and goes back to the default columns.
    void clear();
    // -1 when no column shows that field (names compared without case).
    int indexOf(const QString &fieldName) const;
    bool customized() const { return m_customized; }

private:
    friend class DataGrid;
    void rebuildDefault(); // the default columns from the dataset's visible fields

    DataGrid *m_grid;
    std::vector<std::unique_ptr<GridColumn>> m_items;
    bool m_customized = false;
};

} // namespace est
