#pragma once
// The module's entries, as the package exports them (package/package_entry.cpp).
#include <QString>

namespace est11000 {

// Opens the maintenance screen: CriaLancEstEntra.
void IniProc();
// Creates the maintenance screen once and shows it; with the host's branch
// fixed, validates it right away (a refusal reaches the caller as Abort and
// the screen stays open).
void CriaLancEstEntra();
// Opens the error viewer over the maintenance screen's error rows: "L" for
// the entry's errors, any other kind for one item's (its CDPRODMOVI and CDPRODUTO).
void CriaVisualizaErros(const QString &tipoErro, const QString &cdProdMovi, const QString &cdProduto);

} // namespace est11000
