#pragma once
// An edit bound to a field. Not focused, it shows the field's display text
// (display format, mask); entered, it shows the edit text under the field's
// edit mask, limited to the field's size (or to setMaxLength). The first key
// that changes the text puts a browsing dataset into Edit; when that is
// refused (a before-edit that throws) the key is dropped. The text goes into
// the field when the control is left and before every post; a refused value
// (range, validator) keeps the focus and the text. Escape gives back the
// field's value while the text is changed.
#include "vcl/edit.h"
#include "vcl/field_link.h"

namespace est {

class DbEdit : public Edit {
public:
    explicit DbEdit(QWidget *parent = nullptr);

    void setDataSource(DataSource *ds) { m_link.setDataSource(ds); }
    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    const QString &dataField() const { return m_link.fieldName(); }
    Field *field() const { return m_link.field(); }

    void setReadOnly(bool on);
    bool isReadOnly() const { return m_readOnly; }
    // 0: the field's size for strings, no limit otherwise.
    void setMaxLength(int n);
    int maxLength() const { return m_maxLength; }
    bool modified() const { return m_modified; }

    // Writes the text into the field when it was changed (throws what the
    // field refuses with).
    void updateRecord();
    // Shows the field's value again, dropping a change.
    void reset() { load(); }

    void doEnter() override;
    void doExit() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void load();
    void showText(const QString &qtMask, const QString &text);

    FieldLink m_link;
    bool m_entered = false;
    bool m_modified = false;
    bool m_readOnly = false;
    int m_maxLength = 0;
};

} // namespace est
