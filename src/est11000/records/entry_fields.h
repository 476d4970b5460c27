#pragma once
// Field definitions of the maintenance screen's datasets, in the order the
// datasets hold them. The server's packets carry the same names; a dataset
// built from these is filled by ClientDataSet::setData.
//
// A numeric field that gives only a maximum ranges from 0 to that maximum,
// so a negative amount typed by the operator is refused by the field itself.
#include "data/field.h"

#include <QList>

namespace est11000 {

QList<est::FieldSpec> romaEntradaFields();  // cdsRomaEntrada: the entry list
QList<est::FieldSpec> lanctoEstFields();    // cdsLanctoEst and cdsVerLanctoEst: the header (40 fields)
QList<est::FieldSpec> itensEstFields();     // cdsItensEst: the items
QList<est::FieldSpec> contaPagarFields();   // cdsContaPagar: the payable installments
QList<est::FieldSpec> paramEstoqueFields(); // cdsParamEstoque: the branch's stock parameters (27 fields)
QList<est::FieldSpec> lanctoEstAuxFields(); // cdsLanctoEstAux: the confirmation's key packet
QList<est::FieldSpec> errosGopFields();     // cdsErrosGop: the budget rows
QList<est::FieldSpec> prodFiliFields();     // cdsProdFili: the product's last purchase value
QList<est::FieldSpec> vdProdFiliFields();   // cdsVdProdFili: the product's activity per branch
QList<est::FieldSpec> auditoriaFields();    // cdsAuditoria: purchase-analysis requests

} // namespace est11000
