#pragma once
// The error rows a confirmation or deletion answers with (cdsErrosLanc:
// CDERRO, CDOBJETO, CDOBJETO2). Codes are always compared without regard to
// letter case: the server spells them as it likes ("Est11000_1", "EST11000_1").
#include <QString>
#include <initializer_list>

namespace est {
class ClientDataSet;
}

namespace est11000 {

bool sameErrorCode(const QString &code, QLatin1String expected);

// Whether a row of the open error dataset carries one of the codes.
bool hasErrorCode(const est::ClientDataSet &errors, std::initializer_list<QLatin1String> codes);

// Errors of the entry as a whole (a registered document, a refused release),
// which the entry's error list shows.
bool entryHasErrors(const est::ClientDataSet &errors);

} // namespace est11000
