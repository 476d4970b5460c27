#pragma once
// The entry-list request built from what the filter screen shows: the
// arguments of GetRomaEntrada as a function of the controls' values, so the
// confirmation and the maintenance screen's refresh build the same request.
#include "server/remote_methods.h"

#include <QDateTime>
#include <QString>

namespace est11000 {

// The filter's controls as MontaFiltro reads them.
struct FilterSelection {
    QString cdFilial;         // the maintenance screen's branch (medCdFilial)
    int destRem = 0;          // cbbDestRem: 0 supplier, 1 customer, 2 branch, 3 all
    QString inscForn;         // medInscForn
    QString inscClie;         // medInscClie
    QString filial;           // medFilial
    bool serieLista = false;  // rdgLista checked
    QString series;           // stSeries
    QDateTime entrIni;        // depEntrIni
    QDateTime entrFim;        // depEntrFim
    QDateTime emisIni;        // depEmisIni (the zero date when empty)
    QDateTime emisFim;        // depEmisFim (the zero date when empty)
    bool emisIniVazia = true; // depEmisIni shows no date
    QString almoxarife;       // medCdAlmoxarife
    QString localEstoq;       // medCdLocaliza
    bool docLista = false;    // rbtDocLista checked
    QString documentos;       // stDocumentos
    bool prodLista = false;   // rbtListaProd checked
    bool prodInter = false;   // rbtInterProd checked
    QString prodIni;          // medProdIni
    QString prodFin;          // medProdFin
    QString produtos;         // stProdutos
    int tamanhoProduto = 0;   // full length of a product code (last level of the picture)
};

// The upper bound of a product interval: the final code trimmed, followed by
// "z" up to the full code length, so that a group code takes in every
// product below it. A code already of full length (or longer) is unchanged.
QString upperProductBound(const QString &prodFin, int fullLength);

// The 21 arguments of GetRomaEntrada. "T" lifts a criterion; an empty text
// leaves it to its companion argument.
rdmEntrEstoque::RomaEntradaRequest buildRomaEntradaRequest(const FilterSelection &s);

} // namespace est11000
