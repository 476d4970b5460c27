#pragma once
// The remote objects the application server offers and the registration of
// their methods. Each group of methods lives in its own file and registers
// itself through one of the functions below.
#include "net/dispatcher.h"

namespace est::appserver {

inline const QString kEntrEstoque = QStringLiteral("Est11000.rdmEntrEstoque");
inline const QString kEstoque = QStringLiteral("Est00000.rdmEstoque");

void registerEntryList(Dispatcher &d);            // GetRomaEntrada, GetRomaEntradaPagina
// Most rows a paged entry list may hold (0: the default); set before serving.
inline constexpr qint64 kDefaultListRowLimit = 5000000;
void setListRowLimit(qint64 rows);
void registerEntryRead(Dispatcher &d);            // GetLanctoEst, GetItensEst, GetContaPagar
void registerReleaseCheck(Dispatcher &d);         // Verif_Liberacao
void registerInstallmentsProposal(Dispatcher &d); // CriaVencimentos
void registerProductChecks(Dispatcher &d);        // GetProdFili, getVdProdFili, GetAuditoria
void registerFilterSupport(Dispatcher &d);        // GetMaxData, GetNumeroDocumento
void registerStockParams(Dispatcher &d);          // GetParamEstoque
void registerOperatorAccess(Dispatcher &d);       // GetAlmoxOper, GetLocalOper
// For the suite's business library: GetInventPendente, GetSetupEstoque,
// GetAlmoxProduto, GetLocalProduto, GetLoteProduto
void registerStockServices(Dispatcher &d);
void registerWrites(Dispatcher &d);               // Confirmar, DelLanctoEst

// Every method of both objects.
void registerAllMethods(Dispatcher &d);

} // namespace est::appserver
