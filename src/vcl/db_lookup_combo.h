#pragma once
// A drop-down list bound to a field whose items come from another dataset
// (the list source): each item shows the list field of a row and stands for
// its key field. Choosing an item (click, arrow keys, typing its first
// letters) puts a browsing dataset into Edit and writes the key into the
// field at once; a refusal (before-edit, validator) shows the field's value
// again. A value the list does not hold shows as no item.
#include "vcl/control.h"
#include "vcl/field_link.h"

#include <QComboBox>

namespace est {

class DbLookupCombo : public ControlWidget<QComboBox> {
public:
    explicit DbLookupCombo(QWidget *parent = nullptr);

    void setDataSource(DataSource *ds) { m_link.setDataSource(ds); }
    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    const QString &dataField() const { return m_link.fieldName(); }
    Field *field() const { return m_link.field(); }

    void setListSource(DataSource *list);
    DataSource *listSource() const { return m_list; }
    void setKeyField(const QString &name);
    void setListField(const QString &name);

    // Read-only: the list neither drops down nor changes the field.
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const { return m_readOnly; }

    // The key of the item shown (null when none).
    QVariant keyValue() const;
    // Reads the list dataset again (the link does so on its changes).
    void refreshList();

    std::function<void()> OnChange; // after the operator's choice was written

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void showPopup() override;
    QPalette::ColorRole colorRole() const override { return QPalette::Base; }

private:
    void load();
    void choose(int index);

    FieldLink m_link;
    QPointer<DataSource> m_list;
    QList<QMetaObject::Connection> m_listConnections;
    QString m_keyField;
    QString m_listField;
    bool m_readOnly = false;
};

} // namespace est
