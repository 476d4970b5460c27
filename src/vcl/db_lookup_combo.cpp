/*
 * Fills a combo box from a list dataset and keeps its current item in step with a bound field.
 * Changes in the list source lead to refreshList(), which rebuilds the items and ends in load();
 * changes in the field's link lead to load() alone. The operator's choice goes the other way,
 * through choose(), into the field. Each item carries its key as item data, and that key is what
 * is matched and written.
 */
#include "vcl/db_lookup_combo.h"

#include "vcl/event_guard.h"

#include <QWheelEvent>

namespace est {

DbLookupCombo::DbLookupCombo(QWidget *parent) : ControlWidget<QComboBox>(parent) {
    setEditable(false);
    m_link.onDataChange = [this] { load(); };
    m_link.onStateChange = [this] { load(); };
    // activated comes only from the operator's action, not from setCurrentIndex(), so load()
    // cannot write to the field.
    QObject::connect(this, &QComboBox::activated, this, [this](int i) { choose(i); });
}

void DbLookupCombo::setListSource(DataSource *list) {
    // Without this the former list source would go on triggering refreshes.
    for (const auto &c : m_listConnections)
        QObject::disconnect(c);
    m_listConnections.clear();
    m_list = list;
    if (list) {
        m_listConnections << QObject::connect(list, &DataSource::layoutChanged, this, [this] { refreshList(); });
        m_listConnections << QObject::connect(list, &DataSource::stateChanged, this, [this] { refreshList(); });
        m_listConnections << QObject::connect(list, &DataSource::dataChanged, this, [this](Field *) {
            refreshList();
        });
    }
    refreshList();
}

void DbLookupCombo::setKeyField(const QString &name) {
    m_keyField = name;
    refreshList();
}

void DbLookupCombo::setListField(const QString &name) {
    m_listField = name;
    refreshList();
}

void DbLookupCombo::refreshList() {
    const QSignalBlocker block(this);
    clear();
    ClientDataSet *ds = m_list ? m_list->dataSet() : nullptr;
    if (ds && ds->active()) {
        Field *key = ds->findField(m_keyField);
        // With no list field set, the key itself is shown.
        Field *text = ds->findField(m_listField.isEmpty() ? m_keyField : m_listField);
        if (key && text) {
            const int n = ds->recordCount();
            // Rows are read by number, so this loop does not move the list dataset's current
            // record.
            for (int row = 0; row < n; ++row)
                addItem(ds->displayTextAt(row, text->index()), ds->valueAt(row, key->index()));
        }
    }
    // clear() dropped the current item, so the field's value has to be looked up again among the
    // new ones.
    load();
}

void DbLookupCombo::load() {
    const QSignalBlocker block(this);
    Field *f = m_link.field();
    int found = -1;
    if (f && !f->isNull()) {
        // Keys are compared as strings, so an integer 7 matches a text "7". With duplicate keys
        // the first row wins.
        const QString v = f->asString();
        for (int i = 0; i < count() && found < 0; ++i)
            if (itemData(i).toString() == v)
                found = i;
    }
    // -1 shows no item, for a null field as well as for a key the list lacks.
    setCurrentIndex(found);
}

QVariant DbLookupCombo::keyValue() const { return currentIndex() >= 0 ? currentData() : QVariant(); }

void DbLookupCombo::choose(int index) {
    const bool ok = guarded([&] {
        Field *f = m_link.field();
        if (!f || index < 0 || m_readOnly)
            return;
        // Choosing the value already held must not put the dataset into Edit.
        if (!f->isNull() && f->asString() == itemData(index).toString())
            return;
        if (!m_link.edit())
            return;
        f->setValue(itemData(index));
        if (OnChange)
            OnChange();
    });
    // The box already shows the chosen item at this point; load() puts the field's item back after
    // an exception or when the field cannot be changed.
    if (!ok || m_readOnly || !m_link.canModify())
        load();
}

void DbLookupCombo::keyPressEvent(QKeyEvent *e) {
    std::unique_ptr<QKeyEvent> storage;
    QKeyEvent *k = filterKey(e, storage);
    // A null result means there is nothing left to handle for this key.
    if (!k)
        return;
    const bool moves = k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp ||
                       k->key() == Qt::Key_PageDown || k->key() == Qt::Key_Home || k->key() == Qt::Key_End ||
                       keyChangesText(k);
    // Read-only also stops F4 and Space, which would open the list.
    if (m_readOnly && (moves || k->key() == Qt::Key_F4 || k->key() == Qt::Key_Space)) {
        k->accept();
        return;
    }
    // Alt with an arrow opens the list without choosing, so it needs no Edit yet.
    if (moves && !(k->modifiers() & Qt::AltModifier)) {
        // Edit has to be entered before the base class moves the item. The last test catches an
        // edit() that returned without throwing but left the dataset out of Edit; the key is then
        // swallowed and the item stays.
        if (!m_link.canModify() || (!m_link.editing() && !guarded([this] { m_link.edit(); })) ||
            !m_link.editing()) {
            k->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(k);
}

void DbLookupCombo::wheelEvent(QWheelEvent *e) {
    if (m_readOnly) {
        // Ignoring the event hands it to the parent, so a surrounding scroll area can still
        // scroll.
        e->ignore();
        return;
    }
    ControlWidget<QComboBox>::wheelEvent(e);
}

void DbLookupCombo::showPopup() {
    if (!m_readOnly)
        ControlWidget<QComboBox>::showPopup();
}

} // namespace est
