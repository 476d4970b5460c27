/*
 * Packs rows into contiguous byte records and keeps the id lists that say which rows exist, in
 * what order, and which the cursor walks. A layout worked out from the field kinds fixes where
 * each value sits, and both reading and building go by it. The builder gathers one row in its own
 * buffers; finish copies it into arena memory, and row entries point at the result. Order and view
 * refer to entries by id, so moving an entry means renumbering the one and rebuilding the other.
 */
#include "record_store.h"

#include <algorithm>
#include <limits>

namespace est {

namespace {
constexpr qint64 msPerDay = 86400000;
constexpr std::size_t blockSize = 256 * 1024;
} // namespace

// Fixed slots follow the 4-byte size and the null bitmap; strings take only a number here, which
// picks their end offset. String, Integer, Boolean: bitmap 1 byte, integer at 5, boolean at 13,
// ends at 14, fixed size 18.
RecordLayout::RecordLayout(const std::vector<FieldKind> &kinds) {
    const int n = int(kinds.size());
    m_nullBytes = (n + 7) / 8;
    int offset = 4 + m_nullBytes;
    m_slots.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        Slot &s = m_slots[size_t(i)];
        s.kind = kinds[size_t(i)];
        switch (s.kind) {
        case FieldKind::String:
            s.offset = m_stringCount++;
            break;
        case FieldKind::Boolean:
            s.offset = offset;
            offset += 1;
            break;
        default:
            s.offset = offset;
            offset += 8;
        }
    }
    m_endsOffset = offset;
    m_fixedSize = offset + 4 * m_stringCount;
}

QVariant RecordLayout::value(Rec r, int i) const {
    if (!r || isNull(r, i))
        return {};
    const Slot &s = m_slots[size_t(i)];
    switch (s.kind) {
    case FieldKind::String: {
        const QByteArrayView b = stringAt(r, i);
        return QString::fromUtf8(b.data(), b.size());
    }
    case FieldKind::Integer:
        return QVariant::fromValue<qint64>(int64At(r, s.offset));
    case FieldKind::Float:
        return doubleAt(r, s.offset);
    case FieldKind::DateTime:
        return unpackDateTime(int64At(r, s.offset));
    case FieldKind::Boolean:
        return r[s.offset] != 0;
    }
    return {};
}

qint64 packDateTime(const QDateTime &d) {
    // A date-time is kept as its reading, whatever zone it names (the wire
    // carries no zone either).
    const QDateTime n = normalizedLocal(d);
    return n.date().toJulianDay() * msPerDay + n.time().msecsSinceStartOfDay();
}

namespace {
QDateTime buildDateTime(qint64 packed) {
    qint64 day = packed / msPerDay;
    qint64 ms = packed % msPerDay;
    // Division truncates toward zero, so a negative value needs a borrow from the day: -1 gives
    // day 0, ms -1, corrected to day -1, ms 86399999.
    if (ms < 0) {
        ms += msPerDay;
        --day;
    }
    return localDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}
} // namespace

QDateTime unpackDateTime(qint64 packed) {
    // Building a local QDateTime asks the C library for the zone offset, which
    // re-reads the zone file state on every call; rows share few distinct
    // dates, so a small cache spares nearly all of those calls.
    struct Entry {
        qint64 key = std::numeric_limits<qint64>::min();
        QDateTime value;
    };
    thread_local Entry cache[256];
    // The day number is mixed in because 86400000 is a multiple of 256: by the packed value alone,
    // all midnights would share slot 0.
    Entry &e = cache[std::uint64_t(packed / msPerDay ^ packed) & 255];
    if (e.key != packed) {
        e.value = buildDateTime(packed);
        e.key = packed;
    }
    return e.value;
}

char *Arena::allocate(std::size_t n) {
    // A request that doesn't fit starts a new block and abandons the rest of the current one; one
    // larger than blockSize gets a block of exactly its size. Earlier blocks stay put, so records
    // already handed out remain valid.
    if (n > m_left) {
        const std::size_t size = std::max(n, blockSize);
        // Not zeroed: a record writes every byte of its size.
        m_blocks.push_back(std::unique_ptr<char[]>(new char[size]));
        m_cur = m_blocks.back().get();
        m_left = size;
        m_reserved += size;
    }
    char *p = m_cur;
    m_cur += n;
    m_left -= n;
    return p;
}

// Frees the memory behind every record handed out, so no Rec from this arena may be used
// afterwards.
void Arena::clear() {
    m_blocks.clear();
    m_cur = nullptr;
    m_left = 0;
    m_reserved = 0;
}

// The layout is held by reference and must outlive the builder. The template stops at endsOffset,
// since finish writes the string ends straight into the record.
RecordBuilder::RecordBuilder(const RecordLayout &layout)
    : m_layout(layout), m_empty(size_t(layout.endsOffset()), 0), m_strStart(size_t(layout.stringCount()), 0),
      m_strLen(size_t(layout.stringCount()), 0) {
    // Every value starts null.
    for (int i = 0; i < m_layout.count(); ++i)
        m_empty[size_t(4 + (i >> 3))] |= char(1u << (i & 7));
    m_fixed = m_empty;
}

void RecordBuilder::reset() {
    std::memcpy(m_fixed.data(), m_empty.data(), m_fixed.size());
    // Start positions may stay stale: finish ignores them for strings of length 0.
    std::fill(m_strLen.begin(), m_strLen.end(), 0);
    m_scratch.clear();
}

void RecordBuilder::setNull(int i) {
    m_fixed[size_t(4 + (i >> 3))] |= char(1u << (i & 7));
    const Slot &s = m_layout.slot(i);
    // Bytes already in scratch stay there, but with length 0 finish doesn't copy them.
    if (s.kind == FieldKind::String)
        m_strLen[size_t(s.offset)] = 0;
}

void RecordBuilder::setString(int i, const char *utf8, std::size_t n) {
    beginString(i);
    m_scratch.append(utf8, n);
    endString(i);
}

void RecordBuilder::setValue(int i, const QVariant &v) {
    if (v.isNull()) {
        setNull(i);
        return;
    }
    switch (m_layout.slot(i).kind) {
    case FieldKind::String: {
        const QByteArray b = v.toString().toUtf8();
        setString(i, b.constData(), size_t(b.size()));
        break;
    }
    case FieldKind::Integer:
        setInt64(i, v.toLongLong());
        break;
    case FieldKind::Float:
        setDouble(i, v.toDouble());
        break;
    case FieldKind::DateTime:
        setInt64(i, packDateTime(v.toDateTime()));
        break;
    case FieldKind::Boolean:
        setBool(i, v.toBool());
        break;
    }
}

// Empties only the scratch buffer; null bits, slots and string lengths persist, so call reset
// before building the next row.
Rec RecordBuilder::finish(Arena &arena) {
    const int nStr = m_layout.stringCount();
    std::size_t total = size_t(m_layout.fixedSize());
    // Strings written in field order, each once, lie in scratch as the record keeps them.
    bool inOrder = true;
    for (int n = 0; n < nStr; ++n) {
        const auto len = m_strLen[size_t(n)];
        // Before len is added, total minus the fixed size is where this string must start. Lengths
        // 2 and 1 need starts 0 and 2.
        inOrder = inOrder && (len == 0 || m_strStart[size_t(n)] == total - size_t(m_layout.fixedSize()));
        total += len;
    }
    // Leftover bytes, as from a string set twice, also rule out the single copy.
    inOrder = inOrder && total - size_t(m_layout.fixedSize()) == m_scratch.size();
    char *r = arena.allocate(total);
    const auto size32 = std::uint32_t(total);
    std::memcpy(m_fixed.data(), &size32, 4);
    std::memcpy(r, m_fixed.data(), m_fixed.size());
    std::uint32_t end = std::uint32_t(m_layout.fixedSize());
    char *ends = r + m_layout.endsOffset();
    if (inOrder && !m_scratch.empty())
        std::memcpy(r + end, m_scratch.data(), m_scratch.size());
    for (int n = 0; n < nStr; ++n) {
        const auto len = m_strLen[size_t(n)];
        if (len && !inOrder)
            std::memcpy(r + end, m_scratch.data() + m_strStart[size_t(n)], len);
        end += len;
        // Null and empty strings get an end too, because stringAt takes a string's start from the
        // previous end. From 30, lengths 2, 0, 3 give 32, 32, 35.
        std::memcpy(ends + 4 * n, &end, 4);
    }
    m_scratch.clear();
    return r;
}

void RecordStore::rebuildView(StatusFilter filter) {
    view.clear();
    view.reserve(order.size());
    for (const auto id : order) {
        const bool deleted = entries[id].status == UpdateStatus::Deleted;
        // Deleted rows show only under DeletedOnly; any other filter shows the rest.
        if (deleted == (filter == StatusFilter::DeletedOnly))
            view.push_back(id);
    }
}

int RecordStore::orderPos(std::uint32_t id) const {
    const auto it = std::find(order.begin(), order.end(), id);
    return it == order.end() ? -1 : int(it - order.begin());
}

// The entry isn't erased, since that would shift the ids of later rows.
void RecordStore::dropInserted(std::uint32_t id) {
    const int pos = orderPos(id);
    if (pos >= 0)
        order.erase(order.begin() + pos);
}

// Copies entries in display order, so each id becomes its position: order 5, 2 turns into 0, 1.
// The view still holds old ids afterwards and must be rebuilt. Arena memory is not reclaimed.
std::uint32_t RecordStore::compact(std::uint32_t keepId) {
    std::vector<RowEntry> kept;
    kept.reserve(order.size());
    std::uint32_t newKeep = std::numeric_limits<std::uint32_t>::max();
    for (auto &id : order) {
        // Must be compared before id is overwritten below.
        if (id == keepId)
            newKeep = std::uint32_t(kept.size());
        kept.push_back(entries[id]);
        id = std::uint32_t(kept.size() - 1);
    }
    entries.swap(kept);
    return newKeep;
}

// Counts reserved capacity rather than use, so dropping a row doesn't lower it.
std::size_t RecordStore::bytesUsed() const {
    return m_arena.bytesReserved() + entries.capacity() * sizeof(RowEntry) +
           (order.capacity() + view.capacity()) * sizeof(std::uint32_t);
}

} // namespace est
