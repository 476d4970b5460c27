#pragma once
// The date editor bound to a date field: it shows the field's date (no time
// part), puts a browsing dataset into Edit on the first key that changes the
// text, and writes the date when left and before every post: an empty
// editor writes null, a text that is not a date is refused (the focus stays).
#include "vcl/date_edit.h"
#include "vcl/field_link.h"

namespace est {

class DBDateEditPlus : public DateEditPlus {
public:
    explicit DBDateEditPlus(QWidget *parent = nullptr);

    void setDataSource(DataSource *ds) { m_link.setDataSource(ds); }
    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    const QString &dataField() const { return m_link.fieldName(); }
    Field *field() const { return m_link.field(); }
    bool modified() const { return m_modified; }
    // Read-only by the screen, whatever the field allows.
    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }

    void updateRecord();
    void reset() { load(); }
    void doExit() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void load();

    FieldLink m_link;
    bool m_modified = false;
    bool m_readOnly = false;
};

} // namespace est
