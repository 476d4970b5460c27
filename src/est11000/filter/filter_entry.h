#pragma once
// The entry filter's module function, exported by the package.

namespace est11000 {

// Opens the entry filter (EST11100) modally over the maintenance screen,
// creating it on first use; returns boConfirma: whether the confirm button
// was pressed at least once since the filter was created.
bool CriaFiltroLancEnt();

} // namespace est11000
