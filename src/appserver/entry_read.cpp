// One entry as the maintenance screen loads it: header, items, installments.
#include "appserver/entry_columns.h"
#include "appserver/packet_writer.h"
#include "appserver/server_objects.h"
#include "appserver/sql_util.h"

namespace est::appserver {

using K = FieldKind;

QList<Column> entryItemColumns() {
    return {
        col("CDARVPROD", K::String, 20, "I.CDARVPROD"),
        col("CDPRODUTO", K::String, 10, "I.CDPRODUTO"),
        col("NMPRODUTO", K::String, 50, "P.NMPRODUTO"),
        col("SGUNIDADE", K::String, 10, "P.SGUNIDADE"),
        col("QTTOTLANCTO", K::Float, 0, "I.QTTOTLANCTO"),
        col("VRUNILANCTO", K::Float, 0, "I.VRUNILANCTO"),
        col("VRTOTLANCTO", K::Float, 0, "I.VRTOTLANCTO"),
        col("CDFILIAL", K::String, 4, "I.CDFILIAL"),
        col("NRLANCESTQ", K::String, 10, "I.NRLANCESTQ"),
        col("NRSEQUITEM", K::String, 4, "I.NRSEQUITEM"),
        col("IDTIPOMOVI", K::String, 1, "I.IDTIPOMOVI"),
        col("DTLANCMOVI", K::DateTime, 0, "I.DTLANCMOVI"),
        col("IDORDEMCLC", K::String, 1, "I.IDORDEMCLC"),
        col("CDPRODMOVI", K::String, 10, "I.CDPRODMOVI"),
        col("QTLANCTOEST", K::Float, 0, "I.QTLANCTOEST"),
        col("VRLANCTOBRUT", K::Float, 0, "I.VRLANCTOBRUT"),
        col("VRLANCTOEST", K::Float, 0, "I.VRLANCTOEST"),
        col("VRFATOCONV", K::Float, 0, "I.VRFATOCONV"),
        col("CDALMOXARIFE", K::String, 6, "I.CDALMOXARIFE"),
        col("CDLOCALESTOQ", K::String, 6, "I.CDLOCALESTOQ"),
        col("NRLOTEESTQ", K::String, 20, "I.NRLOTEESTQ"),
        col("NRSUBLOTE", K::String, 4, "I.NRSUBLOTE"),
        col("CDFILIMOVI", K::String, 4, "I.CDFILIMOVI"),
        // The deletion mark is the screen's own: never stored, always null here.
        col("IDSTATUS", K::String, 1, QString()),
    };
}

namespace {

// The aliases L, F, C and E must match the joins of entryHeaderSql. NMFILIEMIT is the one field
// whose name differs from its column: it is read from E.NMRAZSOCFILI, the FILIAL row of the
// issuing branch. Unlike the item's field of the same name, IDSTATUS here is read from the table.
QList<Column> headerColumns() {
    return {
        col("CDALMOXARIFE", K::String, 6, "L.CDALMOXARIFE"),
        col("CDLOCALESTOQ", K::String, 6, "L.CDLOCALESTOQ"),
        col("NRLANCESTQ", K::String, 10, "L.NRLANCESTQ"),
        col("DTLANCESTQ", K::DateTime, 0, "L.DTLANCESTQ"),
        col("DSLANCESTQ", K::String, 60, "L.DSLANCESTQ"),
        col("DTEMISSAO", K::DateTime, 0, "L.DTEMISSAO"),
        col("NRNOTAFISC", K::String, 20, "L.NRNOTAFISC"),
        col("CDSERIEENTR", K::String, 5, "L.CDSERIEENTR"),
        col("CDFILIAL", K::String, 4, "L.CDFILIAL"),
        col("IDTPLANCTO", K::String, 1, "L.IDTPLANCTO"),
        col("NRLANCTONF", K::String, 10, "L.NRLANCTONF"),
        col("CDEMPRESA", K::String, 2, "L.CDEMPRESA"),
        col("IDALTCUSMED", K::String, 1, "L.IDALTCUSMED"),
        col("CDINSCESTA", K::String, 16, "L.CDINSCESTA"),
        col("CDINSCMUNI", K::String, 16, "L.CDINSCMUNI"),
        col("IDTPIJURNF", K::String, 1, "L.IDTPIJURNF"),
        col("NRINSJURNF", K::String, 20, "L.NRINSJURNF"),
        col("IDDOCFISCAL", K::String, 1, "L.IDDOCFISCAL"),
        col("IDDOCFINANC", K::String, 1, "L.IDDOCFINANC"),
        col("IDBLOQUEADO", K::String, 1, "L.IDBLOQUEADO"),
        col("DTENTRSAID", K::DateTime, 0, "L.DTENTRSAID"),
        col("IDENTRSAIDOP", K::String, 1, "L.IDENTRSAIDOP"),
        col("CDTIPOOPER", K::String, 2, "L.CDTIPOOPER"),
        col("NMRAZSOCFORN", K::String, 40, "F.NMRAZSOCFORN"),
        col("CDFORNECED", K::String, 21, "L.CDFORNECED"),
        col("CDFILIRECE", K::String, 4, "L.CDFILIRECE"),
        col("CDFILIMOVI", K::String, 4, "L.CDFILIMOVI"),
        col("CDCLIENTE", K::String, 21, "L.CDCLIENTE"),
        col("CDFILIEMIT", K::String, 4, "L.CDFILIEMIT"),
        col("IDORIGDESTNF", K::String, 1, "L.IDORIGDESTNF"),
        col("CDSERIE", K::String, 5, "L.CDSERIE"),
        col("NRAPURACFAT", K::String, 10, "L.NRAPURACFAT"),
        col("CDOPERADOR", K::String, 12, "L.CDOPERADOR"),
        col("NMRAZSOCCLIE", K::String, 50, "C.NMRAZSOCCLIE"),
        col("NMFILIEMIT", K::String, 30, "E.NMRAZSOCFILI"),
        col("NRPROCPROD", K::String, 10, "L.NRPROCPROD"),
        col("NRSEQUITEM", K::String, 4, "L.NRSEQUITEM"),
        col("VRPRODUTOS", K::Float, 0, "L.VRPRODUTOS"),
        col("VRNOTAFISC", K::Float, 0, "L.VRNOTAFISC"),
        col("IDSTATUS", K::String, 1, "L.IDSTATUS"),
        col("NRCHAVENFE", K::String, 44, "L.NRCHAVENFE"),
    };
}

// The names carry no alias because entryInstallmentsSql reads CONTAPAGAR alone. A join added there
// to a table that also has, say, CDFILIAL would make these names ambiguous, and they would need a
// prefix.
QList<Column> installmentColumns() {
    return {
        col("CDFILIAL", K::String, 4, "CDFILIAL"),        col("NRLANCTONF", K::String, 10, "NRLANCTONF"),
        col("NRSEQVENPAG", K::String, 2, "NRSEQVENPAG"),  col("NRPARCELAPAG", K::String, 2, "NRPARCELAPAG"),
        col("QTDIASVENPAG", K::Float, 0, "QTDIASVENPAG"), col("DTORIGVENPAG", K::DateTime, 0, "DTORIGVENPAG"),
        col("VRORIGPAG", K::Float, 0, "VRORIGPAG"),       col("DTATUAVENPAG", K::DateTime, 0, "DTATUAVENPAG"),
        col("IDSTATPAG", K::String, 1, "IDSTATPAG"),      col("NRLANBOLPAG", K::String, 10, "NRLANBOLPAG"),
        col("CDEMPRESA", K::String, 2, "CDEMPRESA"),      col("DTMOVFLUXO", K::DateTime, 0, "DTMOVFLUXO"),
        col("IDMOVFLUXO", K::String, 1, "IDMOVFLUXO"),    col("CDCLASSFINA", K::String, 6, "CDCLASSFINA"),
        col("VRATUAPAG", K::Float, 0, "VRATUAPAG"),
    };
}

// A read of the rows of one key (branch and number), its columns and text
// built once.
template <QList<Column> (*columnsOf)(), QString (*sqlOf)()> RemoteResult readByKey(CallContext &c) {
    // Each instantiation of the template has its own pair of statics, built at the first call of
    // its method; C++ makes that initialization happen once even when several threads arrive
    // together. Afterwards they are read without a lock, so they must stay const.
    static const QList<Column> columns = columnsOf();
    static const QString sql = sqlOf();
    // Argument 0 is the branch and argument 1 the number, in the order of the two question marks
    // in the texts. The text is the same at every call, so the last argument, which GetRomaEntrada
    // sets to false for its changing text, is left at its default.
    return writeRows(c, columns, sql, {textValue(c.str(0)), textValue(c.str(1))});
}

} // namespace

// The joins are left joins so that the entry is still returned when its supplier, customer or
// issuing branch is null or has no row; an inner join would lose the whole header. E is joined on
// CDFILIEMIT, not on the CDFILIAL that the key uses.
QString entryHeaderSql() {
    return QStringLiteral("SELECT %1 FROM LANCESTQ L"
                          " LEFT JOIN FORNECEDOR F ON F.CDFORNECED = L.CDFORNECED"
                          " LEFT JOIN CLIENTE C ON C.CDCLIENTE = L.CDCLIENTE"
                          " LEFT JOIN FILIAL E ON E.CDFILIAL = L.CDFILIEMIT"
                          " WHERE L.CDFILIAL = ? AND L.NRLANCESTQ = ?")
        .arg(selectList(headerColumns()));
}

// The left join keeps an item whose product row is gone. The order by NRSEQUITEM gives the caller
// a stable sequence, which SQL does not promise without it.
QString entryItemsSql() {
    return QStringLiteral("SELECT %1 FROM ITLANCESTQ I"
                          " LEFT JOIN PRODUTO P ON P.CDPRODUTO = I.CDPRODUTO"
                          " WHERE I.CDFILIAL = ? AND I.NRLANCESTQ = ?"
                          " ORDER BY I.NRSEQUITEM")
        .arg(selectList(entryItemColumns()));
}

// The second parameter is compared with NRLANCTONF, the document number, not with the NRLANCESTQ
// that the other two reads take. The header packet carries both numbers.
QString entryInstallmentsSql() {
    return QStringLiteral("SELECT %1 FROM CONTAPAGAR"
                          " WHERE CDFILIAL = ? AND NRLANCTONF = ?"
                          " ORDER BY NRSEQVENPAG")
        .arg(selectList(installmentColumns()));
}

// readByKey takes arguments 0 and 1 as text, so the three methods share one signature of two
// strings. The two template arguments must belong together: the SQL function has to build its
// select list from the column function beside it, or values would be read under the wrong fields.
void registerEntryRead(Dispatcher &d) {
    const QList<ArgKind> twoStrings{ArgKind::String, ArgKind::String};
    d.add(kEntrEstoque, QStringLiteral("GetLanctoEst"), twoStrings, readByKey<headerColumns, entryHeaderSql>);
    d.add(kEntrEstoque, QStringLiteral("GetItensEst"), twoStrings, readByKey<entryItemColumns, entryItemsSql>);
    d.add(kEntrEstoque, QStringLiteral("GetContaPagar"), twoStrings,
          readByKey<installmentColumns, entryInstallmentsSql>);
}

} // namespace est::appserver
