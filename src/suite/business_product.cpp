// The product check and the product search's SQL.
#include "suite/business_library.h"

#include "data/errors.h"
#include "db/dialect_query.h"
#include "suite/business_support.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "suite/picture.h"

namespace est {

namespace {

[[noreturn]] void refuse(const QString &text) {
    MensErro(text, true);
    // The throw makes the noreturn promise hold if MensErro comes back, and the checks below
    // continue without an else because of it.
    throw Abort();
}

// The level of a complete product: the last level of the product picture.
QString completeLevel() {
    const int levels = TDBPicture(DBPict(0)).GetTtNiveis();
    // Given as text because it is compared with a field read as text and also used as a query
    // parameter.
    return QString::number(levels > 0 ? levels : 1);
}

} // namespace

QString Validacao_Produto(const QString &branch, const QString &cdArvProd, const QString &idBlPrComEst) {
    DialectQuery q(business::database());
    // The left join with the branch in its ON part keeps products that have no PRODFILI row there;
    // their empty IDPRODATIV is not "I", so they count as active.
    q.setSql(QStringLiteral("SELECT P.CDPRODUTO, P.CDNVPRODUTO, P.IDCTRLESTQ, F.IDPRODATIV\n"
                            "FROM PRODUTO P LEFT JOIN PRODFILI F\n"
                            "  ON F.CDPRODUTO = P.CDPRODUTO AND F.CDFILIAL = :P_CDFILIAL\n"
                            "WHERE P.CDARVPROD = :P_CDARVPROD"));
    q.setParam(QStringLiteral("P_CDFILIAL"), branch);
    q.setParam(QStringLiteral("P_CDARVPROD"), cdArvProd);
    q.open();
    if (q.isEmpty())
        refuse(QStringLiteral("Produto %1 não cadastrado.").arg(cdArvProd));
    // Compared as text: with a picture of four levels, "4" passes and "2" is refused as a group.
    if (q.asString(QStringLiteral("CDNVPRODUTO")) != completeLevel())
        refuse(QStringLiteral("O código %1 é de um grupo de produtos; informe o produto completo.").arg(cdArvProd));
    if (q.asString(QStringLiteral("IDPRODATIV")) == QLatin1String("I"))
        refuse(QStringLiteral("Produto %1 inativo para a filial %2.").arg(cdArvProd, branch));
    // Both must hold: a product without stock control is accepted unless the caller's flag is "S".
    if (idBlPrComEst == QLatin1String("S") && q.asString(QStringLiteral("IDCTRLESTQ")) == QLatin1String("N"))
        refuse(QStringLiteral("Produto %1 não controla estoque; a filial não aceita lançá-lo.").arg(cdArvProd));
    return q.asString(QStringLiteral("CDPRODUTO"));
}

QString SQL_Pesquisa_Produto(const QString &branch, const QString &idBlPrComEst, DialectQuery &query,
                             bool byBranch) {
    QString sql = QStringLiteral("SELECT CDPRODUTO, NMPRODUTO, CDNVPRODUTO, SGUNIDADE, CDPRODESTO, CDARVPROD\n"
                                 "FROM PRODUTO\n"
                                 "WHERE CDNVPRODUTO = :P_CDNVPRODUTO");
    QString title;
    if (idBlPrComEst == QLatin1String("S")) {
        // NULL needs its own test because in SQL NULL <> 'N' is not true. Products with no value
        // stay in the search, matching the check above, which refuses just "N".
        sql += QStringLiteral("\n  AND (IDCTRLESTQ IS NULL OR IDCTRLESTQ <> 'N')");
        title = QStringLiteral(" - com controle de estoque");
    }
    if (byBranch)
        sql += QStringLiteral("\n  AND NOT EXISTS (SELECT 1 FROM PRODFILI F WHERE F.CDFILIAL = :P_CDFILIAL\n"
                              "                  AND F.CDPRODUTO = PRODUTO.CDPRODUTO AND F.IDPRODATIV = 'I')");
    sql += QStringLiteral("\nORDER BY CDARVPROD");
    // Read before the query is closed and its text replaced, so a level chosen earlier carries
    // over. A missing or invalid value falls back to the last level of the picture.
    const QVariant level = query.ExistParam(QStringLiteral("P_CDNVPRODUTO")) ? query.param(QStringLiteral("P_CDNVPRODUTO"))
                                                                            : QVariant();
    query.close();
    query.setSql(sql);
    query.setParam(QStringLiteral("P_CDNVPRODUTO"), level.isValid() ? level : QVariant(completeLevel()));
    // The parameter exists in the text under this same condition.
    if (byBranch) {
        query.setParam(QStringLiteral("P_CDFILIAL"), branch);
        // Each part starts with " - " so it can follow a caption. With both filters and branch
        // 0001 the answer is " - com controle de estoque - ativos na filial 0001"; with neither it
        // is empty.
        title += QStringLiteral(" - ativos na filial %1").arg(branch);
    }
    return title;
}

} // namespace est
