#pragma once
// Client calls of the application server's methods that the module uses,
// one function per method, with the arguments in the server's order, kinds
// and directions. Each makes exactly one call and returns the raw result:
// callers pass packets through CheckResultServ and load them with setData,
// and run the call under their own retry discipline where they need one.
// Transport failures raise est::TransportError, error answers est::Error.
//
// What the server writes back into by-reference arguments is not read by
// any caller, so the values are taken by value here; the list's pages are
// the exception (their total and whether more follow).
#include "data/packet.h"
#include "net/net_connection.h"

#include <QDateTime>
#include <QString>

namespace est11000 {

// The entry server object, reached through netEntrEstoque.
namespace rdmEntrEstoque {

inline constexpr const char *serverName = "Est11000.rdmEntrEstoque";

// The 21 arguments of the entry-list request, in order. "T" means "no
// restriction"; an empty text leaves the criterion to its companion argument.
struct RomaEntradaRequest {
    QString cdFilial;            //  1 branch whose entries are listed
    QString idOrigDest;          //  2 party kind "F", "C", "L" or "T"
    QString cdFiliOrigem;        //  3 sending branch (kind "L"), else empty
    QString todasFiliais;        //  4 "T" unless a sending branch is given
    QString nrInscricao;         //  5 registration number, or "T" for kind "L"
    QString todasInscricoes;     //  6 "T" when no registration restricts the list
    QString series;              //  7 chosen series list
    QString todasSeries;         //  8 "T" for every series
    QDateTime dtEntradaIni;      //  9 entry date from
    QDateTime dtEntradaFim;      // 10 entry date to
    QDateTime dtEmissaoIni;      // 11 issue date from (invalid: the zero date)
    QDateTime dtEmissaoFim;      // 12 issue date to (invalid: the zero date)
    QString semEmissao;          // 13 "S" when no issue-date restriction applies, else "N"
    QString cdAlmoxarife;        // 14 warehouse, or "T"
    QString cdLocalEstoq;        // 15 location, or "T"
    QString documentos;          // 16 chosen document list
    QString todosDocumentos;     // 17 "T" for every document
    QString produtoIni;          // 18 first product of an interval
    QString produtoFim;          // 19 last product of an interval, padded with "z"
    QString produtos;            // 20 chosen product list
    QString todosProdutos;       // 21 "T" when no list or interval restricts the list
};

// The entry list for a filter (a packet for cdsRomaEntrada). All 21 by reference.
est::RemoteResult GetRomaEntrada(est::TNetConnection &net, const RomaEntradaRequest &r);

// One page of that list: the entries after (afterDate, afterEntry) in the
// list's order, at most pageRows of them (an empty afterEntry: the first
// page). total receives the size of the whole list on the first page, more
// whether entries follow this page. A list above the server's limit is
// refused on its first page.
est::RemoteResult GetRomaEntradaPagina(est::TNetConnection &net, const RomaEntradaRequest &r,
                                       const QDateTime &afterDate, const QString &afterEntry, int pageRows,
                                       double &total, bool &more);

// One entry's header (a packet for cdsLanctoEst or cdsVerLanctoEst).
est::RemoteResult GetLanctoEst(est::TNetConnection &net, const QString &cdFilial, const QString &nrLancEstq);

// One entry's items (a packet for cdsItensEst).
est::RemoteResult GetItensEst(est::TNetConnection &net, const QString &cdFilial, const QString &nrLancEstq);

// One entry's payable installments (a packet for cdsContaPagar).
est::RemoteResult GetContaPagar(est::TNetConnection &net, const QString &cdFilial, const QString &nrLanctoNf);

// May an entry of the moving branch still be changed on this date? (error rows for cdsErrosLanc)
est::RemoteResult Verif_Liberacao(est::TNetConnection &net, const QString &cdFiliMovi, const QDateTime &dtLancEstq);

// Confirms an entry: an array of three packets (error rows, items as saved,
// budget rows). A delta without changes travels as the null packet.
struct ConfirmarRequest {
    est::Delta lanctoEst;        //  1 header change log          (in-out)
    est::Delta itensEst;         //  2 items change log           (in-out)
    est::Delta contaPagar;       //  3 installments change log    (in-out)
    QString parte;               //  4 party text of the header
    double vrProdutos = 0;       //  5 sum of the items' values   (in-out)
    QString idEstOnline;         //  6 stock parameter IDESTONLINE
    QDateTime dtEstoqueIni;      //  7 first date of the stock window (in-out)
    QDateTime dtEstoqueFim;      //  8 last date of the stock window  (in-out)
    QString aceitos;             //  9 "0", or "-1" on the repeat after an accepted irregular stock
    bool boAlteracao = false;    // 10
    QString stCamposNulos;       // 11 header fields left empty    (in-out)
    est::Packet lanctoEstAux;    // 12 the header's key row        (in-out)
};
est::RemoteResult Confirmar(est::TNetConnection &net, const ConfirmarRequest &r);

// Deletes an entry (error rows for cdsErrosLanc).
struct DelLanctoEstRequest {
    QString cdFilial;            // 1 list row CDFILIAL
    QString cdFiliMovi;          // 2 list row CDFILIMOVI
    QString nrLancEstq;          // 3 list row NRLANCESTQ
    QString nrLanctoNf;          // 4 list row NRLANCTONF
    QString idEstOnline;         // 5 stock parameter IDESTONLINE
    QDateTime dtEstoqueIni;      // 6 (in-out)
    QDateTime dtEstoqueFim;      // 7 (in-out)
    QString aceitos;             // 8 accepted codes, "0" or "#LIB00200_3#" (in-out)
};
est::RemoteResult DelLanctoEst(est::TNetConnection &net, const DelLanctoEstRequest &r);

// Proposes an installment schedule: an array of three arrays (days, due
// dates, values), one element per installment.
est::RemoteResult CriaVencimentos(est::TNetConnection &net, const QString &cdForneced, double vrNotaFisc,
                                  const QDateTime &dtEmissao, const QDateTime &dtLancEstq,
                                  const QString &idOrigDestNf, const QString &cdCliente);

// The product's last purchase in the branch (a packet for cdsProdFili).
est::RemoteResult GetProdFili(est::TNetConnection &net, const QString &cdFilial, const QString &cdProdMovi);

// The product's activity in the branch (a packet for cdsVdProdFili).
est::RemoteResult getVdProdFili(est::TNetConnection &net, const QString &cdFilial, const QString &cdArvProd);

// Purchase-analysis requests covering a product and lot in a document (a packet for cdsAuditoria).
est::RemoteResult GetAuditoria(est::TNetConnection &net, const QString &cdFilial, const QString &cdProduto,
                               const QString &nrLoteEstq, const QString &nrSubLote,
                               const QString &cdFilialLanc, const QString &nrLanctoNf);

// Latest entry date of a branch (a packet with DTENTRSAID).
est::RemoteResult GetMaxData(est::TNetConnection &net, const QString &cdFilial);

// Remembers what a supplier calls a product on its NF-e (PRODFORNEC): one
// supplier unit is `factor` units of the product. True when written.
est::RemoteResult GravaProdFornec(est::TNetConnection &net, const QString &cdForneced, const QString &cdProdForn,
                                  const QString &cdProduto, double factor);

// The documents of a branch, for picking (a packet with IDMARCADO, NRNOTAFISC, NRLANCTONF).
est::RemoteResult GetNumeroDocumento(est::TNetConnection &net, const QString &cdFilial);

} // namespace rdmEntrEstoque

// The general stock server object, reached through netEstoque.
namespace rdmEstoque {

inline constexpr const char *serverName = "Est00000.rdmEstoque";

// The branch's stock parameters for one kind of operation (a packet for
// cdsParamEstoque). All three by reference.
est::RemoteResult GetParamEstoque(est::TNetConnection &net, const QString &cdFilial,
                                  const QString &idEntrSaida, const QString &cdTipoOper);

// True when the warehouse is not enabled for the operator.
bool GetAlmoxOper(est::TNetConnection &net, const QString &cdFilial, const QString &cdOperador,
                  const QString &cdAlmoxarife);

// True when the location is not enabled for the operator.
bool GetLocalOper(est::TNetConnection &net, const QString &cdFilial, const QString &cdOperador,
                  const QString &cdAlmoxarife, const QString &cdLocalEstoq);

} // namespace rdmEstoque

} // namespace est11000
