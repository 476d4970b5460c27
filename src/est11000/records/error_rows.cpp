/*
 * Searches the CDERRO column of an error dataset for given codes; the whole-entry check is the
 * same search with two fixed codes.
 */
#include "error_rows.h"

#include "data/client_dataset.h"

namespace est11000 {

bool sameErrorCode(const QString &code, QLatin1String expected) {
    return code.compare(expected, Qt::CaseInsensitive) == 0;
}

bool hasErrorCode(const est::ClientDataSet &errors, std::initializer_list<QLatin1String> codes) {
    // A closed dataset, or one without CDERRO, counts as holding no code, and its fields are not
    // looked up while it is closed.
    const est::Field *cdErro = errors.active() ? errors.findField(QStringLiteral("CDERRO")) : nullptr;
    if (!cdErro)
        return false;
    for (int row = 0; row < errors.recordCount(); ++row) {
        const QString code = errors.valueAt(row, cdErro->index()).toString();
        for (QLatin1String expected : codes)
            if (sameErrorCode(code, expected))
                return true;
    }
    return false;
}

bool entryHasErrors(const est::ClientDataSet &errors) {
    return hasErrorCode(errors, {QLatin1String("EST11000_1"), QLatin1String("LIB00200_4")});
}

} // namespace est11000
