/*
 * Turns typed C++ parameters into the positional argument lists of the application server's
 * methods and calls them by name over the connection the caller passes. Most functions hand back
 * the raw RemoteResult, which the caller has to check before using its data; the two permission
 * queries reduce it to a bool. Method names, argument order and by-reference flags form the
 * contract with the server, and the compiler checks none of them against it.
 */
#include "remote_methods.h"

using est::RemoteArg;
using est::RemoteResult;
using est::TNetConnection;

namespace est11000 {

namespace {

// Names the flag at the call sites; an argument built without it goes by value.
constexpr bool byRef = true;

// A dataset without changes travels as a null packet instead of an empty delta, with the same
// by-reference flag either way.
RemoteArg deltaOrNull(const est::Delta &d, bool ref)
{
    return d.isEmpty() ? RemoteArg::nullPacket(ref) : RemoteArg::delta(d, ref);
}

} // namespace

namespace rdmEntrEstoque {

namespace {
// The 21 filter arguments shared by the whole-list and the paged call. They are matched by
// position and nearly all are strings, so two swapped lines would still compile and filter by the
// wrong field. The paged call appends its own arguments after these, so a new one here shifts them
// for both methods.
QList<RemoteArg> romaEntradaArgs(const RomaEntradaRequest &r)
{
    return {
        RemoteArg::string(r.cdFilial, byRef),
        RemoteArg::string(r.idOrigDest, byRef),
        RemoteArg::string(r.cdFiliOrigem, byRef),
        RemoteArg::string(r.todasFiliais, byRef),
        RemoteArg::string(r.nrInscricao, byRef),
        RemoteArg::string(r.todasInscricoes, byRef),
        RemoteArg::string(r.series, byRef),
        RemoteArg::string(r.todasSeries, byRef),
        RemoteArg::date(r.dtEntradaIni, byRef),
        RemoteArg::date(r.dtEntradaFim, byRef),
        RemoteArg::date(r.dtEmissaoIni, byRef),
        RemoteArg::date(r.dtEmissaoFim, byRef),
        RemoteArg::string(r.semEmissao, byRef),
        RemoteArg::string(r.cdAlmoxarife, byRef),
        RemoteArg::string(r.cdLocalEstoq, byRef),
        RemoteArg::string(r.documentos, byRef),
        RemoteArg::string(r.todosDocumentos, byRef),
        RemoteArg::string(r.produtoIni, byRef),
        RemoteArg::string(r.produtoFim, byRef),
        RemoteArg::string(r.produtos, byRef),
        RemoteArg::string(r.todosProdutos, byRef),
    };
}
} // namespace

// Asks for the whole list in a single answer; nothing is read back from the by-reference
// arguments.
RemoteResult GetRomaEntrada(TNetConnection &net, const RomaEntradaRequest &r)
{
    QList<RemoteArg> args = romaEntradaArgs(r);
    return net.call(QStringLiteral("GetRomaEntrada"), args);
}

// An invalid afterDate with an empty afterEntry asks for the first page, as LoadRomaEntrada does.
// total goes in with the caller's value and comes back with the server's; more is only an output.
RemoteResult GetRomaEntradaPagina(TNetConnection &net, const RomaEntradaRequest &r, const QDateTime &afterDate,
                                  const QString &afterEntry, int pageRows, double &total, bool &more)
{
    // The list needs a name because the call writes the by-reference answers into it, and they are
    // read from it afterwards.
    QList<RemoteArg> args = romaEntradaArgs(r);
    args << RemoteArg::date(afterDate) << RemoteArg::string(afterEntry) << RemoteArg::number(pageRows)
         << RemoteArg::number(total, byRef) << RemoteArg::string(QString(), byRef);
    RemoteResult result = net.call(QStringLiteral("GetRomaEntradaPagina"), args);
    // The two outputs are the last arguments, total before the flag, so they are found from the
    // end and stay right if the shared filter list grows.
    total = args.at(args.size() - 2).asDouble();
    // Only the exact text "S" means that more pages follow; an empty or other answer ends the
    // list.
    more = args.last().asString() == QLatin1String("S");
    return result;
}

RemoteResult GetLanctoEst(TNetConnection &net, const QString &cdFilial, const QString &nrLancEstq)
{
    return net.call(QStringLiteral("GetLanctoEst"), {RemoteArg::string(cdFilial), RemoteArg::string(nrLancEstq)});
}

RemoteResult GetItensEst(TNetConnection &net, const QString &cdFilial, const QString &nrLancEstq)
{
    return net.call(QStringLiteral("GetItensEst"), {RemoteArg::string(cdFilial), RemoteArg::string(nrLancEstq)});
}

// Installments are keyed by nrLanctoNf, while the header and items above are keyed by nrLancEstq.
// Both are strings, so passing the wrong one compiles.
RemoteResult GetContaPagar(TNetConnection &net, const QString &cdFilial, const QString &nrLanctoNf)
{
    return net.call(QStringLiteral("GetContaPagar"), {RemoteArg::string(cdFilial), RemoteArg::string(nrLanctoNf)});
}

RemoteResult Verif_Liberacao(TNetConnection &net, const QString &cdFiliMovi, const QDateTime &dtLancEstq)
{
    return net.call(QStringLiteral("Verif_Liberacao"), {RemoteArg::string(cdFiliMovi), RemoteArg::date(dtLancEstq)});
}

// Sends the header, item and installment changes in one call, each as a null packet when it has
// none. lanctoEstAux is a plain packet, not a delta, and so skips that test. The request is const
// and is not updated from the by-reference arguments after the call.
RemoteResult Confirmar(TNetConnection &net, const ConfirmarRequest &r)
{
    QList<RemoteArg> args{
        deltaOrNull(r.lanctoEst, byRef),
        deltaOrNull(r.itensEst, byRef),
        deltaOrNull(r.contaPagar, byRef),
        RemoteArg::string(r.parte),
        RemoteArg::number(r.vrProdutos, byRef),
        RemoteArg::string(r.idEstOnline),
        RemoteArg::date(r.dtEstoqueIni, byRef),
        RemoteArg::date(r.dtEstoqueFim, byRef),
        RemoteArg::string(r.aceitos),
        RemoteArg::boolean(r.boAlteracao),
        RemoteArg::string(r.stCamposNulos, byRef),
        RemoteArg::packet(r.lanctoEstAux, byRef),
    };
    return net.call(QStringLiteral("Confirmar"), args);
}

// Deletion sends keys instead of deltas. Here aceitos goes by reference, whereas Confirmar sends
// it by value, so the two argument lists cannot be copied from one another.
RemoteResult DelLanctoEst(TNetConnection &net, const DelLanctoEstRequest &r)
{
    QList<RemoteArg> args{
        RemoteArg::string(r.cdFilial),
        RemoteArg::string(r.cdFiliMovi),
        RemoteArg::string(r.nrLancEstq),
        RemoteArg::string(r.nrLanctoNf),
        RemoteArg::string(r.idEstOnline),
        RemoteArg::date(r.dtEstoqueIni, byRef),
        RemoteArg::date(r.dtEstoqueFim, byRef),
        RemoteArg::string(r.aceitos, byRef),
    };
    return net.call(QStringLiteral("DelLanctoEst"), args);
}

RemoteResult GravaProdFornec(TNetConnection &net, const QString &cdForneced, const QString &cdProdForn,
                             const QString &cdProduto, double factor)
{
    return net.call(QStringLiteral("GravaProdFornec"),
                    {RemoteArg::string(cdForneced), RemoteArg::string(cdProdForn), RemoteArg::string(cdProduto),
                     RemoteArg::number(factor)});
}

// The two dates stand side by side, issue date first and entry date second; swapping them compiles
// but exchanges their meaning for the server. The answer is the kind of schedule that readSchedule
// takes apart.
RemoteResult CriaVencimentos(TNetConnection &net, const QString &cdForneced, double vrNotaFisc,
                             const QDateTime &dtEmissao, const QDateTime &dtLancEstq,
                             const QString &idOrigDestNf, const QString &cdCliente)
{
    return net.call(QStringLiteral("CriaVencimentos"),
                    {RemoteArg::string(cdForneced), RemoteArg::number(vrNotaFisc), RemoteArg::date(dtEmissao),
                     RemoteArg::date(dtLancEstq), RemoteArg::string(idOrigDestNf), RemoteArg::string(cdCliente)});
}

RemoteResult GetProdFili(TNetConnection &net, const QString &cdFilial, const QString &cdProdMovi)
{
    return net.call(QStringLiteral("GetProdFili"), {RemoteArg::string(cdFilial), RemoteArg::string(cdProdMovi)});
}

// The remote name begins with a small letter, unlike the other methods of this group; keep the
// string as it is spelled.
RemoteResult getVdProdFili(TNetConnection &net, const QString &cdFilial, const QString &cdArvProd)
{
    return net.call(QStringLiteral("getVdProdFili"), {RemoteArg::string(cdFilial), RemoteArg::string(cdArvProd)});
}

// Six strings in a row, two of them branches: cdFilial comes first and cdFilialLanc fifth, just
// before the nrLanctoNf it is paired with.
RemoteResult GetAuditoria(TNetConnection &net, const QString &cdFilial, const QString &cdProduto,
                          const QString &nrLoteEstq, const QString &nrSubLote, const QString &cdFilialLanc,
                          const QString &nrLanctoNf)
{
    return net.call(QStringLiteral("GetAuditoria"),
                    {RemoteArg::string(cdFilial), RemoteArg::string(cdProduto), RemoteArg::string(nrLoteEstq),
                     RemoteArg::string(nrSubLote), RemoteArg::string(cdFilialLanc), RemoteArg::string(nrLanctoNf)});
}

RemoteResult GetMaxData(TNetConnection &net, const QString &cdFilial)
{
    return net.call(QStringLiteral("GetMaxData"), {RemoteArg::string(cdFilial)});
}

RemoteResult GetNumeroDocumento(TNetConnection &net, const QString &cdFilial)
{
    return net.call(QStringLiteral("GetNumeroDocumento"), {RemoteArg::string(cdFilial)});
}

} // namespace rdmEntrEstoque

namespace rdmEstoque {

// All three arguments are flagged by reference although they only carry input here: the list is a
// temporary, so nothing can be read back from it.
RemoteResult GetParamEstoque(TNetConnection &net, const QString &cdFilial, const QString &idEntrSaida,
                             const QString &cdTipoOper)
{
    return net.call(QStringLiteral("GetParamEstoque"),
                    {RemoteArg::string(cdFilial, byRef), RemoteArg::string(idEntrSaida, byRef),
                     RemoteArg::string(cdTipoOper, byRef)});
}

// The answer is converted straight to a bool, so the caller gets a plain yes or no and has no
// RemoteResult left to check.
bool GetAlmoxOper(TNetConnection &net, const QString &cdFilial, const QString &cdOperador,
                  const QString &cdAlmoxarife)
{
    return net
        .call(QStringLiteral("GetAlmoxOper"),
              {RemoteArg::string(cdFilial), RemoteArg::string(cdOperador), RemoteArg::string(cdAlmoxarife)})
        .toBool();
}

// Same shape as GetAlmoxOper with the location added last, since a location is identified within
// its warehouse.
bool GetLocalOper(TNetConnection &net, const QString &cdFilial, const QString &cdOperador,
                  const QString &cdAlmoxarife, const QString &cdLocalEstoq)
{
    return net
        .call(QStringLiteral("GetLocalOper"), {RemoteArg::string(cdFilial), RemoteArg::string(cdOperador),
                                                 RemoteArg::string(cdAlmoxarife), RemoteArg::string(cdLocalEstoq)})
        .toBool();
}

} // namespace rdmEstoque

} // namespace est11000
