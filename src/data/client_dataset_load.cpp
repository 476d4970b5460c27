// Loading a ClientDataSet from data packets, as values or as JSON text.
#include "client_dataset.h"

#include "dataset_internal.h"
#include "json_text.h"
#include "messages.h"
#include "packet_text.h"

#include <QSet>

namespace est {

// Turns a packet, given as values or as JSON text, into a filled RecordStore and then makes it the
// dataset's content. planPacket checks the packet's fields and maps each column to a record slot,
// storeFor supplies a store of matching layout, and the rows are packed into it. For a full load,
// loadStore swaps the finished store in only after all rows were read, so a bad row leaves the old
// content in place. appendData instead fills the store already held and cuts it back on failure.
bool ClientDataSet::planPacket(const QList<PacketField> &fields, std::vector<int> &slotOfColumn) const {
    slotOfColumn.assign(size_t(fields.size()), -1);
    QSet<QString> names;
    for (const PacketField &pf : fields) {
        if (pf.name.isEmpty())
            throw Error(msg::packetUnknownField(m_name, pf.name));
        const QString key = pf.name.toLower();
        if (names.contains(key))
            throw Error(msg::duplicateField(m_name, pf.name));
        names.insert(key);
    }
    // True means the packet defines the fields. Slots then equal column numbers, because storeFor
    // lays the record out in packet order.
    const bool adopt = m_fields.empty() || m_fieldsFromPacket;
    if (adopt) {
        for (int c = 0; c < fields.size(); ++c)
            slotOfColumn[size_t(c)] = c;
        return true;
    }
    std::vector<bool> seen(m_fields.size(), false);
    for (int c = 0; c < fields.size(); ++c) {
        const PacketField &pf = fields[c];
        const Field *f = findField(pf.name);
        if (!f || f->isCalculated())
            throw Error(msg::packetUnknownField(m_name, pf.name));
        // A whole number fits a Float field, but a Float column is refused for an Integer field.
        const bool fits =
            f->kind() == pf.kind || (f->kind() == FieldKind::Float && pf.kind == FieldKind::Integer);
        if (!fits)
            throw Error(msg::packetKindMismatch(m_name, pf.name));
        seen[size_t(f->index())] = true;
        // Columns may come in another order than the definitions: with ID in slot 0 and NAME in
        // slot 1, a packet of NAME, ID gives 1, 0.
        slotOfColumn[size_t(c)] = m_slotOf[size_t(f->index())];
    }
    for (int i : m_fieldOfSlot) {
        const Field &f = *m_fields[size_t(i)];
        // A stored field outside the delta may be absent from the packet; its slot then stays null
        // in every row.
        if (!seen[size_t(i)] && f.spec().inDelta)
            throw Error(msg::packetMissingField(m_name, f.fieldName()));
    }
    return false;
}

std::unique_ptr<RecordStore> ClientDataSet::storeFor(const QList<PacketField> *adopt) const {
    if (!adopt)
        return newStore();
    // The kinds come from the packet, not from m_fields, which still describe the old content
    // until loadStore adopts the new ones.
    std::vector<FieldKind> kinds;
    for (const PacketField &pf : *adopt)
        kinds.push_back(pf.kind);
    return std::make_unique<RecordStore>(RecordLayout(kinds));
}

// Fields without a match in the new packet are destroyed on return, so pointers to them must not
// be kept across a load.
void ClientDataSet::adoptFields(const QList<PacketField> &fields) {
    std::vector<std::unique_ptr<Field>> old = std::move(m_fields);
    m_fields.clear();
    for (int i = 0; i < fields.size(); ++i) {
        const PacketField &pf = fields[i];
        std::unique_ptr<Field> f;
        // Keep the Field objects (and their handlers) of a packet of the same shape.
        for (auto &o : old)
            if (o && o->kind() == pf.kind && o->fieldName().compare(pf.name, Qt::CaseInsensitive) == 0) {
                f = std::move(o);
                break;
            }
        if (f) {
            f->m_spec.name = pf.name;
            f->m_spec.size = pf.size;
        } else {
            FieldSpec spec;
            spec.name = pf.name;
            spec.kind = pf.kind;
            spec.size = pf.size;
            f = std::make_unique<Field>(this, spec, i);
        }
        m_fields.push_back(std::move(f));
    }
    m_fieldsFromPacket = true;
    rebuildFieldIndex();
}

// The order matters: the old content is closed under its own fields, then the new fields are
// adopted, and only then does beforeOpen run, so its handler already sees the new definitions. If
// it throws, the new store is released and the dataset stays closed.
void ClientDataSet::loadStore(std::unique_ptr<RecordStore> store, const QList<PacketField> *adopt) {
    close();
    if (adopt)
        adoptFields(*adopt);
    fire(beforeOpen);
    m_store = std::move(store);
    // The status filter survives a load, so the view is built for the filter in force.
    m_store->rebuildView(m_filter);
    m_state = DataSetState::Browse;
    m_modified = false;
    m_recNo = recordCount() ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    computeCalc();
    notifyState();
    changed(true);
    fire(afterOpen);
    fire(afterScroll);
}

void ClientDataSet::setData(const Packet &packet) {
    std::vector<int> slotOf;
    const bool adopt = planPacket(packet.fields, slotOf);
    std::unique_ptr<RecordStore> store = storeFor(adopt ? &packet.fields : nullptr);
    const RecordLayout &layout = store->layout();
    RecordBuilder b(layout);
    store->entries.reserve(size_t(packet.rows.size()));
    store->order.reserve(size_t(packet.rows.size()));
    const int columns = int(packet.fields.size());
    for (int r = 0; r < packet.rows.size(); ++r) {
        const Row &row = packet.rows[r];
        if (row.size() != columns)
            throw Error(msg::packetRowSize(m_name, r));
        // Clears the previous row's values, so slots that no column fills stay null.
        b.reset();
        for (int c = 0; c < columns; ++c) {
            const int slot = slotOf[size_t(c)];
            // Converts to the kind of the slot, not of the column, as an Integer column may feed a
            // Float field.
            b.setValue(slot, convertToKind(row[c], layout.slot(slot).kind));
        }
        store->appendLoaded(b.finish(store->arena()));
    }
    loadStore(std::move(store), adopt ? &packet.fields : nullptr);
}

namespace {

// Parses each value straight into the record being built.
struct StoreSink {
    using Plan = std::function<bool(const QList<PacketField> &, std::vector<int> &)>;
    using MakeStore = std::function<std::unique_ptr<RecordStore>(const QList<PacketField> *)>;
    StoreSink(Plan p, MakeStore m) : plan(std::move(p)), makeStore(std::move(m)) {}
    Plan plan;
    MakeStore makeStore;
    QList<PacketField> fieldsSeen;
    bool adopt = false;
    std::vector<int> slotOf;
    std::vector<FieldKind> kinds; // by column, the kind stored
    std::unique_ptr<RecordStore> store;
    std::unique_ptr<RecordBuilder> builder;
    std::string scratch;

    void fields(const QList<PacketField> &f) {
        // Copied because loadStore needs the list after reading has ended.
        fieldsSeen = f;
        adopt = plan(f, slotOf);
        store = makeStore(adopt ? &fieldsSeen : nullptr);
        builder = std::make_unique<RecordBuilder>(store->layout());
        kinds.clear();
        for (int s : slotOf)
            kinds.push_back(store->layout().slot(s).kind);
    }

    void value(JsonReader &r, int col) {
        const JsonReader::Kind k = r.peek();
        if (k == JsonReader::Kind::Null) {
            r.readNull();
            return; // a new record starts all null
        }
        const int slot = slotOf[size_t(col)];
        switch (kinds[size_t(col)]) {
        case FieldKind::String:
            if (k != JsonReader::Kind::String)
                r.fail("string expected");
            // The text is read straight into the builder's own buffer, with no string made in
            // between.
            builder->beginString(slot);
            r.readString(builder->scratch());
            builder->endString(slot);
            break;
        case FieldKind::Integer:
            if (k != JsonReader::Kind::Number)
                r.fail("integer expected");
            builder->setInt64(slot, r.readInt64());
            break;
        case FieldKind::Float:
            if (k != JsonReader::Kind::Number)
                r.fail("number expected");
            builder->setDouble(slot, r.readDouble());
            break;
        case FieldKind::DateTime: {
            if (k != JsonReader::Kind::String)
                r.fail("date expected");
            const std::string_view s = r.readStringView(scratch);
            qint64 packed = 0;
            // Dates are stored as one packed 64-bit number, hence setInt64.
            if (!parseWirePacked(s.data(), s.size(), packed))
                r.fail("bad date");
            builder->setInt64(slot, packed);
            break;
        }
        case FieldKind::Boolean:
            if (k != JsonReader::Kind::Boolean)
                r.fail("boolean expected");
            builder->setBool(slot, r.readBool());
            break;
        }
    }

    void rowEnd() {
        store->appendLoaded(builder->finish(store->arena()));
        // Without this, a null in the next row would keep this row's value, as value skips nulls.
        builder->reset();
    }
};

} // namespace

void ClientDataSet::setData(const QByteArray &jsonText) {
    StoreSink sink([this](const QList<PacketField> &f, std::vector<int> &s) { return planPacket(f, s); },
                   [this](const QList<PacketField> *a) { return storeFor(a); });
    // Reading touches only the sink; the rows held are still in place if it throws.
    readPacketText(jsonText, sink);
    loadStore(std::move(sink.store), sink.adopt ? &sink.fieldsSeen : nullptr);
}

void ClientDataSet::appendData(const QByteArray &jsonText) {
    if (!active()) {
        setData(jsonText);
        return;
    }
    if (m_state != DataSetState::Browse)
        throw Error(msg::notBrowsing(m_name));
    // The rows go straight into the store held; a failure takes them out again.
    std::unique_ptr<RecordStore> held = std::move(m_store);
    RecordStore *store = held.get();
    const std::size_t entries = store->entries.size(), order = store->order.size(), view = store->view.size();
    StoreSink sink(
        [this](const QList<PacketField> &f, std::vector<int> &s) {
            if (!planPacket(f, s))
                return false;
            // Fields taken from the first packet: a later one must bring the same.
            bool same = f.size() == qsizetype(m_fields.size());
            for (int i = 0; same && i < f.size(); ++i)
                same = m_fields[size_t(i)]->kind() == f[i].kind &&
                       m_fields[size_t(i)]->fieldName().compare(f[i].name, Qt::CaseInsensitive) == 0;
            if (!same)
                throw Error(msg::packetKindMismatch(m_name, f.isEmpty() ? QString() : f.first().name));
            // False in either case, so the existing Field objects are kept.
            return false;
        },
        [this, &held](const QList<PacketField> *) {
            // A second list of fields in the text: the store is already taken.
            if (!held)
                throw Error(msg::packetFieldsTwice(m_name));
            return std::move(held);
        });
    try {
        readPacketText(jsonText, sink);
        if (!sink.store) // a packet without fields
            throw Error(msg::packetMissingField(m_name, QStringLiteral("fields")));
    } catch (...) {
        // The store is in the sink if the fields were accepted, otherwise still in held.
        if (sink.store)
            held = std::move(sink.store);
        // Cuts off the rows of the failed packet: with 200 held and 50 read before the error, all
        // three lists return to their former lengths.
        held->entries.resize(entries);
        held->order.resize(order);
        held->view.resize(view);
        m_store = std::move(held);
        throw;
    }
    m_store = std::move(sink.store);
    // Appended rows were added without regard to the filter, so any view but the normal one is
    // built again.
    if (m_filter != StatusFilter::Normal)
        m_store->rebuildView(m_filter);
    if (m_recNo < 0 && recordCount() > 0) {
        m_recNo = 0;
        m_bof = true;
    }
    // Cleared even when the cursor had run past the old last row, so a loop on next() can go on
    // into the new rows.
    m_eof = recordCount() == 0;
    computeCalc();
    changed(false);
}

} // namespace est
