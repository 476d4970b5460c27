// The branch's stock parameters for a kind of operation (GetParamEstoque).
#include "appserver/packet_writer.h"
#include "appserver/server_objects.h"
#include "appserver/sql_util.h"

namespace est::appserver {

namespace {

using K = FieldKind;

// Each name is passed twice, as the answer's field and as the SQL expression, so this one list
// gives both the SELECT text and the packet's layout. A column added here has to exist in
// PARAMESTOQUE under that very name.
QList<Column> paramColumns() {
    QList<Column> c;
    const auto s = [&](const char *name, int size) { c << col(name, K::String, size, name); };
    const auto f = [&](const char *name) { c << col(name, K::Float, 0, name); };
    s("CDFILIAL", 4);
    s("IDENTRSAIDOP", 1);
    s("CDTIPOOPER", 2);
    s("IDCTRLESTQ", 1);
    c << col("DTPROCESSA", K::DateTime, 0, "DTPROCESSA");
    s("IDLANCDTMEN", 1);
    f("NRDIASENTR");
    s("IDLANCDTMAI", 1);
    f("NRDIASENTRPD");
    s("IDLANCDTMENFIL", 1);
    f("NRDIASENTRFIL");
    s("IDLANCDTMAIFIL", 1);
    f("NRDIASENTRPDFIL");
    s("IDTRATAVENC", 1);
    s("IDCONSFORNFJ", 1);
    s("IDBLOQFORIRR", 1);
    s("IDORIGDESTOP", 1);
    f("NRTAMNUMNFUT");
    s("IDESTONLINE", 1);
    s("IDPERMESTNEG", 1);
    s("IDUTCODBARRA", 1);
    s("IDUTCODBARFI", 1);
    s("IDUTILALMOX", 1);
    s("IDUTILLCESTQ", 1);
    s("IDUTILLOTE", 1);
    s("IDBLPRCOMEST", 1);
    f("VRPETOLEENTR");
    return c;
}

// Finds the row by exact match on the three codes, trimmed so that padding from the client does
// not spoil the match. When none matches, no default row is made up, unlike GetSetupEstoque, which
// answers a row of N values.
RemoteResult GetParamEstoque(CallContext &c) {
    const QList<Column> columns = paramColumns();
    Statement q =
        c.run(QStringLiteral("SELECT %1 FROM PARAMESTOQUE"
                             " WHERE CDFILIAL = ? AND IDENTRSAIDOP = ? AND CDTIPOOPER = ?")
                  .arg(selectList(columns)),
              {textValue(c.str(0).trimmed()), textValue(c.str(1).trimmed()), textValue(c.str(2).trimmed())});
    return writeRows(columns, q.query());
}

} // namespace

// The three types stand in the order in which GetParamEstoque reads arguments 0 to 2.
void registerStockParams(Dispatcher &d) {
    d.add(kEstoque, QStringLiteral("GetParamEstoque"), {ArgKind::String, ArgKind::String, ArgKind::String},
          GetParamEstoque);
}

} // namespace est::appserver
