#pragma once
// The list behind a search button: the rows of a look-up query copied into a
// dataset whose own fields give the pick list its column titles, widths and
// hidden columns.
#include "data/client_dataset.h"

#include <QList>

namespace est {
class DialectQuery;
}

namespace est11000 {

class LookupList {
public:
    LookupList(const QString &name, const QList<est::FieldSpec> &fields);
    LookupList(const LookupList &) = delete;
    LookupList &operator=(const LookupList &) = delete;

    // Replaces the rows with the query's, column by column by name; the
    // dataset ends on its first row.
    void load(const est::DialectQuery &query);

    est::ClientDataSet cds;
    est::DataSource dts{&cds};
};

} // namespace est11000
