// May an entry still change on a date? (Verif_Liberacao)
// A day closing of the moving branch on that day answers "LIB00200_2".
#include "appserver/error_rows.h"
#include "appserver/server_objects.h"
#include "appserver/sql_util.h"

namespace est::appserver {

namespace {

RemoteResult Verif_Liberacao(CallContext &c) {
    const QString branch = c.str(0).trimmed();
    const QDateTime date = c.date(1);
    PacketWriter w(errorRowColumns());
    if (hasDate(date)) {
        Statement q = c.run(QStringLiteral("SELECT COUNT(*) FROM FECHAMENTO"
                                           " WHERE CDFILIAL = ? AND DTFECHAMENTO >= ? AND DTFECHAMENTO < ?"),
                            {textValue(branch), dayStart(date), nextDayStart(date)});
        if (q.next() && q.value(0).toLongLong() > 0)
            w.addRow(
                {QStringLiteral("LIB00200_2"), branch, date.date().toString(QStringLiteral("dd/MM/yyyy"))});
    }
    return w.result();
}

} // namespace

void registerReleaseCheck(Dispatcher &d) {
    d.add(kEntrEstoque, QStringLiteral("Verif_Liberacao"), {ArgKind::String, ArgKind::Date}, Verif_Liberacao);
}

} // namespace est::appserver
