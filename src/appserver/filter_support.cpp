// What the entry filter asks for: the latest entry date of a branch
// (GetMaxData) and the branch's documents to pick from (GetNumeroDocumento).
#include "appserver/packet_writer.h"
#include "appserver/server_objects.h"
#include "appserver/sql_util.h"

namespace est::appserver {

namespace {

using K = FieldKind;

// MAX without GROUP BY gives exactly one row, even for a branch without entries, where the date is
// null; callers must test the value, not the row count. The field is called DTENTRSAID, but its
// value comes from DTLANCESTQ.
RemoteResult GetMaxData(CallContext &c) {
    const QList<Column> columns{col("DTENTRSAID", K::DateTime, 0, "MAX(DTLANCESTQ)")};
    Statement q = c.run(QStringLiteral("SELECT %1 FROM LANCESTQ WHERE CDFILIAL = ?").arg(selectList(columns)),
                        {textValue(c.str(0).trimmed())});
    return writeRows(columns, q.query());
}

// Every row starts with IDMARCADO as N, a constant rather than a stored column. Entries with no
// NRLANCTONF are left out, and nothing removes duplicates: two entries with the same document
// number give two rows.
RemoteResult GetNumeroDocumento(CallContext &c) {
    const QList<Column> columns{
        col("IDMARCADO", K::String, 1, "'N'"),
        col("NRNOTAFISC", K::String, 20, "NRNOTAFISC"),
        col("NRLANCTONF", K::String, 10, "NRLANCTONF"),
    };
    Statement q = c.run(QStringLiteral("SELECT %1 FROM LANCESTQ WHERE CDFILIAL = ? AND NRLANCTONF IS NOT NULL"
                                       " ORDER BY NRNOTAFISC, NRLANCTONF")
                            .arg(selectList(columns)),
                        {textValue(c.str(0).trimmed())});
    return writeRows(columns, q.query());
}

} // namespace

void registerFilterSupport(Dispatcher &d) {
    d.add(kEntrEstoque, QStringLiteral("GetMaxData"), {ArgKind::String}, GetMaxData);
    d.add(kEntrEstoque, QStringLiteral("GetNumeroDocumento"), {ArgKind::String}, GetNumeroDocumento);
}

} // namespace est::appserver
