#pragma once
// The grid's in-place editor and the delegate that draws the cells and
// creates the editor. The editor never writes to the field by itself: the
// grid decides when its text goes into the field (leaving the column or the
// row, Enter, leaving the grid).
#include <QLineEdit>
#include <QStyledItemDelegate>

class QToolButton;

namespace est {

class DataGrid;

class GridEditor : public QLineEdit {
    Q_OBJECT
public:
    GridEditor(DataGrid *grid, QWidget *parent);

    // Text shown when the editor opens or when the field changes under it.
    void load(const QString &text);
    // True once the operator changed the text since the last load.
    bool modified() const { return m_modified; }
    void setModified(bool on) { m_modified = on; }
    void setEllipsis(bool on);
    QToolButton *ellipsisButton() const { return m_button; }
    // The classic edit mask (">aaaa;0; ") as the editor's input mask; empty clears it.
    void setEditMask(const QString &classicMask);
    const QString &editMask() const { return m_editMask; }
    // The text as the field takes it: without the mask's literals when the
    // mask does not keep them.
    QString valueText() const;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    DataGrid *m_grid;
    QToolButton *m_button = nullptr;
    QString m_editMask;
    bool m_modified = false;
    bool m_loading = false;
};

class DataGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DataGridDelegate(DataGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    DataGrid *m_grid;
};

} // namespace est
