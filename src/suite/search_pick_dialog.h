#pragma once
// The Qt forms of the pick list and the multi-selection. Both show the
// dataset in a read-only DataGrid that follows the dataset's cursor, with a
// search box above it: typing (in the box, or straight into the list) moves
// to the first row whose text starts with what was typed. Up, Down and the
// page keys in the box move in the list; Enter confirms; Escape cancels.
// The multi-selection marks rows in its first column: Space, a click on the
// mark or a double click toggles the current row.
#include "suite/search_dialogs.h"

#include <QDialog>
#include <QSet>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace est {

class ClientDataSet;
class DataGrid;

class SearchListDialog : public QDialog {
    Q_OBJECT
public:
    DataGrid *grid() const { return m_grid; }
    QLineEdit *searchBox() const { return m_search; }
    QComboBox *columnBox() const { return m_columnBox; } // nullptr when every column is searched
    QPushButton *okButton() const { return m_ok; }
    ClientDataSet *dataSet() const;
    // Only while OK is enabled.
    void accept() override;

protected:
    SearchListDialog(DataSource *source, const QString &title, const QString &subtitle, bool markColumn,
                     bool searchAllColumns, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A key typed in the list: true when the dialog used it.
    virtual bool listChar(QChar ch);
    QHBoxLayout *buttonRow() const { return m_buttons; }
    int firstDataColumn() const { return m_markColumn ? 1 : 0; }

private:
    void search();
    QList<int> searchFields() const;

    DataSource *m_source;
    bool m_markColumn;
    DataGrid *m_grid;
    QLineEdit *m_search;
    QComboBox *m_columnBox = nullptr;
    QPushButton *m_ok;
    QHBoxLayout *m_buttons;
    QList<int> m_fieldOfColumn; // field index of each data column
};

class PickListDialog : public SearchListDialog {
    Q_OBJECT
public:
    explicit PickListDialog(const PickRequest &request, QWidget *parent = nullptr);
};

class MultiPickDialog : public SearchListDialog {
    Q_OBJECT
public:
    explicit MultiPickDialog(const MultiPickRequest &request, QWidget *parent = nullptr);

    // The keys marked, in the dataset's order.
    QStringList markedKeys() const;
    bool isMarked(int row) const;
    void toggle(int row);
    void markAll(bool on);

protected:
    bool listChar(QChar ch) override;

private:
    QString keyAt(int row) const;
    void updateState();

    int m_keyField = -1;
    bool m_required;
    QSet<QString> m_marks;
    QLabel *m_count;
};

} // namespace est
