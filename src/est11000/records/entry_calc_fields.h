#pragma once
// Calculated fields and display texts of the entry datasets that need no
// screen: the list's DTDESC, the items' EstoqueOk and the installments'
// status words.
#include "data/client_dataset.h"

#include <QString>
#include <functional>

namespace est11000 {

// The stock product description of a product tree code (its stock product's
// tree code, two blanks and its name); empty when the product has none.
using StockDescriptionLookup = std::function<QString(const QString &cdArvProd)>;

// Text of the navigator bar for one entry: the entry date as dd/MM/yyyy (with
// HH:mm:ss when it is not midnight), " - ", the description. A null date
// gives an empty date part.
QString entryListCaption(const QDateTime &dtLancEstq, const QString &dsLancEstq);

// onCalcFields of cdsRomaEntrada: fills DTDESC of the record being calculated.
void calcRomaEntrada(est::ClientDataSet &cdsRomaEntrada);

// Whether the error rows of the last request name the item whose tree code is
// cdArvProd: the first row whose CDOBJETO2, else CDOBJETO, equals the code
// (any letter case); failing that, the first whose CDOBJETO2 equals the first
// 30 characters of the stock description, else whose CDOBJETO equals its first
// 100. The found row counts unless its CDERRO is "NRLANCESTQ", "NRLANCTONF" or
// "EST11000_1". The lookup is asked only when the code itself is not found, and
// an empty description matches nothing. cdsErrosLanc's cursor does not move.
bool itemHasError(const est::ClientDataSet &cdsErrosLanc, const QString &cdArvProd,
                  const StockDescriptionLookup &stockDescription = {});

// onCalcFields of cdsItensEst: EstoqueOk of the record being calculated.
void calcItensEst(est::ClientDataSet &cdsItensEst, const est::ClientDataSet &cdsErrosLanc,
                  const StockDescriptionLookup &stockDescription = {});

// Catalogue key of an installment's status word: "EmAberto" ("A" without a
// bank slip number), "Liberado" ("A" with one), "Baixado" ("B"); empty for any
// other status. Only the status's first character counts.
QString installmentStatusKey(const QString &idStatPag, const QString &nrLanBolPag);

} // namespace est11000
