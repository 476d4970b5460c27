// Locating a record by key values.
#include "client_dataset.h"

#include "dataset_internal.h"

#include <functional>

namespace est {

namespace {

// Finds the first record whose key fields match the given values and moves the cursor to it.
// locate turns each value once into a KeyMatcher of its field's kind, then scans the rows from the
// top and stops at the first one that every matcher accepts. Stored fields are compared in the
// record itself by match, with strings tested as UTF-8 bytes where that gives the right answer;
// calculated fields go through valueAt and matchValue. When nothing matches, the cursor stays
// where it was.
inline char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// One key field's test against a stored record.
struct KeyMatcher {
    int slot = -1; // stored field, or -1 for a calculated one
    int fieldIndex = 0;
    FieldKind kind = FieldKind::String;
    bool null = false;
    bool caseInsensitive = false;
    bool partial = false;
    // Kept unfolded for slowString and matchValue, which leave the case rule to Qt.
    QString text;    // strings
    QByteArray utf8; // strings, folded to lower case when ASCII and case-insensitive
    bool asciiKey = true;
    qint64 i64 = 0; // integers, packed dates
    double dbl = 0;
    bool boolean = false;

    // Decodes the stored bytes and compares as Unicode text: slower, but right for letters outside
    // ASCII.
    bool slowString(QByteArrayView b) const {
        const QString s = QString::fromUtf8(b.data(), b.size());
        const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return partial ? s.startsWith(text, cs) : s.compare(text, cs) == 0;
    }

    bool matchString(QByteArrayView b) const {
        const qsizetype n = utf8.size();
        // With case respected, equal text means equal UTF-8 bytes, so non-ASCII keys need no
        // decoding here.
        if (!caseInsensitive) {
            if (partial)
                return b.size() >= n && std::memcmp(b.data(), utf8.constData(), size_t(n)) == 0;
            return b.size() == n && std::memcmp(b.data(), utf8.constData(), size_t(n)) == 0;
        }
        if (!asciiKey)
            return slowString(b);
        // An ASCII key: compare bytes folded; any non-ASCII byte on the way
        // needs real case folding.
        const char *p = b.data();
        const char *k = utf8.constData();
        const qsizetype m = std::min(n, b.size());
        for (qsizetype i = 0; i < m; ++i) {
            const char c = p[i];
            // A non-ASCII character can still fold to an ASCII letter: the Kelvin sign equals k
            // when case is ignored. A byte mismatch here therefore proves nothing.
            if (std::uint8_t(c) >= 0x80)
                return slowString(b);
            if (asciiLower(c) != k[i])
                return false;
        }
        if (b.size() < n)
            return false;
        // The first n bytes agree at this point. For the key "ana", the value "ANABELA" passes as
        // a partial match but not as a full one.
        if (partial || b.size() == n)
            return true;
        for (qsizetype i = n; i < b.size(); ++i)
            if (std::uint8_t(p[i]) >= 0x80)
                return slowString(b);
        return false;
    }

    bool match(const RecordLayout &layout, Rec r) const {
        // A missing record counts as null. A null key matches null fields and nothing else,
        // whatever the partial option says.
        const bool isNull = !r || RecordLayout::isNull(r, slot);
        if (null || isNull)
            return null && isNull;
        const int off = layout.slot(slot).offset;
        switch (kind) {
        case FieldKind::String:
            return matchString(layout.stringAt(r, slot));
        case FieldKind::Integer:
        // Dates are stored packed into one integer, so they share the integer test.
        case FieldKind::DateTime:
            return RecordLayout::int64At(r, off) == i64;
        case FieldKind::Float:
            return RecordLayout::doubleAt(r, off) == dbl;
        case FieldKind::Boolean:
            return (r[off] != 0) == boolean;
        }
        return false;
    }

    // The same rules as match, for a value that has no slot in the record. Both must agree, or a
    // key would behave differently on calculated fields.
    bool matchValue(const QVariant &v) const {
        if (null || v.isNull())
            return null && v.isNull();
        switch (kind) {
        case FieldKind::String: {
            const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            return partial ? v.toString().startsWith(text, cs) : v.toString().compare(text, cs) == 0;
        }
        case FieldKind::Integer:
            return v.toLongLong() == i64;
        case FieldKind::DateTime:
            return packDateTime(v.toDateTime()) == i64;
        case FieldKind::Float:
            return v.toDouble() == dbl;
        case FieldKind::Boolean:
            return v.toBool() == boolean;
        }
        return false;
    }
};

} // namespace

bool ClientDataSet::locate(const QString &keyFields, const QVariantList &values, LocateOptions opts) {
    checkActive();
    checkBrowseMode();
    // Names are separated by semicolons and paired with the values by position: "A;B" needs
    // exactly two values, otherwise the result is false.
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    if (names.isEmpty() || names.size() != values.size())
        return false;
    std::vector<KeyMatcher> keys;
    for (int i = 0; i < names.size(); ++i) {
        const Field &f = fieldByName(names[i].trimmed());
        KeyMatcher k;
        k.fieldIndex = f.index();
        k.slot = m_slotOf[size_t(f.index())];
        k.kind = f.kind();
        k.caseInsensitive = opts.caseInsensitive;
        k.partial = opts.partialKey;
        QVariant v;
        try {
            v = convertToKind(values[i], f.kind());
        } catch (const Error &) {
            return false; // a key that this field can never hold
        }
        k.null = v.isNull();
        switch (k.kind) {
        case FieldKind::String:
            k.text = v.toString();
            for (const QChar c : std::as_const(k.text))
                if (c.unicode() >= 0x80)
                    k.asciiKey = false;
            // matchString folds just the record's bytes, so the key must already be in lower case
            // for its fast path.
            k.utf8 = (k.caseInsensitive && k.asciiKey ? k.text.toLower() : k.text).toUtf8();
            break;
        case FieldKind::Integer:
            k.i64 = v.toLongLong();
            break;
        case FieldKind::DateTime:
            // A null date isn't packed; the null flag settles the match before i64 is read.
            k.i64 = k.null ? 0 : packDateTime(v.toDateTime());
            break;
        case FieldKind::Float:
            k.dbl = v.toDouble();
            break;
        case FieldKind::Boolean:
            k.boolean = v.toBool();
            break;
        }
        keys.push_back(std::move(k));
    }

    const RecordLayout &layout = m_store->layout();
    const int n = recordCount();
    for (int row = 0; row < n; ++row) {
        const Rec r = recordAt(row);
        bool all = true;
        for (const KeyMatcher &k : keys) {
            const bool ok = k.slot >= 0 ? k.match(layout, r) : k.matchValue(valueAt(row, k.fieldIndex));
            if (!ok) {
                all = false;
                break;
            }
        }
        if (all) {
            scrollTo(row);
            // Cleared after the move, so a found record counts as neither end, even when it is row
            // 0.
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

} // namespace est
