#pragma once
// The message catalogues of the module's three screens: each a list of
// "key|text" lines in the order the screens hold them. Texts keep their
// trailing blanks; lookups by key ignore letter case (see the suite's
// message catalogue class).
#include <QStringList>

namespace est11000 {

// TfrmEntrEstoque (EST11000), the maintenance screen: 117 keys.
QStringList msgPadraoEntrEstoque();
// TfrmFiltroLancEnt (EST11100), the entry filter: 30 keys.
QStringList msgPadraoFiltroLancEnt();
// TfrmVisualizaErros, the error viewer: 7 keys.
QStringList msgPadraoVisualizaErros();

} // namespace est11000
