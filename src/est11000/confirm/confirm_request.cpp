/*
 * Builds the Confirmar request in two steps: the header's six key fields are first copied into a
 * freshly created one-row cdsLanctoEstAux, then that row, the change logs and the plain values go
 * into the request, so the header needs a current row beforehand.
 */
#include "confirm/confirm_request.h"

#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "shell/module_state.h"

namespace est11000 {

rdmEntrEstoque::ConfirmarRequest confirmRequest(TfrmEntrEstoque &f, double itemTotal,
                                                const StockDates &dates) {
    // A dataset that is not open gives an empty Delta instead of being asked for its changes.
    const auto delta = [](est::ClientDataSet &ds) { return ds.active() ? ds.delta() : est::Delta{}; };
    est::ClientDataSet &aux = f.cdsLanctoEstAux;
    aux.close();
    aux.createDataSet();
    aux.append();
    for (const char *name :
         {"CDFILIMOVI", "DTLANCESTQ", "NRLANCESTQ", "NRLANCTONF", "CDFILIAL", "CDTIPOOPER"})
        aux.fieldByName(QLatin1String(name))
            .setValue(f.cdsLanctoEst.fieldByName(QLatin1String(name)).value());
    aux.post();

    rdmEntrEstoque::ConfirmarRequest r;
    r.lanctoEst = delta(f.cdsLanctoEst);
    r.itensEst = delta(f.cdsItensEst);
    r.contaPagar = delta(f.cdsContaPagar);
    r.parte = f.Text_Forn();
    r.vrProdutos = itemTotal;
    r.idEstOnline = stockParam(f, "IDESTONLINE");
    // A bound that is not valid travels as est::zeroDate(), each side on its own.
    r.dtEstoqueIni = dates.lower.isValid() ? dates.lower : est::zeroDate();
    r.dtEstoqueFim = dates.upper.isValid() ? dates.upper : est::zeroDate();
    r.aceitos = QStringLiteral("0");
    r.boAlteracao = boAlteracao;
    r.stCamposNulos = f.stCamposNulos;
    r.lanctoEstAux = aux.data();
    return r;
}

} // namespace est11000
