/*
 * Gives the stock routines their outside data: a branch's parameters by remote call, one parameter
 * as text, and the open database connection.
 */
#include "suite/business_support.h"

#include "data/errors.h"
#include "net/check_result.h"
#include "net/net_connection.h"
#include "suite/host_state.h"

namespace est::business {

Packet entryStockParams(TNetConnection &netEstoque, const QString &branch) {
    QList<RemoteArg> args{RemoteArg::string(branch, true), RemoteArg::string(QStringLiteral("E"), true),
                          RemoteArg::string(QStringLiteral("10"), true)};
    return CheckResultServ(netEstoque.call(QStringLiteral("GetParamEstoque"), args), true, 0);
}

QString paramText(const Packet &params, const QString &field) {
    const int i = params.indexOf(field);
    // An unknown field and an answer without rows both give "", so callers cannot tell them apart
    // from an empty parameter.
    if (i < 0 || params.rows.isEmpty())
        return QString();
    return params.rows.first().value(i).toString();
}

QSqlDatabase database() {
    QSqlDatabase db = HostDatabase();
    if (!db.isOpen())
        throw Error(QStringLiteral("Sem conexão com o banco de dados."));
    return db;
}

} // namespace est::business
