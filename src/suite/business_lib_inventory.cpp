// The inventory check and the branch's lot control.
#include "suite/business_lib_calls.h"
#include "suite/business_library.h"

#include "suite/dialogs.h"

namespace est {

void ValidaInventario(TNetConnection &netEstoque, const QString &branch, const QDateTime &date) {
    const Packet pending = business::pendingInventories(netEstoque, branch, date);
    // The server has already applied the date and the order, so one row is enough to refuse and
    // the first row is the one to name.
    if (pending.rows.isEmpty())
        return;
    const QDateTime when =
        pending.rows.first().value(pending.indexOf(QStringLiteral("DTINVENTARIO"))).toDateTime();
    MensErroAbort(
        QStringLiteral("Operação bloqueada! Há inventário pendente para a filial %1 (inventário %2, de %3).")
            .arg(branch.trimmed(), business::firstRowText(pending, QStringLiteral("NRINVENTARIO")),
                 when.toString(QStringLiteral("dd/MM/yyyy"))));
}

bool Utiliza_ControleLote(TNetConnection &netEstoque, const QString &branch) {
    // The set-up is asked from the server at each call. An answer with no row or no such column
    // gives empty text, hence false.
    return business::firstRowText(business::stockSetup(netEstoque, branch), QStringLiteral("IDUTILLOTE")) ==
           QLatin1String("S");
}

} // namespace est
