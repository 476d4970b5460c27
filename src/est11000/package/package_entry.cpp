// The package's exported entries. The host finds them by name (QLibrary::
// resolve), so they have C linkage; everything behind them is the module's.
#include "filter/filter_entry.h"
#include "shell/module_entry.h"
#include "shell/module_state.h"

#include <QtGlobal>

namespace {

// The package's load and unload entries: the module variables take their
// initial values when the library is loaded and release what they hold when
// it is unloaded.
struct PackageLifetime {
    PackageLifetime() { est11000::initModuleState(); }
    ~PackageLifetime() { est11000::finalizeModuleState(); }
} packageLifetime;

} // namespace

extern "C" {

Q_DECL_EXPORT void IniProc() { est11000::IniProc(); }

Q_DECL_EXPORT void CriaLancEstEntra() { est11000::CriaLancEstEntra(); }

Q_DECL_EXPORT bool CriaFiltroLancEnt() { return est11000::CriaFiltroLancEnt(); }

Q_DECL_EXPORT void CriaVisualizaErros(const QString *tipoErro, const QString *cdProdMovi, const QString *cdProduto) {
    est11000::CriaVisualizaErros(tipoErro ? *tipoErro : QString(), cdProdMovi ? *cdProdMovi : QString(),
                                 cdProduto ? *cdProduto : QString());
}

} // extern "C"
