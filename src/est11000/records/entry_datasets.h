#pragma once
// Every dataset of the maintenance screen with its data sources. The screen
// owns one; each dataset is named after its component and holds the field
// definitions of entry_fields.h, except cdsErrosLanc, which takes the fields
// of whatever error packet is loaded into it.
//
// At construction every dataset is closed except cdsErrosLanc, which is open
// (and empty). The calculated fields that need no screen are wired here:
// DTDESC of cdsRomaEntrada and EstoqueOk of cdsItensEst (the latter asks the
// stock description lookup, when one is set, for items whose code the error
// rows do not name).
#include "data/client_dataset.h"
#include "entry_calc_fields.h"

namespace est11000 {

class EntryDataSets {
public:
    EntryDataSets();
    EntryDataSets(const EntryDataSets &) = delete;
    EntryDataSets &operator=(const EntryDataSets &) = delete;

    void setStockDescriptionLookup(StockDescriptionLookup lookup) { m_stockDescription = std::move(lookup); }

    // EstoqueOk of the item row being calculated (the handler cdsItensEstCalcFields).
    bool itemHasError(const QString &cdArvProd) const;

    est::ClientDataSet cdsRomaEntrada{QStringLiteral("cdsRomaEntrada")};
    est::ClientDataSet cdsLanctoEst{QStringLiteral("cdsLanctoEst")};
    est::ClientDataSet cdsItensEst{QStringLiteral("cdsItensEst")};
    est::ClientDataSet cdsContaPagar{QStringLiteral("cdsContaPagar")};
    est::ClientDataSet cdsParamEstoque{QStringLiteral("cdsParamEstoque")};
    est::ClientDataSet cdsVerLanctoEst{QStringLiteral("cdsVerLanctoEst")};
    est::ClientDataSet cdsLanctoEstAux{QStringLiteral("cdsLanctoEstAux")};
    est::ClientDataSet cdsErrosLanc{QStringLiteral("cdsErrosLanc")};
    est::ClientDataSet cdsErrosGop{QStringLiteral("cdsErrosGop")};
    est::ClientDataSet cdsProdFili{QStringLiteral("cdsProdFili")};
    est::ClientDataSet cdsVdProdFili{QStringLiteral("cdsVdProdFili")};
    est::ClientDataSet cdsAuditoria{QStringLiteral("cdsAuditoria")};

    // Declared after the datasets, so they detach before the datasets go.
    est::DataSource dtsRomaEntrada{&cdsRomaEntrada};
    est::DataSource dtsPadrao{&cdsLanctoEst};
    est::DataSource dtsItemsEst{&cdsItensEst};
    est::DataSource dtsContaPagar{&cdsContaPagar};
    est::DataSource dtsVdProdFili{&cdsVdProdFili};

private:
    StockDescriptionLookup m_stockDescription;
};

} // namespace est11000
