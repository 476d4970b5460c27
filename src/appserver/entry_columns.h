#pragma once
// The columns of the item packet (GetItensEst, and the items a confirmation
// answers): ITLANCESTQ as I, joined with PRODUTO as P.
#include "appserver/packet_writer.h"

namespace est::appserver {

QList<Column> entryItemColumns();

} // namespace est::appserver
