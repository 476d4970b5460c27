#pragma once
// The report package's parameter test, as the screens call it before they
// set a parameter that a prepared text may or may not hold:
//
//   if (ExistParam(qryProduto.params(), QStringLiteral("P_CDFILIAL")))
//       qryProduto.setParam(QStringLiteral("P_CDFILIAL"), branch);
//
// The list form is the database layer's (db/dialect_query.h); the query
// form reads the parameters of the text the query's connection runs, so a
// name that only another dialect's text holds is not there.
#include "db/dialect_query.h"

namespace est {

// True when the query's active text has a parameter of that name (without
// regard to case; the name is written without its ':').
bool ExistParam(const DialectQuery &query, const QString &name);

} // namespace est
