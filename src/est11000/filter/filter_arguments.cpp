/*
 * Turns the values read from the filter's controls into the arguments of the entry-list request,
 * without touching a control or the server. For series, documents and products, either the value
 * or its "all" flag is filled. Nothing is checked here: a list mode with an empty list leaves both
 * texts empty, so the confirmation refuses that case beforehand.
 */
#include "filter/filter_arguments.h"

#include "suite/consiste.h"

namespace est11000 {

namespace {
const QString T = QStringLiteral("T");
QString orAll(const QString &value) {
    return est::EmptyString(value) ? T : value;
}
} // namespace

QString upperProductBound(const QString &prodFin, int fullLength) {
    const QString code = prodFin.trimmed();
    // With a full length of 5, " 12 " is trimmed to "12" and gets 5 - 2 = 3 letters, giving
    // "12zzz".
    return code + est::Replicate(QStringLiteral("z"), fullLength - int(code.size()));
}

rdmEntrEstoque::RomaEntradaRequest buildRomaEntradaRequest(const FilterSelection &s) {
    rdmEntrEstoque::RomaEntradaRequest r;
    r.cdFilial = s.cdFilial;

    // Party: kind, then the sending branch or the registration, each with its "all" flag.
    switch (s.destRem) {
    case 0:
    case 1: {
        // Only the registration of the chosen kind is read; text left in the other editor has no
        // effect.
        const QString insc = s.destRem == 0 ? s.inscForn : s.inscClie;
        const bool vazia = est::EmptyString(insc);
        r.idOrigDest = s.destRem == 0 ? QStringLiteral("F") : QStringLiteral("C");
        r.todasFiliais = T;
        r.nrInscricao = vazia ? QString() : insc;
        r.todasInscricoes = vazia ? T : QString();
        break;
    }
    case 2: {
        const bool vazia = est::EmptyString(s.filial);
        r.idOrigDest = QStringLiteral("L");
        r.cdFiliOrigem = vazia ? QString() : s.filial;
        r.todasFiliais = vazia ? T : QString();
        r.nrInscricao = T;
        break;
    }
    default:
        r.idOrigDest = T;
        r.todasFiliais = T;
        r.todasInscricoes = T;
        break;
    }

    r.series = s.serieLista ? s.series : QString();
    r.todasSeries = s.serieLista ? QString() : T;

    r.dtEntradaIni = s.entrIni;
    r.dtEntradaFim = s.entrFim;
    r.dtEmissaoIni = s.emisIni;
    r.dtEmissaoFim = s.emisFim;
    r.semEmissao = s.emisIniVazia ? QStringLiteral("S") : QStringLiteral("N");

    r.cdAlmoxarife = orAll(s.almoxarife);
    r.cdLocalEstoq = orAll(s.localEstoq);

    r.documentos = s.docLista ? s.documentos : QString();
    r.todosDocumentos = s.docLista ? QString() : T;

    r.produtoIni = s.prodInter ? s.prodIni : QString();
    r.produtoFim = s.prodInter ? upperProductBound(s.prodFin, s.tamanhoProduto) : QString();
    r.produtos = s.prodLista ? s.produtos : QString();
    // The "all" flag is raised only when neither the list nor the interval is chosen.
    r.todosProdutos = s.prodLista || s.prodInter ? QString() : T;
    return r;
}

} // namespace est11000
