// Placeholder bodies of the browsing and control-state handlers of
// TfrmEntrEstoque. The bodies are filled in by the browsing code
// (entry/browse*.cpp, entry/control_states*.cpp, entry/header_*.cpp), which
// replaces this file; until then each handler does nothing.
#include "entry/frm_entr_estoque.h"

namespace est11000 {

void TfrmEntrEstoque::panFiltroEnter() {}
void TfrmEntrEstoque::panFiltroExit() {}
void TfrmEntrEstoque::medCdFilialChange() {}
void TfrmEntrEstoque::medCdFilialExit() {}
void TfrmEntrEstoque::sbtFiltroClick() {}
void TfrmEntrEstoque::dtsRomaEntradaStateChange() {}
void TfrmEntrEstoque::sbtProcurarClick() {}
void TfrmEntrEstoque::sbtVerificarClick() {}
void TfrmEntrEstoque::cdsRomaEntradaAfterScroll() {}
void TfrmEntrEstoque::cdsLanctoEstAfterScroll() {}
void TfrmEntrEstoque::pgcPadraoChanging(bool &allowChange) { (void)allowChange; }
void TfrmEntrEstoque::pgcPadraoChange() {}

void TfrmEntrEstoque::Habilita() {}
void TfrmEntrEstoque::Desabilita() {}
void TfrmEntrEstoque::Habil() {}
void TfrmEntrEstoque::HabilitaPan(bool enabled) { (void)enabled; }
void TfrmEntrEstoque::ControlTabStop(bool on) { (void)on; }
void TfrmEntrEstoque::DisableForInsert() {}
void TfrmEntrEstoque::Enable_Componentes() {}
void TfrmEntrEstoque::dtsPadraoStateChange() {}
void TfrmEntrEstoque::dbnPadraoClick() {}

void TfrmEntrEstoque::Vd_Filial(bool showMessages) { (void)showMessages; }
void TfrmEntrEstoque::BloqueiaNF(bool block) { (void)block; }
void TfrmEntrEstoque::VrDoc_Color() {}

} // namespace est11000
