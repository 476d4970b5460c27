#pragma once
// The screens' direct look-ups: one SQL text per dialect (Oracle, the
// default; MS SQL Server; InterBase). A null dialect text means the default
// text serves that dialect too. Where the maintenance screen and the filter
// screen have look-ups of the same name with different texts, the constant
// carries the screen: _Header (maintenance screen's header), _Item (its item
// grid), _Filter (entry filter), _ErrorViewer (error viewer).
//
//   est::DialectQuery q = lookupQuery(lookup::qryFilial, db);
#include "db/dialect_query.h"

#include <QList>

namespace est11000 {

struct LookupSql {
    const char *name; // the component's name on its screen
    const char *oracle;
    const char *mssql;     // nullptr: the Oracle text
    const char *interbase; // nullptr: the Oracle text
    bool readOnly = true;
};

namespace lookup {

// Maintenance screen: header parties and series.
extern const LookupSql qryFornecedor_Header; // all suppliers, for the search button
extern const LookupSql qryValidForne;        // P_NRINSJURFORN
extern const LookupSql qryCliente;           // P_NRINSJURCLIE
extern const LookupSql qryFilial;            // P_CDFILIAL
extern const LookupSql qryFiliEmit;          // P_CDFILIAL
extern const LookupSql qrySerieEntr_Header;  // every series
// Maintenance screen: items.
extern const LookupSql qryValidProd_Item; // P_CDPRODUTO = tree code
extern const LookupSql qryProdGtin_Item;  // P_CDGTIN = the bar code (EAN-13/GTIN)
extern const LookupSql adqProdMovi;       // P_CDPRODUTO = tree code
extern const LookupSql qryProduto_Item;   // P_CDNVPRODUTO = last level
// Error viewer.
extern const LookupSql qryProduto_ErrorViewer; // P_CDPRODUTO = internal code
// Entry filter.
extern const LookupSql qryFornecedor_Filter; // P_NRINSJURFORN
extern const LookupSql qryCliente_Filter;    // P_NRINSJURCLIE
extern const LookupSql qryFilial_Filter;     // P_CDFILIAL
extern const LookupSql qryAlmoxarifado;      // P_CDFILIAL, P_CDALMOXARIFE
extern const LookupSql qryLocalizacao;       // P_CDFILIAL, P_CDALMOXARIFE, P_CDLOCALESTOQ
extern const LookupSql qryValidProd_Filter;  // P_CDPRODUTO = tree code
extern const LookupSql qryProduto_Filter;    // every product
extern const LookupSql qrySerieEntr_Filter;  // P_SERIE
extern const LookupSql qryProdLista;         // P_CDNVPRODUTO = last level; not read-only

// Every look-up above, for the tests that run them all.
const QList<const LookupSql *> &all();

} // namespace lookup

// A query holding the look-up's texts, on `db`.
est::DialectQuery lookupQuery(const LookupSql &sql, const QSqlDatabase &db);

} // namespace est11000
