// The package's exported entries. The host finds them by name (QLibrary::
// resolve), so they have C linkage; everything behind them is the module's.
// The module variables' load and unload entries are in shell/module_state.cpp.
#include "filter/filter_entry.h"
#include "shell/module_entry.h"

#include <QtGlobal>

extern "C" {

Q_DECL_EXPORT void IniProc() { est11000::IniProc(); }

Q_DECL_EXPORT void CriaLancEstEntra() { est11000::CriaLancEstEntra(); }

Q_DECL_EXPORT bool CriaFiltroLancEnt() { return est11000::CriaFiltroLancEnt(); }

Q_DECL_EXPORT void CriaVisualizaErros(const QString *tipoErro, const QString *cdProdMovi, const QString *cdProduto) {
    est11000::CriaVisualizaErros(tipoErro ? *tipoErro : QString(), cdProdMovi ? *cdProdMovi : QString(),
                                 cdProduto ? *cdProduto : QString());
}

} // extern "C"
