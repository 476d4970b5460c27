/*
 * Gives each dataset its fields, then hooks up the calculated ones. The handlers run later,
 * whenever a record is calculated, and read the error rows and the stock lookup as they are at
 * that moment.
 */
#include "entry_datasets.h"

#include "entry_fields.h"

namespace est11000 {

EntryDataSets::EntryDataSets()
{
    cdsRomaEntrada.addFields(romaEntradaFields());
    cdsLanctoEst.addFields(lanctoEstFields());
    cdsItensEst.addFields(itensEstFields());
    cdsContaPagar.addFields(contaPagarFields());
    cdsParamEstoque.addFields(paramEstoqueFields());
    cdsVerLanctoEst.addFields(lanctoEstFields());
    cdsLanctoEstAux.addFields(lanctoEstAuxFields());
    cdsErrosGop.addFields(errosGopFields());
    cdsProdFili.addFields(prodFiliFields());
    cdsVdProdFili.addFields(vdProdFiliFields());
    cdsAuditoria.addFields(auditoriaFields());
    // Opened without field definitions, since these come with the packet loaded into it.
    cdsErrosLanc.createDataSet();

    cdsRomaEntrada.onCalcFields = [](est::ClientDataSet &ds) { calcRomaEntrada(ds); };
    // Capturing this is sound because the class cannot be copied, so the handler stays with its
    // own object.
    cdsItensEst.onCalcFields = [this](est::ClientDataSet &ds) {
        calcItensEst(ds, cdsErrosLanc, m_stockDescription);
    };
}

bool EntryDataSets::itemHasError(const QString &cdArvProd) const
{
    return est11000::itemHasError(cdsErrosLanc, cdArvProd, m_stockDescription);
}

} // namespace est11000
