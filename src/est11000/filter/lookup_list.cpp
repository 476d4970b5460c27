/*
 * Holds a dataset with a fixed field list and refills it from a query, matching columns by name,
 * so the query's column order and surplus columns do not matter.
 */
#include "filter/lookup_list.h"

#include "data/errors.h"
#include "db/dialect_query.h"

namespace est11000 {

LookupList::LookupList(const QString &name, const QList<est::FieldSpec> &fields) : cds(name) {
    cds.addFields(fields);
    cds.createDataSet();
}

void LookupList::load(const est::DialectQuery &query) {
    const est::Packet rows = query.toPacket();
    est::Packet p;
    QList<int> columns;
    for (const est::FieldSpec &f : cds.fieldSpecs()) {
        if (f.calculated)
            continue;
        // The column map is complete before a row is copied, so a missing column throws while the
        // old rows are still in place.
        const int c = rows.indexOf(f.name);
        if (c < 0)
            throw est::Error(QStringLiteral("A consulta não tem a coluna %1.").arg(f.name));
        p.fields << est::PacketField{f.name, f.kind, f.size};
        columns << c;
    }
    p.rows.reserve(rows.rows.size());
    for (const est::Row &r : rows.rows) {
        est::Row out;
        out.reserve(columns.size());
        for (int c : columns)
            out << r.value(c);
        p.rows << out;
    }
    cds.setData(p);
}

} // namespace est11000
