/*
 * Passes the query's own parameters to the list overload for the test.
 */
#include "suite/exist_param.h"

namespace est {

bool ExistParam(const DialectQuery &query, const QString &name) {
    return ExistParam(query.params(), name);
}

} // namespace est
