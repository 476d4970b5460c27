// Until the business rules land: no rule refuses anything.
#include "appserver/writes/write_plan.h"

namespace est::appserver {

bool RuleAnswer::refused() const {
    if (!errors.isEmpty())
        return true;
    for (const BudgetRow &b : budget)
        if (b.refusal())
            return true;
    return false;
}

void checkConfirmRules(CallContext &, const WritePlan &, RuleAnswer &) {}
void checkDeleteRules(CallContext &, const WritePlan &, RuleAnswer &) {}

} // namespace est::appserver
