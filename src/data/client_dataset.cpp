// Fields, opening and closing, the cursor and reading of a ClientDataSet.
#include "client_dataset.h"

#include "dataset_internal.h"
#include "messages.h"

namespace est {

// Keeps typed rows in a RecordStore and moves a cursor over the store's view, a list of entry ids.
// Field indexes are mapped to record slots, because calculated fields take no space in a record.
// Reading the current record picks its source: a row context when one is set, the edit buffer
// during Edit or Insert, otherwise the stored record or the buffer of calculated values. Cursor
// moves settle a pending edit, then scroll, recompute calculated fields and tell the attached
// DataSources. Disabling controls holds those notices back until the last matching enable.
ClientDataSet::ClientDataSet(QString name) : m_name(std::move(name)) {}

// Sources can outlive the dataset, so their back pointers are cleared here; no signal is sent, and
// state() of such a source then answers Inactive.
ClientDataSet::~ClientDataSet() {
    for (DataSource *s : std::as_const(m_sources))
        s->m_dataSet = nullptr;
}

// ---- fields ---------------------------------------------------------------

Field &ClientDataSet::addField(const FieldSpec &spec) {
    if (active())
        throw Error(msg::open(m_name));
    if (findField(spec.name))
        throw Error(msg::duplicateField(m_name, spec.name));
    if (m_fieldsFromPacket) {
        // Own definitions replace the ones a packet brought.
        m_fields.clear();
        m_fieldsFromPacket = false;
    }
    m_fields.push_back(std::make_unique<Field>(this, spec, int(m_fields.size())));
    rebuildFieldIndex();
    return *m_fields.back();
}

// Stops at the first definition that throws; those before it stay added.
void ClientDataSet::addFields(const QList<FieldSpec> &specs) {
    for (const FieldSpec &s : specs)
        addField(s);
}

void ClientDataSet::clearFields() {
    if (active())
        throw Error(msg::open(m_name));
    m_fields.clear();
    m_fieldsFromPacket = false;
    rebuildFieldIndex();
}

int ClientDataSet::fieldCount() const {
    return int(m_fields.size());
}

Field &ClientDataSet::field(int i) const {
    if (i < 0 || i >= fieldCount())
        throw Error(msg::fieldNotFound(m_name, QString::number(i)));
    return *m_fields[size_t(i)];
}

Field &ClientDataSet::fieldByName(const QString &name) const {
    Field *f = findField(name);
    if (!f)
        throw Error(msg::fieldNotFound(m_name, name));
    return *f;
}

Field *ClientDataSet::findField(const QString &name) const {
    // Callers mostly spell the name as defined; only then fold the case.
    auto it = m_byName.constFind(name);
    if (it == m_byName.constEnd())
        it = m_byName.constFind(name.toLower());
    return it == m_byName.constEnd() ? nullptr : m_fields[size_t(*it)].get();
}

QList<FieldSpec> ClientDataSet::fieldSpecs() const {
    QList<FieldSpec> specs;
    for (const auto &f : m_fields)
        specs.append(f->spec());
    return specs;
}

// Must run after each change to m_fields, since the slot tables and the name index hold positions.
// With fields A, B (calculated) and C, m_slotOf becomes 0, -1, 1 and m_fieldOfSlot becomes 0, 2.
void ClientDataSet::rebuildFieldIndex() {
    m_slotOf.assign(m_fields.size(), -1);
    m_fieldOfSlot.clear();
    m_byName.clear();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        Field &f = *m_fields[i];
        f.m_index = int(i);
        // The lower-case key goes in beside the defined spelling, so findField() reaches a field
        // Price directly by that name, and as PRICE through price.
        m_byName.insert(f.fieldName().toLower(), int(i));
        m_byName.insert(f.fieldName(), int(i));
        if (!f.isCalculated()) {
            m_slotOf[i] = int(m_fieldOfSlot.size());
            m_fieldOfSlot.push_back(int(i));
        }
    }
}

bool ClientDataSet::hasCalcFields() const {
    return m_fieldOfSlot.size() != m_fields.size();
}

std::unique_ptr<RecordStore> ClientDataSet::newStore() const {
    std::vector<FieldKind> kinds;
    for (int i : m_fieldOfSlot)
        kinds.push_back(m_fields[size_t(i)]->kind());
    return std::make_unique<RecordStore>(RecordLayout(kinds));
}

// ---- notifications ----------------------------------------------------------

void ClientDataSet::attach(DataSource *ds) {
    if (!m_sources.contains(ds))
        m_sources.append(ds);
}

void ClientDataSet::detach(DataSource *ds) {
    m_sources.removeAll(ds);
}

void ClientDataSet::notifyState() {
    if (m_disableCount) {
        m_pendingState = true;
        return;
    }
    // The loop walks a copy because a handler may attach or detach sources and so change
    // m_sources.
    const QList<DataSource *> sources = m_sources;
    for (DataSource *s : sources) {
        if (s->onStateChange)
            s->onStateChange(*s);
        emit s->stateChanged();
    }
}

void ClientDataSet::notifyData(Field *field) {
    if (m_disableCount) {
        m_pendingData = true;
        return;
    }
    const QList<DataSource *> sources = m_sources;
    for (DataSource *s : sources) {
        if (s->onDataChange)
            s->onDataChange(*s, field);
        emit s->dataChanged(field);
    }
}

void ClientDataSet::notifyLayout() {
    if (m_disableCount) {
        m_pendingLayout = true;
        return;
    }
    const QList<DataSource *> sources = m_sources;
    for (DataSource *s : sources)
        emit s->layoutChanged();
}

void ClientDataSet::notifyUpdateRecord() {
    if (m_disableCount)
        return;
    const QList<DataSource *> sources = m_sources;
    for (DataSource *s : sources)
        s->updateRecord();
}

void ClientDataSet::changed(bool layout) {
    if (layout)
        notifyLayout();
    notifyData(nullptr);
}

void ClientDataSet::disableControls() {
    ++m_disableCount;
}

// Calls nest: after two disables the first enable takes the count from 2 to 1 and returns, the
// second reaches 0 and refreshes. An enable without a disable does nothing.
void ClientDataSet::enableControls() {
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    // The flags are copied and cleared before anything is sent, so what a handler makes pending by
    // disabling controls again is not lost.
    const bool state = m_pendingState, layout = m_pendingLayout;
    m_pendingState = m_pendingLayout = m_pendingData = false;
    if (state)
        notifyState();
    if (layout)
        notifyLayout();
    notifyData(nullptr);
}

bool ClientDataSet::controlsDisabled() const {
    return m_disableCount > 0;
}

void ClientDataSet::fire(const Event &e) {
    if (e)
        e(*this);
}

void ClientDataSet::checkActive() const {
    if (!active())
        throw Error(msg::closed(m_name));
}

// ---- open and close ---------------------------------------------------------

void ClientDataSet::createDataSet() {
    if (active())
        close();
    fire(beforeOpen);
    m_store = newStore();
    m_state = DataSetState::Browse;
    m_recNo = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_store->rebuildView(m_filter);
    computeCalc();
    notifyState();
    changed(true);
    fire(afterOpen);
    fire(afterScroll);
}

void ClientDataSet::open() {
    if (!active())
        createDataSet();
}

void ClientDataSet::close() {
    if (!active())
        return;
    fire(beforeClose);
    dropEdit();
    m_store.reset();
    m_state = DataSetState::Inactive;
    m_recNo = -1;
    m_bof = m_eof = true;
    m_calcBuf.clear();
    notifyState();
    changed(true);
    fire(afterClose);
}

// Leaves m_recNo as it is, so the caller has to put the cursor right afterwards: cancel() clamps
// it, insertRow() restores the old position. No events or notices come from here.
void ClientDataSet::dropEdit() {
    m_editBuf.clear();
    m_modified = false;
    if (m_state == DataSetState::Insert && m_store && m_recNo >= 0) {
        // The new row never posted: it goes away.
        const std::uint32_t id = m_store->view[size_t(m_recNo)];
        m_store->dropInserted(id);
        m_store->view.erase(m_store->view.begin() + m_recNo);
    }
    if (isEditing())
        m_state = DataSetState::Browse;
}

void ClientDataSet::emptyDataSet() {
    checkActive();
    const bool editing = m_state != DataSetState::Browse;
    dropEdit();
    m_store = newStore();
    m_store->rebuildView(m_filter);
    m_recNo = -1;
    m_bof = m_eof = true;
    computeCalc();
    if (editing)
        notifyState();
    changed(true);
}

std::size_t ClientDataSet::storeBytes() const {
    return m_store ? m_store->bytesUsed() : 0;
}

// ---- cursor -------------------------------------------------------------------

int ClientDataSet::recordCount() const {
    return m_store && active() ? int(m_store->view.size()) : 0;
}

int ClientDataSet::recNo() const {
    return active() ? m_recNo : -1;
}

// An inactive or empty dataset is at both ends whatever the flags say, so a loop that runs until
// eof() ends at once.
bool ClientDataSet::eof() const {
    return !active() || recordCount() == 0 || m_eof;
}

bool ClientDataSet::bof() const {
    return !active() || recordCount() == 0 || m_bof;
}

const char *ClientDataSet::recordAt(int row) const {
    return m_store->entries[m_store->view[size_t(row)]].cur;
}

std::uint32_t ClientDataSet::currentId() const {
    return m_store->view[size_t(m_recNo)];
}

void ClientDataSet::checkBrowseMode() {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // Controls may still hold typed text; writing it can set m_modified, so this has to precede
    // the choice between post and cancel.
    notifyUpdateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

// Does only the move itself: callers check the range and set m_bof and m_eof afterwards.
// beforeScroll runs before m_recNo changes, so a throw there leaves the cursor in place.
void ClientDataSet::scrollTo(int row) {
    if (row == m_recNo)
        return;
    fire(beforeScroll);
    m_recNo = row;
    computeCalc();
    notifyData(nullptr);
    fire(afterScroll);
}

// Used after a row has left the view. With three rows and the last one deleted, m_recNo 2 meets a
// count of 2 and becomes 1; after deleting a middle row it stays and points at the row that
// followed.
void ClientDataSet::clampCursor() {
    const int n = recordCount();
    if (n == 0) {
        m_recNo = -1;
        m_bof = m_eof = true;
        return;
    }
    if (m_recNo >= n)
        m_recNo = n - 1;
    if (m_recNo < 0)
        m_recNo = 0;
    m_bof = m_eof = false;
}

void ClientDataSet::first() {
    checkActive();
    checkBrowseMode();
    if (recordCount() == 0) {
        m_bof = m_eof = true;
        return;
    }
    scrollTo(0);
    m_bof = true;
    m_eof = false;
}

void ClientDataSet::last() {
    checkActive();
    checkBrowseMode();
    // Counted after checkBrowseMode(), which may drop an untouched insert and so shorten the view.
    const int n = recordCount();
    if (n == 0) {
        m_bof = m_eof = true;
        return;
    }
    scrollTo(n - 1);
    m_eof = true;
    m_bof = false;
}

void ClientDataSet::next() {
    checkActive();
    checkBrowseMode();
    const int n = recordCount();
    if (n == 0) {
        m_bof = m_eof = true;
        return;
    }
    // On the last row only the flags change: no scroll, no events. A loop over three rows thus
    // ends on the third next(), with the cursor still on row 2.
    if (m_recNo >= n - 1) {
        m_eof = true;
        return;
    }
    scrollTo(m_recNo + 1);
    m_bof = m_eof = false;
}

void ClientDataSet::prior() {
    checkActive();
    checkBrowseMode();
    if (recordCount() == 0) {
        m_bof = m_eof = true;
        return;
    }
    if (m_recNo <= 0) {
        m_bof = true;
        return;
    }
    scrollTo(m_recNo - 1);
    m_bof = m_eof = false;
}

void ClientDataSet::setRecNo(int row) {
    checkActive();
    // A row out of range is ignored, without an error and without settling the edit.
    if (row < 0 || row >= recordCount())
        return;
    // The row is named by its entry: an insert dropped on the way shifts positions.
    const std::uint32_t id = m_store->view[size_t(row)];
    checkBrowseMode();
    const auto &view = m_store->view;
    // With an untouched insert at row 1, setRecNo(3) remembers the id; the cancel shortens the
    // view and the id is found at 2.
    const auto it = std::find(view.begin(), view.end(), id);
    // The id is gone when the row asked for was itself the insert that checkBrowseMode() dropped.
    if (it == view.end())
        return;
    scrollTo(int(it - view.begin()));
    m_bof = m_eof = false;
}

// ---- reading ------------------------------------------------------------------

QVariant ClientDataSet::fieldValue(int index) const {
    const Field &f = *m_fields[size_t(index)];
    // A row context outranks the cursor and the state, so field reads during a calculation see the
    // row being computed. Its values are set when that row sits in an edit buffer, its rec when it
    // is a stored record.
    if (m_ctx) {
        if (f.isCalculated())
            return m_ctx->calc ? m_ctx->calc->value(index) : QVariant();
        if (m_ctx->values)
            return m_ctx->values->value(index);
        return m_store->layout().value(m_ctx->rec, m_slotOf[size_t(index)]);
    }
    switch (m_state) {
    case DataSetState::Inactive:
        return {};
    case DataSetState::Edit:
    case DataSetState::Insert:
        return m_editBuf.value(index);
    default:
        break;
    }
    if (m_recNo < 0)
        return {};
    if (f.isCalculated())
        return m_calcBuf.value(index);
    return m_store->layout().value(recordAt(m_recNo), m_slotOf[size_t(index)]);
}

QVariant ClientDataSet::fieldOldValue(int index) const {
    const int slot = m_slotOf[size_t(index)];
    if (slot < 0 || !active())
        return {};
    if (m_ctx)
        return m_store->layout().value(m_ctx->base, slot);
    if (m_recNo < 0)
        return {};
    return m_store->layout().value(m_store->entries[currentId()].base, slot);
}

void ClientDataSet::runCalc(RowContext &ctx) const {
    if (!hasCalcFields() || !ctx.calc)
        return;
    if (ctx.calc->size() < fieldCount())
        ctx.calc->resize(fieldCount());
    // Every calculated field restarts as null, so one that the handler does not set keeps no value
    // from an earlier run. Stored fields are skipped because ctx.calc may be the edit buffer
    // itself.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_slotOf[i] < 0)
            (*ctx.calc)[qsizetype(i)] = QVariant();
    if (!onCalcFields)
        return;
    CalcScope scope(*this, ctx, true);
    onCalcFields(const_cast<ClientDataSet &>(*this));
}

void ClientDataSet::computeCalc() const {
    m_calcBuf.clear();
    if (!hasCalcFields() || !active() || m_recNo < 0)
        return;
    m_calcBuf.resize(fieldCount());
    const RowEntry &e = m_store->entries[currentId()];
    RowContext ctx{e.cur, nullptr, &m_calcBuf, e.base};
    runCalc(ctx);
}

QVariant ClientDataSet::valueAt(int row, int fieldIndex) const {
    if (!active() || row < 0 || row >= recordCount() || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    // While onCalcFields runs the state is CalcFields, so the state before it tells whether the
    // current row is still in the edit buffer.
    const bool editing = m_state == DataSetState::Edit || m_state == DataSetState::Insert ||
                         (m_state == DataSetState::CalcFields && m_stateBeforeCalc != DataSetState::Browse);
    if (row == m_recNo && editing)
        return m_editBuf.value(fieldIndex);
    const RowEntry &e = m_store->entries[m_store->view[size_t(row)]];
    const int slot = m_slotOf[size_t(fieldIndex)];
    if (slot >= 0)
        return m_store->layout().value(e.cur, slot);
    // Calculated fields are computed for the row asked, each time: they may
    // depend on other datasets.
    QList<QVariant> calc(fieldCount());
    RowContext ctx{e.cur, nullptr, &calc, e.base};
    runCalc(ctx);
    return calc.value(fieldIndex);
}

QString ClientDataSet::displayTextAt(int row, int fieldIndex) const {
    if (!active() || row < 0 || row >= recordCount() || fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    const Field &f = *m_fields[size_t(fieldIndex)];
    // The current record can be read directly, including values not yet posted. Inside a
    // calculation that path would show the row being computed, so the row's own context is built
    // below.
    if (row == m_recNo && !m_ctx && m_state != DataSetState::CalcFields)
        return f.displayText();
    const RowEntry &e = m_store->entries[m_store->view[size_t(row)]];
    QList<QVariant> calc;
    RowContext ctx{e.cur, nullptr, &calc, e.base};
    runCalc(ctx);
    // The scope inside runCalc() has ended by now; this one lets displayText() read the row asked
    // for instead of the cursor's.
    CalcScope scope(*this, ctx, false);
    return f.displayText();
}

UpdateStatus ClientDataSet::updateStatusAt(int row) const {
    if (!active() || row < 0 || row >= recordCount())
        return UpdateStatus::Unmodified;
    return m_store->entries[m_store->view[size_t(row)]].status;
}

UpdateStatus ClientDataSet::updateStatus() const {
    return updateStatusAt(m_recNo);
}

bool ClientDataSet::isModified() const {
    return isEditing() && m_modified;
}

// ---- data sources ---------------------------------------------------------------

DataSource::DataSource(QObject *parent) : QObject(parent) {}

DataSource::DataSource(ClientDataSet *ds, QObject *parent) : QObject(parent) {
    setDataSet(ds);
}

void DataSource::addUpdateRecordHandler(QObject *owner, std::function<void()> handler) {
    m_updateRecordHandlers.append({owner, std::move(handler)});
}

void DataSource::removeUpdateRecordHandlers(QObject *owner) {
    m_updateRecordHandlers.removeIf([owner](const UpdateRecordHandler &h) { return h.owner == owner; });
}

void DataSource::updateRecord() {
    m_updateRecordHandlers.removeIf([](const UpdateRecordHandler &h) { return h.owner.isNull(); });
    // A copy: a handler may bind or unbind controls.
    const QList<UpdateRecordHandler> handlers = m_updateRecordHandlers;
    // The owner is tested again because an earlier handler in the loop may have destroyed it. A
    // handler that throws ends the loop, and with it the post.
    for (const UpdateRecordHandler &h : handlers)
        if (h.owner)
            h.handler();
}

DataSource::~DataSource() {
    if (m_dataSet)
        m_dataSet->detach(this);
}

void DataSource::setDataSet(ClientDataSet *ds) {
    if (ds == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->detach(this);
    m_dataSet = ds;
    if (m_dataSet)
        m_dataSet->attach(this);
    // Bound controls show the new dataset as it is.
    emit layoutChanged();
    emit stateChanged();
    emit dataChanged(nullptr);
}

DataSetState DataSource::state() const {
    return m_dataSet ? m_dataSet->state() : DataSetState::Inactive;
}

} // namespace est
