#pragma once
// The business library's calls to the general stock object of the
// application server ("Est00000.rdmEstoque"), each answering the method's
// packet as CheckResultServ gives it. Throw the connection's errors.
#include "data/packet.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace est {

class TNetConnection;

namespace business {

// GetInventPendente: CDFILIAL, NRINVENTARIO, DTINVENTARIO of the branch's
// pending inventories dated on or before the day of `date` (all for the zero
// date), oldest first.
Packet pendingInventories(TNetConnection &net, const QString &branch, const QDateTime &date);

// GetSetupEstoque: one row CDFILIAL, IDCTRLESTQ, IDUTILALMOX, IDUTILLCESTQ,
// IDUTILLOTE ("S"/"N": keeps stock, uses warehouses, locations, lots).
Packet stockSetup(TNetConnection &net, const QString &branch);

// GetAlmoxProduto: CDALMOXARIFE, DSALMOXARIFE, QTESTOQUE of the branch's
// warehouses open to the operator; for an exit only those holding the product.
Packet productWarehouses(TNetConnection &net, const QString &branch, const QString &operador,
                         const QString &product, bool exit);

// GetLocalProduto: CDLOCALESTOQ, DSLOCALESTOQ, QTESTOQUE of the warehouse's
// locations open to the operator; for an exit only those holding the product.
Packet productLocations(TNetConnection &net, const QString &branch, const QString &operador,
                        const QString &warehouse, const QString &product, bool exit);

// GetLoteProduto: NRLOTEESTQ, NRSUBLOTE, QTESTOQUE, DTULTMOVI of the
// product's lots at the place; for an exit only those holding stock; with
// two dates only those last moved between them (days included).
Packet productLots(TNetConnection &net, const QString &branch, const QString &product,
                   const QString &warehouse, const QString &location, bool exit, const QDateTime &from,
                   const QDateTime &to);

// A text column of a packet's first row ("" when absent or empty).
QString firstRowText(const Packet &packet, const QString &field);

// The host's database connection; throws Error when it is not open.
QSqlDatabase hostDatabase();

} // namespace business
} // namespace est
