// Editing a ClientDataSet: insert, edit, post, cancel, delete and field assignment.
#include "client_dataset.h"

#include "dataset_internal.h"
#include "messages.h"

namespace est {

// Carries one record at a time through its editing life: the values are worked on in m_editBuf,
// changed there by field assignment, and packed into the store by commitEdit when posted, which
// also settles the row's net change. Cancelling or deleting ends that state without packing
// anything. The store keeps rows by id in entries, their sequence in order and the rows shown in
// view. Every path that ends an edit computes the calculated fields again before controls are
// notified. Adding, editing and deleting are refused in the view of deleted rows.
void ClientDataSet::checkWritableView() const {
    if (m_filter == StatusFilter::DeletedOnly)
        throw Error(msg::deletedView(m_name));
}

void ClientDataSet::insert() {
    insertRow(false);
}

void ClientDataSet::append() {
    insertRow(true);
}

// The row joins entries, order and view at once but without a packed record; until post its values
// exist only in m_editBuf.
void ClientDataSet::insertRow(bool append) {
    checkActive();
    checkWritableView();
    checkBrowseMode();
    fire(beforeInsert);
    fire(beforeScroll);

    RecordStore &st = *m_store;
    const int n = recordCount();
    // With three rows and the cursor on row 1, insert gives position 1 and append gives 3. On an
    // empty dataset both give 0.
    const int pos = append || n == 0 ? n : std::max(m_recNo, 0);
    const auto id = std::uint32_t(st.entries.size());
    st.entries.push_back(RowEntry{nullptr, nullptr, UpdateStatus::Inserted, 0});
    // Deleted rows stay in order but leave view, so the shown position has to be translated: with
    // one deleted row ahead, view position 1 is order position 2.
    const int orderPos = pos < n ? st.orderPos(st.view[size_t(pos)]) : int(st.order.size());
    st.order.insert(st.order.begin() + orderPos, id);
    st.view.insert(st.view.begin() + pos, id);

    // Kept for the catch below, which puts cursor and flags back when onNewRecord or the
    // calculation throws.
    const int oldRecNo = m_recNo;
    const bool oldBof = m_bof, oldEof = m_eof;
    m_recNo = pos;
    m_editBuf = QList<QVariant>(fieldCount());
    m_modified = false;
    m_state = DataSetState::Insert;
    m_bof = m_eof = false;
    try {
        fire(onNewRecord);
        RowContext ctx{nullptr, &m_editBuf, &m_editBuf, nullptr};
        runCalc(ctx);
    } catch (...) {
        dropEdit();
        m_recNo = oldRecNo;
        m_bof = oldBof;
        m_eof = oldEof;
        computeCalc();
        throw;
    }
    // Defaults written by the new-record handler are not the operator's
    // change: a row left untouched can still be cancelled as untouched.
    m_modified = false;
    // Controls hear of the new row only from here on, so an insert refused by onNewRecord is never
    // announced to them as begun.
    notifyState();
    changed(true);
    fire(afterInsert);
    fire(afterScroll);
}

void ClientDataSet::edit() {
    checkActive();
    checkWritableView();
    if (isEditing())
        return;
    if (recordCount() == 0) {
        insertRow(false);
        return;
    }
    fire(beforeEdit);
    const Rec r = recordAt(m_recNo);
    const RecordLayout &layout = m_store->layout();
    m_editBuf = QList<QVariant>(fieldCount());
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const int slot = m_slotOf[i];
        // A calculated field has no slot in the record; its value comes from m_calcBuf, filled for
        // the current record while browsing.
        m_editBuf[qsizetype(i)] = slot >= 0 ? layout.value(r, slot) : m_calcBuf.value(qsizetype(i));
    }
    m_modified = false;
    m_state = DataSetState::Edit;
    notifyState();
    fire(afterEdit);
}

void ClientDataSet::commitEdit() {
    RecordStore &st = *m_store;
    RecordBuilder b(st.layout());
    for (size_t s = 0; s < m_fieldOfSlot.size(); ++s)
        b.setValue(int(s), m_editBuf.value(m_fieldOfSlot[s]));
    const Rec r = b.finish(st.arena());
    RowEntry &e = st.entries[currentId()];
    // A new row takes its sequence number at post, not at insert, so the order of posting decides
    // its place in the change log.
    if (m_state == DataSetState::Insert) {
        e.cur = r;
        e.status = UpdateStatus::Inserted;
        e.seq = st.nextSeq++;
        return;
    }
    if (RecordLayout::sameRecord(r, e.cur))
        return;
    e.cur = r;
    // Only the first change takes a number. A base value of 10 posted as 12 makes the row
    // Modified; posting 15 keeps that number, and posting 10 again clears it. A row still Inserted
    // keeps its status through later edits.
    if (e.status == UpdateStatus::Unmodified) {
        e.status = UpdateStatus::Modified;
        e.seq = st.nextSeq++;
    } else if (e.status == UpdateStatus::Modified && RecordLayout::sameRecord(r, e.base)) {
        // Edited back to what it was: no net change.
        e.cur = e.base;
        e.status = UpdateStatus::Unmodified;
        e.seq = 0;
    }
}

void ClientDataSet::post() {
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // Controls hand over their text before beforePost so the handler sees it, and required fields
    // are checked after it so the handler may still fill them. A throw from any of these leaves
    // the record in Edit or Insert.
    notifyUpdateRecord();
    fire(beforePost);
    for (size_t s = 0; s < m_fieldOfSlot.size(); ++s) {
        const Field &f = *m_fields[size_t(m_fieldOfSlot[s])];
        if (f.isRequired() && m_editBuf.value(f.index()).isNull())
            throw Error(msg::fieldRequired(f.displayLabel()));
    }
    commitEdit();
    finishEditState();
    fire(afterPost);
}

void ClientDataSet::finishEditState() {
    m_editBuf.clear();
    m_modified = false;
    m_state = DataSetState::Browse;
    computeCalc();
    notifyState();
    changed(false);
}

void ClientDataSet::cancel() {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    fire(beforeCancel);
    // Read now, because dropEdit ends the state. Only a dropped insert removes a row, so only then
    // can the cursor need clamping and do the scroll events apply.
    const bool wasInsert = m_state == DataSetState::Insert;
    if (wasInsert)
        fire(beforeScroll);
    dropEdit();
    if (wasInsert)
        clampCursor();
    computeCalc();
    notifyState();
    changed(wasInsert);
    fire(afterCancel);
    if (wasInsert)
        fire(afterScroll);
}

void ClientDataSet::deleteRecord() {
    checkActive();
    checkWritableView();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (recordCount() == 0)
        throw Error(msg::empty(m_name));
    fire(beforeDelete);
    fire(beforeScroll);
    RecordStore &st = *m_store;
    // Looked up after both events, as a handler may have moved the cursor.
    const std::uint32_t id = currentId();
    RowEntry &e = st.entries[id];
    if (e.status == UpdateStatus::Inserted) {
        // Inserted and deleted again: nothing to tell the server.
        st.dropInserted(id);
    } else {
        // What the server holds goes away; that is also what a revert brings back.
        e.cur = e.base;
        e.status = UpdateStatus::Deleted;
        // A row already modified keeps its earlier number, and with it its place in the change
        // log.
        if (!e.seq)
            e.seq = st.nextSeq++;
    }
    st.view.erase(st.view.begin() + m_recNo);
    const bool wasEditing = m_state == DataSetState::Edit;
    // Changes not yet posted are discarded here, not posted first.
    if (wasEditing) {
        m_editBuf.clear();
        m_modified = false;
        m_state = DataSetState::Browse;
    }
    clampCursor();
    computeCalc();
    if (wasEditing)
        notifyState();
    changed(true);
    fire(afterDelete);
    fire(afterScroll);
}

void ClientDataSet::assignField(Field &f, const QVariant &v) {
    checkActive();
    const int index = f.index();
    if (m_state == DataSetState::CalcFields) {
        // During calculation only calculated fields may be written, and they go to the buffer of
        // the row being computed, without validation or marking the record modified.
        if (!f.isCalculated() || !m_ctx || !m_ctx->calc)
            throw Error(msg::notCalcState(f.displayLabel()));
        if (m_ctx->calc->size() <= index)
            m_ctx->calc->resize(fieldCount());
        (*m_ctx->calc)[index] = v;
        return;
    }
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw Error(msg::notEditing(m_name));
    if (f.isReadOnly())
        throw Error(msg::fieldReadOnly(f.displayLabel()));
    const FieldSpec &spec = f.spec();
    // Limits are inclusive: with 0 and 100 set, 100 passes and 100.5 is refused. Null skips the
    // check.
    if (!v.isNull() && (f.kind() == FieldKind::Float || f.kind() == FieldKind::Integer) &&
        (spec.minValue || spec.maxValue)) {
        const double d = v.toDouble();
        const bool low = spec.minValue && d < *spec.minValue;
        const bool high = spec.maxValue && d > *spec.maxValue;
        if (low || high) {
            const QString shown = floatToText(d);
            if (spec.minValue && spec.maxValue)
                throw Error(msg::outOfRange(shown, f.displayLabel(), floatToText(*spec.minValue),
                                            floatToText(*spec.maxValue)));
            if (low)
                throw Error(msg::belowMin(shown, f.displayLabel(), floatToText(*spec.minValue)));
            throw Error(msg::aboveMax(shown, f.displayLabel(), floatToText(*spec.maxValue)));
        }
    }
    const QVariant old = m_editBuf.value(index);
    const bool oldModified = m_modified;
    // Stored before onValidate runs so the handler can read the new value through the field; a
    // throw restores the old value and the modified flag.
    m_editBuf[index] = v;
    m_modified = true;
    if (f.onValidate) {
        try {
            f.onValidate(f);
        } catch (...) {
            m_editBuf[index] = old;
            m_modified = oldModified;
            throw;
        }
    }
    if (!f.isCalculated()) {
        RowContext ctx{nullptr, &m_editBuf, &m_editBuf, nullptr};
        if (m_store && m_recNo >= 0)
            ctx.base = m_store->entries[currentId()].base;
        runCalc(ctx);
    }
    notifyData(&f);
}

} // namespace est
