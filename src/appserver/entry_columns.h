#pragma once
// The columns of the item packet (GetItensEst, and the items a confirmation
// answers): ITLANCESTQ as I, joined with PRODUTO as P.
#include "appserver/packet_writer.h"

namespace est::appserver {

QList<Column> entryItemColumns();

// The three reads of one entry, each with two text parameters (branch and
// entry; branch and document for the installments), in the texts the
// methods run.
QString entryHeaderSql();
QString entryItemsSql();
QString entryInstallmentsSql();

} // namespace est::appserver
