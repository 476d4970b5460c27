#pragma once
// A label showing a field's display text.
#include "vcl/control.h"
#include "vcl/field_link.h"

#include <QLabel>

namespace est {

class DbText : public ControlWidget<QLabel> {
public:
    explicit DbText(QWidget *parent = nullptr);

    void setDataSource(DataSource *ds) { m_link.setDataSource(ds); }
    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    const QString &dataField() const { return m_link.fieldName(); }
    // Shows nothing until bound again to a field (setDataField with a name).
    void clearField() { m_link.setFieldName(QString()); }

private:
    void load();
    FieldLink m_link;
};

} // namespace est
