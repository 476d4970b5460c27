// The product check and the product search's SQL, over the host's database.
#include "suite/business_lib_calls.h"
#include "suite/business_library.h"

#include "data/errors.h"
#include "db/dialect_query.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "suite/picture.h"

namespace est {

namespace {

[[noreturn]] void refuse(const QString &text) { MensErroAbort(text); }

// The level of a complete product: the last level of the product picture.
int completeLevel() {
    // A picture without levels counts as one level, so the result is at least 1 and a level that
    // reads as 0 cannot match it.
    const int levels = TDBPicture(DBPict(0)).GetTtNiveis();
    return levels > 0 ? levels : 1;
}

} // namespace

// One query fetches the product with its branch row, then the checks run from the most basic to
// the most specific. Each refusal leaves through refuse, which does not return, so the later lines
// can rely on a row being there.
QString Validacao_Produto(const QString &branch, const QString &cdArvProd, const QString &idBlPrComEst) {
    const QString code = cdArvProd.trimmed();
    DialectQuery q(business::hostDatabase());
    // The branch test sits in the join and not in WHERE, so a product with no PRODFILI row for the
    // branch is still found. Its IDPRODATIV is then null, reads as empty text and passes the
    // inactive check.
    q.setSql(QStringLiteral("SELECT P.CDPRODUTO, P.CDNVPRODUTO, P.IDCTRLESTQ, F.IDPRODATIV\n"
                            "FROM PRODUTO P LEFT JOIN PRODFILI F\n"
                            "  ON F.CDPRODUTO = P.CDPRODUTO AND F.CDFILIAL = :P_CDFILIAL\n"
                            "WHERE P.CDARVPROD = :P_CDARVPROD"));
    q.setParam(QStringLiteral("P_CDFILIAL"), branch.trimmed());
    q.setParam(QStringLiteral("P_CDARVPROD"), code);
    q.open();
    if (q.isEmpty())
        refuse(QStringLiteral("Produto %1 não cadastrado.").arg(code));
    // Compared as numbers, so "04" equals 4. With a picture of four levels, a code stored at level
    // 2 is refused as a group; text that is no number becomes 0 and is refused as well.
    if (q.asString(QStringLiteral("CDNVPRODUTO")).trimmed().toInt() != completeLevel())
        refuse(QStringLiteral("O código %1 é de um grupo de produtos; informe um produto do último nível.")
                   .arg(code));
    if (q.asString(QStringLiteral("IDPRODATIV")).trimmed() == QLatin1String("I"))
        refuse(QStringLiteral("Produto %1 inativo para a filial %2.").arg(code, branch.trimmed()));
    if (idBlPrComEst.trimmed() == QLatin1String("S") &&
        q.asString(QStringLiteral("IDCTRLESTQ")).trimmed() == QLatin1String("N"))
        refuse(QStringLiteral("Produto %1 não controla estoque; a filial %2 não aceita lançá-lo.")
                   .arg(code, branch.trimmed()));
    return q.asString(QStringLiteral("CDPRODUTO"));
}

QString SQL_Pesquisa_Produto(const QString &branch, const QString &idBlPrComEst, DialectQuery &query,
                             bool byBranch) {
    const bool stockOnly = idBlPrComEst.trimmed() == QLatin1String("S");
    QString sql = QStringLiteral("SELECT P.CDPRODUTO, P.NMPRODUTO, P.CDNVPRODUTO, P.SGUNIDADE, P.CDPRODESTO, "
                                 "P.CDARVPROD\n"
                                 "FROM PRODUTO P\n"
                                 "WHERE P.CDNVPRODUTO = :P_CDNVPRODUTO");
    if (stockOnly)
        sql += QStringLiteral("\n  AND P.IDCTRLESTQ <> 'N'");
    // Worded as "not marked inactive", so products without a row for the branch stay in the list,
    // as they also pass Validacao_Produto.
    if (byBranch)
        sql += QStringLiteral("\n  AND NOT EXISTS (SELECT 1 FROM PRODFILI F WHERE F.CDFILIAL = :P_CDFILIAL\n"
                              "                  AND F.CDPRODUTO = P.CDPRODUTO AND F.IDPRODATIV = 'I')");
    sql += QStringLiteral("\nORDER BY P.CDARVPROD");
    // Values the query holds stay across the new text (the screen's own
    // before-open sets both parameters again).
    query.setSql(sql);
    // A level already held wins: a query holding "2" lists the products of level 2, and one with
    // no value gets the last level.
    if (!query.param(QStringLiteral("P_CDNVPRODUTO")).isValid())
        query.setParam(QStringLiteral("P_CDNVPRODUTO"), QString::number(completeLevel()));
    QString line;
    // P_CDFILIAL is in the text just when byBranch is set, so it is given a value under the same
    // condition. For branch 0001 with stock control the line reads "Produtos ativos na filial 0001
    // que controlam estoque".
    if (byBranch) {
        query.setParam(QStringLiteral("P_CDFILIAL"), branch.trimmed());
        line = QStringLiteral("Produtos ativos na filial %1").arg(branch.trimmed());
    } else {
        line = QStringLiteral("Produtos de todas as filiais");
    }
    if (stockOnly)
        line += QStringLiteral(" que controlam estoque");
    return line;
}

} // namespace est
