#pragma once
// The module variables of the entry filter's unit. Other units reach the
// filter through them: the maintenance screen's refresh raises boGetData
// around its own request and rebuilds the request from frmFiltroLancEnt's
// controls; its closing frees the filter (FreeFiltroLancEnt).
//
// They live in their own namespace because the maintenance screen's unit
// has a dbpProduto of its own (shell/module_state.h).
namespace est {
class TDBPicture;
}

namespace est11000 {

class TfrmFiltroLancEnt;

namespace filter {

extern TfrmFiltroLancEnt *frmFiltroLancEnt; // the one filter screen; null until first opened
extern bool boConfirma;                     // the confirm button was pressed since the screen was created
extern bool boGetData;                      // an entry-list request is running: activation restores nothing
extern est::TDBPicture *dbpProduto;         // the product code picture, built when the screen is created

} // namespace filter

// Deletes the filter screen, if any, and sets frmFiltroLancEnt back to null
// (the maintenance screen's closing). Its product picture goes with it.
void FreeFiltroLancEnt();

} // namespace est11000
