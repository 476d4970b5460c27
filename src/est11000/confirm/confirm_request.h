#pragma once
// The twelve arguments of Confirmar from the screen's datasets: the three
// change logs, the key row of the header and the values the request
// carries by value.
#include "records/confirm_rules.h"
#include "server/remote_methods.h"

namespace est11000 {

class TfrmEntrEstoque;

// Rebuilds cdsLanctoEstAux with the header's key row on the way.
rdmEntrEstoque::ConfirmarRequest confirmRequest(TfrmEntrEstoque &f, double itemTotal,
                                                const StockDates &dates);

} // namespace est11000
