// Whether a warehouse or a location is closed to an operator (GetAlmoxOper,
// GetLocalOper): true when a right row says "N"; no row means open.
#include "appserver/server_objects.h"
#include "appserver/sql_util.h"

namespace est::appserver {

namespace {

// COUNT(*) gives one row even when nothing matches, so the answer lies in the number: 0 means
// open, 1 or more means closed.
bool closed(Statement &q) {
    return q.next() && q.value(0).toLongLong() > 0;
}

// Counts only rows with IDACESSO 'N', so a row with another value leaves the warehouse open, just
// like no row. The codes are trimmed before they are bound.
RemoteResult GetAlmoxOper(CallContext &c) {
    Statement q = c.run(
        QStringLiteral("SELECT COUNT(*) FROM OPERALMOX"
                       " WHERE CDFILIAL = ? AND CDOPERADOR = ? AND CDALMOXARIFE = ? AND IDACESSO = 'N'"),
        {textValue(c.str(0).trimmed()), textValue(c.str(1).trimmed()), textValue(c.str(2).trimmed())});
    return RemoteResult::fromBool(closed(q));
}

// Asks OPERLOCAL alone: a warehouse closed in OPERALMOX does not make its locations closed here.
RemoteResult GetLocalOper(CallContext &c) {
    Statement q = c.run(QStringLiteral("SELECT COUNT(*) FROM OPERLOCAL"
                                       " WHERE CDFILIAL = ? AND CDOPERADOR = ? AND CDALMOXARIFE = ?"
                                       " AND CDLOCALESTOQ = ? AND IDACESSO = 'N'"),
                        {textValue(c.str(0).trimmed()), textValue(c.str(1).trimmed()),
                         textValue(c.str(2).trimmed()), textValue(c.str(3).trimmed())});
    return RemoteResult::fromBool(closed(q));
}

} // namespace

// The kinds listed must cover the positions each method reads with c.str: 0 to 2 for the first, 0
// to 3 for the second.
void registerOperatorAccess(Dispatcher &d) {
    d.add(kEstoque, QStringLiteral("GetAlmoxOper"), {ArgKind::String, ArgKind::String, ArgKind::String},
          GetAlmoxOper);
    d.add(kEstoque, QStringLiteral("GetLocalOper"),
          {ArgKind::String, ArgKind::String, ArgKind::String, ArgKind::String}, GetLocalOper);
}

} // namespace est::appserver
