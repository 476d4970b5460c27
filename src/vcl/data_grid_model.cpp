#include "vcl/data_grid_model.h"

#include "data/client_dataset.h"
#include "vcl/data_grid.h"

#include <QHeaderView>

namespace est {

DataGridModel::DataGridModel(DataGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

ClientDataSet *DataGridModel::dataSet() const { return m_grid->dataSet(); }

int DataGridModel::datasetRows() const {
    ClientDataSet *ds = dataSet();
    return ds && ds->active() ? ds->recordCount() : 0;
}

int DataGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int DataGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_cols; }

// recNo() counts from 0 here, like model rows. During an edit or insert the fields hold values not
// yet posted, so this row must be read from them; the stored row would show the old content.
bool DataGridModel::isBufferRow(int row) const {
    ClientDataSet *ds = dataSet();
    if (!ds)
        return false;
    return ds->isEditing() && row == ds->recNo();
}

QVariant DataGridModel::valueAt(int row, const Field *field) const {
    ClientDataSet *ds = dataSet();
    // Checks the dataset's own count, not m_rows: if a record has gone before sync() ran, m_rows
    // may be 10 with 9 records left, and row 9 then gives an empty value.
    if (!ds || !field || !ds->active() || row < 0 || row >= ds->recordCount())
        return {};
    if (isBufferRow(row))
        return field->value();
    return ds->valueAt(row, field->index());
}

QString DataGridModel::displayTextAt(int row, const Field *field) const {
    ClientDataSet *ds = dataSet();
    if (!ds || !field || !ds->active() || row < 0 || row >= ds->recordCount())
        return {};
    if (isBufferRow(row))
        return field->displayText();
    return ds->displayTextAt(row, field->index());
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_cols)
        return {};
    const GridColumn &col = m_grid->columns()[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return displayTextAt(index.row(), col.field());
    case Qt::EditRole: {
        Field *f = col.field();
        // Only the row in the record buffer has an edit text to offer; other rows give the raw
        // value.
        if (f && isBufferRow(index.row()))
            return f->editText();
        return valueAt(index.row(), f);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(col.alignment());
    default:
        return {};
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_cols)
            return {};
        const GridColumn &col = m_grid->columns()[section];
        if (role == Qt::DisplayRole)
            return col.titleCaption();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(col.titleAlignment());
        return {};
    }
    if (role != Qt::DisplayRole || section < 0 || section >= m_rows)
        return {};
    // The row indicator: the current row, and what is happening to it.
    ClientDataSet *ds = dataSet();
    if (!ds || section != ds->recNo())
        return QString();
    switch (ds->state()) {
    case DataSetState::Insert:
        return QStringLiteral("*");
    case DataSetState::Edit:
        return QStringLiteral("I");
    default:
        return QString(QChar(0x25B6));
    }
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The flag depends on the column alone, not on the row. Without it the view refuses to open an
    // editor.
    if (m_grid->canEditColumn(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

void DataGridModel::sync(bool columnsChanged) {
    const int rows = datasetRows();
    const int cols = m_grid->columns().count();
    if (columnsChanged || cols != m_cols) {
        beginResetModel();
        m_rows = rows;
        m_cols = cols;
        endResetModel();
        ClientDataSet *ds = dataSet();
        m_indicatorRow = ds && ds->active() ? ds->recNo() : -1;
        return;
    }
    // A new row count is told as rows added or removed at the end, so the
    // view keeps its scroll position and column widths; the content of every
    // row is repainted below anyway.
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    if (m_rows > 0 && m_cols > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
    // The indicator changes only on the row it leaves and the row it reaches,
    // and only its picture: those two sections are repainted. A
    // headerDataChanged would make the view lay out every row again (and the
    // header walk every section) on each scroll of a long list.
    ClientDataSet *ds = dataSet();
    const int current = ds && ds->active() ? ds->recNo() : -1;
    QHeaderView *header = m_grid->verticalHeader();
    for (int row : {m_indicatorRow, current})
        if (row >= 0 && row < m_rows)
            header->viewport()->update(0, header->sectionViewportPosition(row), header->viewport()->width(),
                                       header->sectionSize(row));
    m_indicatorRow = current;
}

} // namespace est
