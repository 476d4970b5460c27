#pragma once
// The criteria of the filter's last successful request. Each activation of
// the filter puts them back into its controls, so that changes the operator
// did not confirm are dropped. The product "Lista" choice is implied when
// neither boProdTodos nor boProdInter is set.
#include <QDateTime>
#include <QString>

namespace est11000 {

struct TRecordFilter {
    int inDestRem = 0;      // party kind: 0 supplier, 1 customer, 2 branch, 3 all
    QString stIdTpIJur;     // registration kind of the supplier or customer
    QString stNrInsJur;     // registration number (branch kind: the branch's)
    QString stNmDestRem;    // supplier or customer name
    QString stCdFilial;     // sending branch
    QString stNmFilial;     // sending branch name
    QString stListaSerie;   // copy of stSeries
    QString stCdAlmoxarife; // warehouse
    QString stCdLocalEstoq; // stock location
    QString stListaDoc;     // copy of stDocumentos
    QString stListaProd;    // copy of stProdutos
    QString stProdIni;      // first product of the interval
    QString stProdFin;      // last product of the interval, as typed
    QDateTime dtEntrIni;
    QDateTime dtEntrFim;
    QDateTime dtEmisIni; // the zero date when empty
    QDateTime dtEmisFim; // the zero date when empty
    bool boSerieTodos = true;
    bool boDocTodos = true;
    bool boProdTodos = true;
    bool boProdInter = false;
};

} // namespace est11000
