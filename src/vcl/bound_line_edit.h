#pragma once
// What the line edits bound to a field share, whatever they show: the link,
// the screen's read-only flag, the changed flag, and the first change of the
// text that puts a browsing dataset into Edit. The control says how it shows
// the field (load) and how it writes its text back (updateRecord).
#include "vcl/event_guard.h"
#include "vcl/field_link.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

namespace est {

template <typename Base>
class BoundLineEdit : public Base {
public:
    void setDataSource(DataSource *ds) { m_link.setDataSource(ds); }
    DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    const QString &dataField() const { return m_link.fieldName(); }
    Field *field() const { return m_link.field(); }
    bool modified() const { return m_modified; }

    // Read-only by the screen, whatever the field allows.
    void setReadOnly(bool on) {
        m_readOnly = on;
        showReadOnly();
    }
    bool isReadOnly() const { return m_readOnly; }

    // Writes the text into the field when it was changed (throws what the
    // field refuses with).
    virtual void updateRecord() = 0;
    // Shows the field's value again, dropping a change.
    void reset() { load(); }

protected:
    explicit BoundLineEdit(QWidget *parent) : Base(parent) {
        m_link.onDataChange = [this] { load(); };
        m_link.onStateChange = [this] { showReadOnly(); };
        m_link.onUpdateRecord = [this] { updateRecord(); };
        QObject::connect(this, &QLineEdit::textEdited, this, [this] {
            m_modified = true;
            // A change that came without a key (a paste by mouse) still needs Edit.
            if (!m_link.editing() && !guarded([this] { m_link.edit(); }))
                load();
        });
    }

    virtual void load() = 0;
    // Escape while the text is changed: the field's value comes back.
    virtual void dropChange() { load(); }
    void showReadOnly() { this->QLineEdit::setReadOnly(m_readOnly || !m_link.canModify()); }

    // A key that changes the text first puts a browsing dataset into Edit;
    // when Edit is refused or not reached the key is dropped.
    void keyPressEvent(QKeyEvent *e) override {
        std::unique_ptr<QKeyEvent> storage;
        QKeyEvent *k = this->filterKey(e, storage);
        if (!k)
            return;
        if (k->key() == Qt::Key_Escape && m_modified) {
            dropChange();
            k->accept();
            return;
        }
        if (keyChangesText(k) && !m_readOnly && m_link.canModify() && !m_link.editing()) {
            if (!guarded([this] { m_link.edit(); }) || !m_link.editing()) {
                k->accept();
                return;
            }
        }
        this->QLineEdit::keyPressEvent(k);
    }

    FieldLink m_link;
    bool m_modified = false;
    bool m_readOnly = false;
};

} // namespace est
