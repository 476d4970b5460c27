/*
 * Describes the three tables of an entry and turns a client's change packet into checked rows laid
 * out like them. Each spec fixes the column order, and a stored row is a plain list in that order,
 * so positions from the spec's index are valid for every row of its table. Values are normalized
 * to one representation per kind as they come in, which lets them be compared whether they came
 * from a packet or a database, and become typed values again when bound. Decoding first maps and
 * checks the packet's fields, then converts the changes one by one, throwing at the first problem.
 */
#include "appserver/writes/entry_tables.h"

#include "data/errors.h"

#include <QDateTime>
#include <cmath>

namespace est::appserver {

namespace {

using K = FieldKind;

// The name index is built from the final column list, so it holds true only while that list keeps
// its order; the specs are handed out as const for the rest of the run.
TableSpec makeSpec(QString table, QString label, QList<PacketField> columns, QStringList keys,
                   QStringList ignored) {
    TableSpec s{std::move(table), std::move(label),   std::move(columns),
                std::move(keys),  std::move(ignored), {}};
    for (int i = 0; i < s.columns.size(); ++i)
        s.index.insert(s.columns[i].name, i);
    return s;
}

// The size is given for text columns only; the float and date helpers below set it to 0.
PacketField s(const char *name, int size) {
    return PacketField{QString::fromLatin1(name), K::String, size};
}
PacketField f(const char *name) {
    return PacketField{QString::fromLatin1(name), K::Float, 0};
}
PacketField d(const char *name) {
    return PacketField{QString::fromLatin1(name), K::DateTime, 0};
}

// An integer is accepted for a float column because normalizedValue then turns it into a double.
// The reverse is refused, since it could lose the fraction.
bool kindFits(FieldKind sent, FieldKind stored) {
    if (sent == stored)
        return true;
    return stored == K::Float && sent == K::Integer;
}

QString opName(DeltaChange::Op op) {
    switch (op) {
    case DeltaChange::Op::Insert:
        return QStringLiteral("inclusão");
    case DeltaChange::Op::Update:
        return QStringLiteral("alteração");
    case DeltaChange::Op::Delete:
        return QStringLiteral("exclusão");
    }
    return {};
}

} // namespace

// Built on the first call and kept, so the reference stays valid. Moving a column here moves its
// position in every header row, so code must find positions by name. The last list holds packet
// fields that have no column in the table and are dropped without an error.
const TableSpec &headerTable() {
    static const TableSpec spec =
        makeSpec(QStringLiteral("LANCESTQ"), QStringLiteral("cabeçalho"),
                 {s("CDFILIAL", 4),     s("NRLANCESTQ", 10),   d("DTLANCESTQ"),      s("DSLANCESTQ", 60),
                  d("DTEMISSAO"),       s("NRNOTAFISC", 20),   s("CDSERIEENTR", 5),  s("IDTPLANCTO", 1),
                  s("NRLANCTONF", 10),  s("CDEMPRESA", 2),     s("IDALTCUSMED", 1),  s("CDINSCESTA", 16),
                  s("CDINSCMUNI", 16),  s("IDTPIJURNF", 1),    s("NRINSJURNF", 20),  s("IDDOCFISCAL", 1),
                  s("IDDOCFINANC", 1),  s("IDBLOQUEADO", 1),   d("DTENTRSAID"),      s("IDENTRSAIDOP", 1),
                  s("CDTIPOOPER", 2),   s("CDFORNECED", 21),   s("CDFILIRECE", 4),   s("CDFILIMOVI", 4),
                  s("CDCLIENTE", 21),   s("CDFILIEMIT", 4),    s("IDORIGDESTNF", 1), s("CDSERIE", 5),
                  s("NRAPURACFAT", 10), s("CDOPERADOR", 12),   s("NRPROCPROD", 10),  s("NRSEQUITEM", 4),
                  f("VRPRODUTOS"),      f("VRNOTAFISC"),       s("IDSTATUS", 1),     s("CDALMOXARIFE", 6),
                  s("CDLOCALESTOQ", 6), s("NRLANESTENTR", 10), s("NRORDPROD", 10),  s("NRCHAVENFE", 44)},
                 {QStringLiteral("CDFILIAL"), QStringLiteral("NRLANCESTQ")},
                 {QStringLiteral("NMRAZSOCFORN"), QStringLiteral("NMRAZSOCCLIE"),
                  QStringLiteral("NMFILIEMIT"), QStringLiteral("DTDESC")});
    return spec;
}

const TableSpec &itemTable() {
    static const TableSpec spec =
        makeSpec(QStringLiteral("ITLANCESTQ"), QStringLiteral("itens"),
                 {s("CDFILIAL", 4),     s("NRLANCESTQ", 10),  s("NRSEQUITEM", 4),  s("CDARVPROD", 20),
                  s("CDPRODUTO", 10),   s("IDTIPOMOVI", 1),   d("DTLANCMOVI"),     s("IDORDEMCLC", 1),
                  s("CDPRODMOVI", 10),  f("QTTOTLANCTO"),     f("VRUNILANCTO"),    f("VRTOTLANCTO"),
                  f("QTLANCTOEST"),     f("VRLANCTOBRUT"),    f("VRLANCTOEST"),    f("VRFATOCONV"),
                  s("CDALMOXARIFE", 6), s("CDLOCALESTOQ", 6), s("NRLOTEESTQ", 20), s("NRSUBLOTE", 4),
                  s("CDFILIMOVI", 4)},
                 {QStringLiteral("CDFILIAL"), QStringLiteral("NRLANCESTQ"), QStringLiteral("NRSEQUITEM")},
                 {QStringLiteral("NMPRODUTO"), QStringLiteral("SGUNIDADE"), QStringLiteral("ESTOQUEOK"),
                  QStringLiteral("IDSTATUS")});
    return spec;
}

// Keyed by the document number NRLANCTONF where the other two tables use NRLANCESTQ. The ignored
// list is empty, so a packet field that is not a column is refused.
const TableSpec &installmentTable() {
    static const TableSpec spec = makeSpec(
        QStringLiteral("CONTAPAGAR"), QStringLiteral("vencimentos"),
        {s("CDFILIAL", 4), s("NRLANCTONF", 10), s("NRSEQVENPAG", 2), s("NRPARCELAPAG", 2), f("QTDIASVENPAG"),
         d("DTORIGVENPAG"), f("VRORIGPAG"), d("DTATUAVENPAG"), s("IDSTATPAG", 1), s("NRLANBOLPAG", 10),
         s("CDEMPRESA", 2), d("DTMOVFLUXO"), s("IDMOVFLUXO", 1), s("CDCLASSFINA", 6), f("VRATUAPAG")},
        {QStringLiteral("CDFILIAL"), QStringLiteral("NRLANCTONF"), QStringLiteral("NRSEQVENPAG")}, {});
    return spec;
}

// Null and invalid values both become an invalid QVariant, so later code has a single form of "no
// value" to deal with.
QVariant normalizedValue(const QVariant &v, FieldKind kind) {
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (kind) {
    case K::String:
        return v.toString();
    case K::Integer:
        return v.toLongLong();
    case K::Float:
        return v.toDouble();
    case K::Boolean:
        return v.toBool();
    case K::DateTime: {
        // Dates can arrive as ISO text, for instance from an engine without a date type. Text that
        // does not parse becomes no value rather than an error.
        if (v.typeId() == QMetaType::QString) {
            const QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
        QDateTime dt = v.toDateTime();
        // Dates in UTC or another zone are converted to local time, the same instant shown on the
        // local clock, so their day and hour read alike whatever the source.
        if (dt.isValid() && dt.timeSpec() != Qt::LocalTime)
            dt = dt.toLocalTime();
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    }
    return v;
}

// Tells whether two values count as the same for a column of this kind, so that differences of
// representation alone are not taken for changes.
bool sameValue(const QVariant &a, const QVariant &b, FieldKind kind) {
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    if (kind == K::String) {
        // For text, null and empty are equal, but spaces and leading zeros count: "1" differs from
        // "0001".
        const QString x = an ? QString() : a.toString(), y = bn ? QString() : b.toString();
        return x == y || (x.isEmpty() && y.isEmpty());
    }
    // For the other kinds null equals only null; a null amount is not the same as 0.
    if (an || bn)
        return an == bn;
    switch (kind) {
    case K::Float: {
        const double x = a.toDouble(), y = b.toDouble();
        // The tolerance is absolute up to 1 and relative above it. Thus 0.1 + 0.2 equals 0.3
        // despite the rounding error, and at 1,000,000 a difference of up to 0.001 still counts as
        // equal.
        return std::abs(x - y) <= 1e-9 * std::max({1.0, std::abs(x), std::abs(y)});
    }
    case K::DateTime:
        return a.toDateTime() == b.toDateTime();
    default:
        return a == b;
    }
}

// A missing value is bound as a null of the column's own type, not as an untyped one, so the
// driver can still declare the parameter's type to the database.
QVariant bindValue(const QVariant &v, FieldKind kind) {
    const bool null = v.isNull() || !v.isValid();
    switch (kind) {
    case K::String:
        return null ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.toString());
    case K::Float:
        return null ? QVariant(QMetaType::fromType<double>()) : QVariant(v.toDouble());
    case K::Integer:
        return null ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(v.toLongLong());
    case K::DateTime:
        return null ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(v.toDateTime());
    case K::Boolean:
        return null ? QVariant(QMetaType::fromType<bool>()) : QVariant(v.toBool());
    }
    return v;
}

// Joins the key values in spec order, for example "0001/0000000012/0003" for an item. A column
// missing from a short row leaves an empty part, so the number of slashes stays the same.
QString keyText(const TableSpec &spec, const StoredRow &row) {
    QStringList parts;
    for (const QString &k : spec.keys) {
        const int c = spec.column(k);
        parts << (c >= 0 && c < row.size() ? row[c].toString() : QString());
    }
    return parts.join(QLatin1Char('/'));
}

// Either the whole packet is accepted or an error is thrown; a partly decoded set is never
// returned. The messages name the table by its label and give the field or change concerned.
ChangeSet decodeChanges(const TableSpec &spec, const Delta &delta) {
    const auto refuse = [&](const QString &why) -> Error {
        return Error(QStringLiteral("Pacote de alterações inválido (%1): %2").arg(spec.label, why));
    };
    ChangeSet set;
    // Records which columns the packet carried. In a decoded row a column that was not sent looks
    // just like one sent as null, and only this list tells them apart.
    set.present = QList<bool>(spec.columns.size(), false);
    // Column of the table for each field of the packet; -1: dropped.
    QList<int> target(delta.fields.size(), -1);
    for (int i = 0; i < delta.fields.size(); ++i) {
        const PacketField &pf = delta.fields[i];
        // Names are matched in upper case, so "cdfilial" and "CDFILIAL" are the same column and
        // sending both is refused as a repetition.
        const QString name = pf.name.toUpper();
        const int c = spec.column(name);
        if (c < 0) {
            if (spec.ignored.contains(name))
                continue;
            throw refuse(QStringLiteral("campo desconhecido \"%1\".").arg(pf.name));
        }
        // Two fields with one target would let the later value silently replace the earlier one in
        // every row.
        if (set.present[c])
            throw refuse(QStringLiteral("campo \"%1\" repetido.").arg(pf.name));
        if (!kindFits(pf.kind, spec.columns[c].kind))
            throw refuse(QStringLiteral("o campo \"%1\" deve ser do tipo %2; veio %3.")
                             .arg(pf.name, fieldKindName(spec.columns[c].kind), fieldKindName(pf.kind)));
        set.present[c] = true;
        target[i] = c;
    }
    // Checked even when the packet holds no changes. It also guarantees that the key lookups in
    // the rows below find a column that was really sent.
    for (const QString &k : spec.keys)
        if (!set.present[spec.column(k)])
            throw refuse(QStringLiteral("falta o campo de chave \"%1\".").arg(k));

    // Converts one list of packet values into a full table row. The count must match the field
    // list exactly, because values are tied to fields by position alone.
    const auto rowOf = [&](const Row &values, DeltaChange::Op op, int n, const char *which) {
        if (values.size() != delta.fields.size())
            throw refuse(QStringLiteral("a %1 %2 traz %3 valores %4 para %5 campos.")
                             .arg(opName(op))
                             .arg(n)
                             .arg(values.size())
                             .arg(QLatin1String(which))
                             .arg(delta.fields.size()));
        StoredRow row(spec.columns.size());
        for (int i = 0; i < values.size(); ++i)
            if (target[i] >= 0)
                row[target[i]] = normalizedValue(values[i], spec.columns[target[i]].kind);
        // A key of spaces only is refused like a missing one, since it could not identify a row.
        // The value itself is kept as sent, without trimming.
        for (const QString &k : spec.keys) {
            const QVariant &v = row[spec.column(k)];
            if (v.isNull() || v.toString().trimmed().isEmpty())
                throw refuse(QStringLiteral("a %1 %2 não traz o campo de chave \"%3\".")
                                 .arg(opName(op))
                                 .arg(n)
                                 .arg(k));
        }
        return row;
    };

    set.changes.reserve(delta.changes.size());
    // Changes are numbered from 1, for the error messages only.
    int n = 0;
    for (const DeltaChange &dc : delta.changes) {
        ++n;
        Change c;
        // An insert fills only newRow and a delete only oldRow; the other one stays an empty list
        // and must not be indexed.
        switch (dc.op) {
        case DeltaChange::Op::Insert:
            c.op = Change::Op::Insert;
            c.newRow = rowOf(dc.newValues, dc.op, n, "novos");
            break;
        case DeltaChange::Op::Update:
            c.op = Change::Op::Update;
            c.oldRow = rowOf(dc.oldValues, dc.op, n, "antigos");
            c.newRow = rowOf(dc.newValues, dc.op, n, "novos");
            // The key has to be the same on both sides because updateRow finds the row by the key
            // of the row it is given. With a new key it would miss the stored row or hit another
            // one.
            for (const QString &k : spec.keys) {
                const int col = spec.column(k);
                if (!sameValue(c.oldRow[col], c.newRow[col], spec.columns[col].kind))
                    throw refuse(
                        QStringLiteral("a alteração %1 muda o campo de chave \"%2\".").arg(n).arg(k));
            }
            break;
        case DeltaChange::Op::Delete:
            c.op = Change::Op::Delete;
            c.oldRow = rowOf(dc.oldValues, dc.op, n, "antigos");
            break;
        }
        set.changes.append(std::move(c));
    }
    return set;
}

} // namespace est::appserver
