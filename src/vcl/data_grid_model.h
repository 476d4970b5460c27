#pragma once
// The item model behind a DataGrid: one model row per dataset row, one model
// column per grid column. It reads rows at random through valueAt and
// displayTextAt and never moves the dataset's cursor, so painting any part
// of a large dataset costs only the visible cells. The current row, while
// it is being edited or inserted, is read from the record buffer instead.
#include <QAbstractTableModel>
#include <QPointer>

namespace est {

class ClientDataSet;
class DataGrid;
class DataSource;
class Field;
class GridColumn;

class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataGridModel(DataGrid *grid);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    ClientDataSet *dataSet() const;
    // Value and display text of a field in a row, as the grid shows them.
    QVariant valueAt(int row, const Field *field) const;
    QString displayTextAt(int row, const Field *field) const;

    // Brings the model in line with the dataset: a new row count or new
    // columns reset it, anything else repaints.
    void sync(bool columnsChanged);

private:
    bool isBufferRow(int row) const;
    int datasetRows() const;

    DataGrid *m_grid;
    int m_rows = 0;
    int m_cols = 0;
    int m_indicatorRow = -1; // the row whose header showed the indicator at the last sync
};

} // namespace est
