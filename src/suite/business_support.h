#pragma once
// Shared pieces of the business library's implementation.
#include "data/packet.h"

#include <QSqlDatabase>
#include <QString>

namespace est {

class TNetConnection;

namespace business {

// The branch's stock parameters of entries (operation type "10") as the
// server answers them; one row, or none for a branch without parameters.
Packet entryStockParams(TNetConnection &netEstoque, const QString &branch);
// A parameter of that row as text ("" when absent).
QString paramText(const Packet &params, const QString &field);
// The host's database connection; throws Error when it is not open.
QSqlDatabase database();

} // namespace business
} // namespace est
