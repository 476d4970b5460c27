/*
 * Turns each stock question into one call by method name on the connection the caller passes, and
 * hands back the packet that CheckResultServ makes of the answer. The public functions just list
 * their arguments, which carry no names, so their order is part of the contract with the server.
 * Reading a packet's first row and fetching the host's database connection are separate helpers
 * that send nothing.
 */
#include "suite/business_lib_calls.h"

#include "data/errors.h"
#include "net/check_result.h"
#include "net/net_connection.h"
#include "suite/host_state.h"

namespace est::business {

namespace {

Packet ask(TNetConnection &net, const char *method, QList<RemoteArg> args) {
    return CheckResultServ(net.call(QString::fromLatin1(method), args), true, 0);
}

RemoteArg text(const QString &s) {
    return RemoteArg::string(s);
}
RemoteArg flag(bool on) {
    // A yes/no argument travels as the string "S" or "N", not as a boolean.
    return RemoteArg::string(on ? QStringLiteral("S") : QStringLiteral("N"));
}

} // namespace

Packet pendingInventories(TNetConnection &net, const QString &branch, const QDateTime &date) {
    return ask(net, "GetInventPendente", {text(branch), RemoteArg::date(date)});
}

Packet stockSetup(TNetConnection &net, const QString &branch) {
    return ask(net, "GetSetupEstoque", {text(branch)});
}

Packet productWarehouses(TNetConnection &net, const QString &branch, const QString &operador,
                         const QString &product, bool exit) {
    return ask(net, "GetAlmoxProduto", {text(branch), text(operador), text(product), flag(exit)});
}

Packet productLocations(TNetConnection &net, const QString &branch, const QString &operador,
                        const QString &warehouse, const QString &product, bool exit) {
    return ask(net, "GetLocalProduto",
               {text(branch), text(operador), text(warehouse), text(product), flag(exit)});
}

Packet productLots(TNetConnection &net, const QString &branch, const QString &product,
                   const QString &warehouse, const QString &location, bool exit, const QDateTime &from,
                   const QDateTime &to) {
    // Both dates are sent even when invalid; DescEstoqProdCli passes two null ones when it does
    // not filter by date.
    return ask(net, "GetLoteProduto",
               {text(branch), text(product), text(warehouse), text(location), flag(exit),
                RemoteArg::date(from), RemoteArg::date(to)});
}

QString firstRowText(const Packet &packet, const QString &field) {
    const int i = packet.indexOf(field);
    // A missing column and an empty packet look the same to the caller, so a test against "S"
    // reads both as no.
    if (i < 0 || packet.rows.isEmpty())
        return QString();
    return packet.rows.first().value(i).toString();
}

QSqlDatabase hostDatabase() {
    QSqlDatabase db = HostDatabase();
    if (!db.isOpen())
        throw Error(QStringLiteral("Sem conexão com o banco de dados."));
    return db;
}

} // namespace est::business
