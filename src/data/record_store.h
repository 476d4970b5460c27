#pragma once
// Compact row storage of a ClientDataSet.
//
// A record is one block of bytes:
//   [u32 size][null bitmap][8-byte slots of numbers and dates, 1 byte for booleans]
//   [u32 end offset of each string][string bytes, UTF-8, in field order]
// Records are immutable once built: a change builds a new record, so the
// change log can keep the original by pointer. Records live in an arena that
// is released as a whole (empty, reload, close).
#include "client_dataset.h"
#include "packet.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QVariant>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace est {

using Rec = const char *;

struct Slot {
    FieldKind kind = FieldKind::String;
    int offset = 0; // fixed slot offset, or the string's number for strings
};

class RecordLayout {
public:
    RecordLayout() = default;
    explicit RecordLayout(const std::vector<FieldKind> &kinds);

    int count() const { return int(m_slots.size()); }
    const Slot &slot(int i) const { return m_slots[size_t(i)]; }
    int fixedSize() const { return m_fixedSize; } // up to the first string byte
    int stringCount() const { return m_stringCount; }
    int endsOffset() const { return m_endsOffset; }

    static std::uint32_t recordSize(Rec r) {
        std::uint32_t n;
        std::memcpy(&n, r, 4);
        return n;
    }
    static bool isNull(Rec r, int i) { return (std::uint8_t(r[4 + (i >> 3)]) >> (i & 7)) & 1; }
    static qint64 int64At(Rec r, int offset) {
        qint64 v;
        std::memcpy(&v, r + offset, 8);
        return v;
    }
    static double doubleAt(Rec r, int offset) {
        double v;
        std::memcpy(&v, r + offset, 8);
        return v;
    }
    QByteArrayView stringAt(Rec r, int i) const {
        const int n = m_slots[size_t(i)].offset;
        const std::uint32_t end = endAt(r, n);
        const std::uint32_t begin = n == 0 ? std::uint32_t(m_fixedSize) : endAt(r, n - 1);
        return QByteArrayView(r + begin, qsizetype(end - begin));
    }
    QVariant value(Rec r, int i) const;
    static bool sameRecord(Rec a, Rec b) {
        if (a == b)
            return true;
        if (!a || !b)
            return false;
        const auto n = recordSize(a);
        return n == recordSize(b) && std::memcmp(a, b, n) == 0;
    }

private:
    std::uint32_t endAt(Rec r, int n) const {
        std::uint32_t v;
        std::memcpy(&v, r + m_endsOffset + 4 * n, 4);
        return v;
    }
    std::vector<Slot> m_slots;
    int m_nullBytes = 0;
    int m_endsOffset = 0;
    int m_fixedSize = 0;
    int m_stringCount = 0;
};

// Dates are kept as local wall-clock time: julian day * 86400000 + msecs of the day.
qint64 packDateTime(const QDateTime &d);
QDateTime unpackDateTime(qint64 packed);

// Bump allocator for records.
class Arena {
public:
    char *allocate(std::size_t n);
    void clear();
    std::size_t bytesReserved() const { return m_reserved; }

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_cur = nullptr;
    std::size_t m_left = 0;
    std::size_t m_reserved = 0;
};

// Assembles one record; values may be given in any order.
class RecordBuilder {
public:
    explicit RecordBuilder(const RecordLayout &layout);
    void reset();
    void setNull(int i);
    // Inline: a load calls these for every cell.
    void setInt64(int i, qint64 v) {
        std::memcpy(&m_fixed[size_t(m_layout.slot(i).offset)], &v, 8);
        markSet(i);
    }
    void setDouble(int i, double v) {
        std::memcpy(&m_fixed[size_t(m_layout.slot(i).offset)], &v, 8);
        markSet(i);
    }
    void setBool(int i, bool v) {
        m_fixed[size_t(m_layout.slot(i).offset)] = v ? 1 : 0;
        markSet(i);
    }
    void setString(int i, const char *utf8, std::size_t n);
    // Writing a string straight from a parser: scratch() receives the bytes
    // between beginString and endString.
    std::string &scratch() { return m_scratch; }
    void beginString(int i) { m_strStart[size_t(m_layout.slot(i).offset)] = std::uint32_t(m_scratch.size()); }
    void endString(int i) {
        const auto n = size_t(m_layout.slot(i).offset);
        m_strLen[n] = std::uint32_t(m_scratch.size()) - m_strStart[n];
        markSet(i);
    }
    void setValue(int i, const QVariant &v); // v already of the slot's kind, or null
    Rec finish(Arena &arena);

private:
    void markSet(int i) { m_fixed[size_t(4 + (i >> 3))] &= char(~(1u << (i & 7))); }
    const RecordLayout &m_layout;
    std::vector<char> m_empty; // the fixed part of a record of nulls
    std::vector<char> m_fixed;
    std::vector<std::uint32_t> m_strStart, m_strLen;
    std::string m_scratch;
};

// One row as the change log sees it.
struct RowEntry {
    Rec cur = nullptr;  // current content; nullptr while a new row is not posted
    Rec base = nullptr; // content when loaded or last merged; nullptr for an inserted row
    UpdateStatus status = UpdateStatus::Unmodified;
    std::uint32_t seq = 0; // order of the row's first change, for the delta
};

// The rows of a dataset: entries in display order (deleted ones included)
// and the view that the cursor walks.
class RecordStore {
public:
    explicit RecordStore(RecordLayout layout) : m_layout(std::move(layout)) {}

    const RecordLayout &layout() const { return m_layout; }
    Arena &arena() { return m_arena; }

    std::vector<RowEntry> entries;    // by id
    std::vector<std::uint32_t> order; // ids of live rows (deleted included) in display order
    std::vector<std::uint32_t> view;  // ids the cursor walks
    std::uint32_t nextSeq = 1;

    // Adds a loaded, unchanged row.
    void appendLoaded(Rec r) {
        const auto id = std::uint32_t(entries.size());
        entries.push_back(RowEntry{r, r, UpdateStatus::Unmodified, 0});
        order.push_back(id);
        view.push_back(id);
    }
    void rebuildView(StatusFilter filter);
    // Position of the id in order; -1 when absent.
    int orderPos(std::uint32_t id) const;
    // Takes an inserted row out of the order for good (cancelled, reverted or
    // deleted again); its entry stays until the next compact. The caller
    // removes it from the view.
    void dropInserted(std::uint32_t id);
    // Drops the entries no longer in order and renumbers ids; returns the
    // new id of keepId (or UINT32_MAX).
    std::uint32_t compact(std::uint32_t keepId);
    std::size_t bytesUsed() const;

private:
    RecordLayout m_layout;
    Arena m_arena;
};

} // namespace est
