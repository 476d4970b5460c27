// The change log of a ClientDataSet: delta, merge, cancel, revert, status filter.
#include "client_dataset.h"

#include "dataset_internal.h"

#include <algorithm>
#include <limits>

namespace est {

namespace {
// Keeps track of changed rows and turns them into a delta, accepts them or takes them back. Each
// RowEntry holds a base image, a current image, a status and a sequence number; the store's order
// lists the rows and its view those the filter shows. delta and data read these entries, while
// settleLog and revertRecord rewrite them. After a rewrite, the view is brought up to date first,
// then the cursor, then the calculated fields, and listeners are told last. This value stands for
// the cursor's row when there is none.
constexpr std::uint32_t noId = std::numeric_limits<std::uint32_t>::max();

Row rowOf(const RecordLayout &layout, Rec r, const std::vector<int> &slotList) {
    Row row;
    row.reserve(qsizetype(slotList.size()));
    for (int s : slotList)
        row.append(layout.value(r, s));
    return row;
}
} // namespace

// Calculated fields have no slot and so don't appear. The order is that of packetSlots, and the
// two must keep the same inDelta test, or names and values in a packet would no longer line up.
QList<PacketField> ClientDataSet::packetFields() const {
    QList<PacketField> fields;
    for (int i : m_fieldOfSlot) {
        const Field &f = *m_fields[size_t(i)];
        if (f.spec().inDelta)
            fields.append(PacketField{f.fieldName(), f.kind(), f.kind() == FieldKind::String ? f.size() : 0});
    }
    return fields;
}

std::vector<int> ClientDataSet::packetSlots() const {
    std::vector<int> slotList;
    for (size_t s = 0; s < m_fieldOfSlot.size(); ++s)
        if (m_fields[size_t(m_fieldOfSlot[s])]->spec().inDelta)
            slotList.push_back(int(s));
    return slotList;
}

int ClientDataSet::changeCount() const {
    if (!m_store)
        return 0;
    int n = 0;
    // Walks order and not view, so changes hidden by the status filter are counted too.
    for (const auto id : m_store->order) {
        const RowEntry &e = m_store->entries[id];
        if (e.status != UpdateStatus::Unmodified && e.cur)
            ++n;
    }
    return n;
}

Delta ClientDataSet::delta() const {
    Delta d;
    d.fields = packetFields();
    // A closed dataset still reports its fields, with no changes.
    if (!m_store)
        return d;
    std::vector<std::uint32_t> ids;
    for (const auto id : m_store->order) {
        const RowEntry &e = m_store->entries[id];
        if (e.status != UpdateStatus::Unmodified && e.cur)
            ids.push_back(id);
    }
    // In the order the rows first changed.
    std::sort(ids.begin(), ids.end(),
              [this](auto a, auto b) { return m_store->entries[a].seq < m_store->entries[b].seq; });
    const std::vector<int> slotList = packetSlots();
    const RecordLayout &layout = m_store->layout();
    for (const auto id : ids) {
        const RowEntry &e = m_store->entries[id];
        DeltaChange c;
        switch (e.status) {
        case UpdateStatus::Inserted:
            c.op = DeltaChange::Op::Insert;
            c.newValues = rowOf(layout, e.cur, slotList);
            break;
        case UpdateStatus::Modified:
            c.op = DeltaChange::Op::Update;
            // An update carries both images in full, not just the fields that differ. An insert
            // has no old values and a delete no new ones.
            c.oldValues = rowOf(layout, e.base, slotList);
            c.newValues = rowOf(layout, e.cur, slotList);
            break;
        case UpdateStatus::Deleted:
            c.op = DeltaChange::Op::Delete;
            c.oldValues = rowOf(layout, e.base, slotList);
            break;
        case UpdateStatus::Unmodified:
            continue;
        }
        d.changes.append(c);
    }
    return d;
}

// Gives the rows as they now stand, edits and inserts included and deleted ones left out, whatever
// the filter shows. planPacket asks for the same inDelta fields, so the result can be loaded into
// a dataset with the same fields.
Packet ClientDataSet::data() const {
    Packet p;
    p.fields = packetFields();
    if (!m_store)
        return p;
    const std::vector<int> slotList = packetSlots();
    const RecordLayout &layout = m_store->layout();
    p.rows.reserve(qsizetype(m_store->order.size()));
    for (const auto id : m_store->order) {
        const RowEntry &e = m_store->entries[id];
        if (e.status != UpdateStatus::Deleted && e.cur)
            p.rows.append(rowOf(layout, e.cur, slotList));
    }
    return p;
}

void ClientDataSet::mergeChangeLog() {
    checkActive();
    checkBrowseMode();
    settleLog(true);
}

void ClientDataSet::cancelUpdates() {
    checkActive();
    cancel();
    settleLog(false);
}

// Empties the log: with keepChanges each row's current image becomes its
// base and deleted rows go; without, each row goes back to its base and
// inserted rows go. The cursor stays on its row when that row is kept.
void ClientDataSet::settleLog(bool keepChanges) {
    RecordStore &st = *m_store;
    // Remembered by id, because the row's position in the view can change below.
    const std::uint32_t cur = m_recNo >= 0 ? currentId() : noId;
    const UpdateStatus dropped = keepChanges ? UpdateStatus::Deleted : UpdateStatus::Inserted;
    std::vector<std::uint32_t> kept;
    kept.reserve(st.order.size());
    for (const auto id : st.order) {
        RowEntry &e = st.entries[id];
        if (e.status == dropped)
            continue;
        if (keepChanges)
            e.base = e.cur;
        else
            e.cur = e.base;
        e.status = UpdateStatus::Unmodified;
        // Sequence numbers order the changes in delta. Unchanged rows go back to 0 and numbering
        // restarts at 1.
        e.seq = 0;
        kept.push_back(id);
    }
    st.order.swap(kept);
    // Ids may differ after compacting, so from here on the cursor's row must be looked up by the
    // returned id, not by cur.
    const std::uint32_t newCur = st.compact(cur);
    st.nextSeq = 1;
    st.rebuildView(m_filter);
    const auto it = std::find(st.view.begin(), st.view.end(), newCur);
    if (it != st.view.end())
        m_recNo = int(it - st.view.begin());
    // If the row was dropped, m_recNo still has its old number, which may lie past the end of the
    // shorter view.
    clampCursor();
    computeCalc();
    changed(true);
}

void ClientDataSet::revertRecord() {
    checkActive();
    // A record still being inserted is undone by cancel alone; going on would revert whichever row
    // the cursor lands on.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    cancel();
    if (recordCount() == 0)
        return;
    RecordStore &st = *m_store;
    const std::uint32_t id = currentId();
    RowEntry &e = st.entries[id];
    switch (e.status) {
    case UpdateStatus::Unmodified:
        return;
    case UpdateStatus::Inserted: {
        st.dropInserted(id);
        // Without its entry in the view, the next row moves up under the cursor. If the last of 5
        // rows goes, m_recNo is 4 with 4 rows left, and clampCursor has to correct it.
        st.view.erase(st.view.begin() + m_recNo);
        break;
    }
    case UpdateStatus::Modified:
    case UpdateStatus::Deleted:
        e.cur = e.base;
        e.status = UpdateStatus::Unmodified;
        e.seq = 0;
        // Its new status may no longer pass the filter, so the row can leave the view and the
        // cursor's number can then mean another row.
        st.rebuildView(m_filter);
        break;
    }
    clampCursor();
    computeCalc();
    changed(true);
}

void ClientDataSet::setStatusFilter(StatusFilter f) {
    if (!active()) {
        // With no store there is no view to rebuild; loadStore applies the filter when data
        // arrives.
        m_filter = f;
        return;
    }
    checkBrowseMode();
    m_filter = f;
    m_store->rebuildView(m_filter);
    m_recNo = recordCount() ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    computeCalc();
    changed(true);
}

StatusFilter ClientDataSet::statusFilter() const {
    return m_filter;
}

void ClientDataSet::resync() {
    if (!active())
        return;
    const int n = recordCount();
    if (m_recNo >= n || (m_recNo < 0 && n > 0)) {
        // Brings the cursor back into range: 7 with 5 rows gives 4, -1 with 3 rows gives 0, and
        // with no rows the result is -1.
        m_recNo = std::min(std::max(m_recNo, 0), n - 1);
        if (n == 0)
            m_bof = m_eof = true;
    }
    computeCalc();
    changed(true);
}

} // namespace est
