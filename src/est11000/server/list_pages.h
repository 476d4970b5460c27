#pragma once
// The entry list loaded page after page into one dataset, so a filter that
// matches a million entries loads while the server holds one page at a time.
//
//   LoadRomaEntrada(netEntrEstoque, request, cdsRomaEntrada,
//                   [](qint64 loaded, qint64 total) { show progress });
//
// The first page replaces what the dataset held; each next one starts after
// the last row loaded (its DTLANCESTQ and NRLANCESTQ, the list's order) and
// is appended. progress runs after every page that more pages follow, never
// for a list of one page. Throws what the calls throw; a failure after the
// first page leaves the dataset empty, not holding part of the list.
#include "server/remote_methods.h"

#include <functional>

namespace est {
class ClientDataSet;
}

namespace est11000 {

inline constexpr int kRomaEntradaPageRows = 10000;

void LoadRomaEntrada(est::TNetConnection &net, const rdmEntrEstoque::RomaEntradaRequest &request,
                     est::ClientDataSet &ds, const std::function<void(qint64 loaded, qint64 total)> &progress = {},
                     int pageRows = kRomaEntradaPageRows);

} // namespace est11000
