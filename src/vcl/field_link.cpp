/*
 * Ties a control to one field of a data source by name and turns the source's signals into the
 * control's callbacks. setDataSource() moves the signal connections and the update handler to the
 * new source, while field() looks the field up at each call and so follows a dataset that is
 * opened, closed or exchanged. Writers call edit() before they change the field. The callbacks are
 * optional and are tested at each use.
 */
#include "vcl/field_link.h"

namespace est {

FieldLink::FieldLink(QObject *parent) : QObject(parent) {}

void FieldLink::setDataSource(DataSource *ds) {
    if (ds == m_source)
        return;
    // The update handler is registered with the source under this link and is not among
    // m_connections, so reconnect() would not remove it.
    if (m_source)
        m_source->removeUpdateRecordHandlers(this);
    m_source = ds;
    reconnect();
    // State is reported before data, here and in the handlers below.
    if (onStateChange)
        onStateChange();
    if (onDataChange)
        onDataChange();
}

void FieldLink::setFieldName(const QString &name) {
    // Both callbacks run even when the name is unchanged, so setting it again forces a reload.
    m_fieldName = name;
    if (onStateChange)
        onStateChange();
    if (onDataChange)
        onDataChange();
}

void FieldLink::reconnect() {
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    if (!m_source)
        return;
    // Data is reported too, because a state change may open or close the dataset, and field()
    // depends on that.
    m_connections << connect(m_source, &DataSource::stateChanged, this, [this] {
        if (onStateChange)
            onStateChange();
        if (onDataChange)
            onDataChange();
    });
    m_connections << connect(m_source, &DataSource::dataChanged, this, [this](Field *f) {
        // A null field stands for no particular one and reaches the control; otherwise only
        // changes to the linked field do.
        if ((!f || f == field()) && onDataChange)
            onDataChange();
    });
    m_connections << connect(m_source, &DataSource::layoutChanged, this, [this] {
        if (onDataChange)
            onDataChange();
    });
    m_source->addUpdateRecordHandler(this, [this] {
        if (onUpdateRecord)
            onUpdateRecord();
    });
    m_connections << connect(m_source, &QObject::destroyed, this, [this] {
        // Qt drops the connections of a destroyed sender itself; only the stored handles are left
        // to clear.
        m_connections.clear();
        if (onStateChange)
            onStateChange();
    });
}

ClientDataSet *FieldLink::dataSet() const { return m_source ? m_source->dataSet() : nullptr; }

Field *FieldLink::field() const {
    ClientDataSet *ds = dataSet();
    // Null covers no dataset, a closed one and an unset name alike, so callers need a single test.
    if (!ds || !ds->active() || m_fieldName.isEmpty())
        return nullptr;
    return ds->findField(m_fieldName);
}

bool FieldLink::active() const {
    ClientDataSet *ds = dataSet();
    return ds && ds->active();
}

bool FieldLink::editing() const {
    ClientDataSet *ds = dataSet();
    return ds && ds->isEditing();
}

bool FieldLink::canModify() const {
    Field *f = field();
    return f && !f->isReadOnly() && !f->isCalculated();
}

bool FieldLink::edit() {
    if (!canModify())
        return false;
    // Not tested for null: canModify() found a field, and that takes an active dataset.
    ClientDataSet *ds = dataSet();
    // Only a browsing dataset is switched; one already in another state is left there. An
    // exception from ds->edit() goes on to the caller.
    if (ds->state() == DataSetState::Browse)
        ds->edit();
    return editing();
}

bool keyChangesText(const QKeyEvent *e) {
    // Tested before the modifiers, because shortcuts such as Ctrl+V would be turned down by the
    // check below.
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
        e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) ||
        e->matches(QKeySequence::DeleteEndOfWord) || e->matches(QKeySequence::DeleteStartOfWord))
        return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
        return true;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString t = e->text();
    // Enter, Tab and Escape carry control characters as their text, which are not printable and so
    // do not count as a change.
    return !t.isEmpty() && t[0].isPrint();
}

} // namespace est
