#pragma once
// The totals a confirmation checks before it sends an entry: the items'
// value against the document value, and the installments' sum against it.
// Sums are not rounded; each check rounds only for its comparison.
#include <QString>

namespace est {
class ClientDataSet;
}

namespace est11000 {

// VRTOTLANCTO of every item not marked for deletion (IDSTATUS "D"). The
// cursor does not move.
double itemsTotal(const est::ClientDataSet &items);

// VRORIGPAG of every installment. The cursor does not move.
double installmentsTotal(const est::ClientDataSet &installments);

// The document value agrees with the items' total when both show the same
// at two decimals.
bool documentMatchesItems(double documentValue, double itemsTotal);

// The installments agree with the document value when both round to the
// same whole number (halves to the even one): cents that vanish there pass.
bool installmentsMatchDocument(double documentValue, double installmentsTotal);

} // namespace est11000
