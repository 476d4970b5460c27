// The inventory check and the branch's lot control.
#include "suite/business_library.h"

#include "data/errors.h"
#include "db/dialect_query.h"
#include "suite/business_support.h"
#include "suite/dialogs.h"

namespace est {

void ValidaInventario(TNetConnection &netEstoque, const QString &branch, const QDateTime &date) {
    (void)netEstoque; // the inventories are read on the database, as the set-up is
    DialectQuery q(business::database());
    q.setSql(QStringLiteral("SELECT NRINVENTARIO, DTINVENTARIO FROM INVENTARIO\n"
                            "WHERE CDFILIAL = :P_CDFILIAL AND IDSITUINVENT = 'P'\n"
                            "ORDER BY DTINVENTARIO"));
    q.setParam(QStringLiteral("P_CDFILIAL"), branch);
    q.open();
    // An invalid or zero date leaves day null, and the loop then refuses on the first pending row.
    const QDate day = date.isValid() && !isZeroDate(date) ? date.date() : QDate();
    // Rows come ordered by date and the first match ends the loop, so one inventory is named. With
    // day 10 March, one of 12 March passes and one of 10 March refuses; a row without a readable
    // date refuses too.
    for (q.first(); !q.eof(); q.next()) {
        const QDateTime when = q.fieldByName(QStringLiteral("DTINVENTARIO")).toDateTime();
        if (!day.isValid() || !when.isValid() || when.date() <= day) {
            MensErro(QStringLiteral("Operação não permitida: há inventário pendente (nº %1, de %2) para a filial %3.")
                         .arg(q.asString(QStringLiteral("NRINVENTARIO")), when.toString(QStringLiteral("dd/MM/yyyy")),
                              branch),
                     true);
            throw Abort();
        }
    }
}

bool Utiliza_ControleLote(TNetConnection &netEstoque, const QString &branch) {
    // Just the exact text "S" means lot control; an empty or different value answers false.
    return business::paramText(business::entryStockParams(netEstoque, branch), QStringLiteral("IDUTILLOTE")) ==
           QLatin1String("S");
}

} // namespace est
