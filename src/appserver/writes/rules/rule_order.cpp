// The order the rules run in, and so the order of the answer's rows: the
// entry's own refusals first (the error list of the entry shows the first
// of them), then the items' in item order, then the budgets (element 2).
// Every rule runs, so the operator sees all that is wrong at once.
#include "appserver/writes/rules/rules.h"

namespace est::appserver {

bool RuleAnswer::refused() const {
    for (const ErrorRow &e : errors)
        // The assigned numbers travel in the same packet and refuse nothing.
        if (e.cdErro != u"NRLANCESTQ" && e.cdErro != u"NRLANCTONF")
            return true;
    for (const BudgetRow &b : budget)
        if (b.refusal())
            return true;
    return false;
}

void checkConfirmRules(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer) {
    checkDocumentRegistered(ctx, plan, answer); // EST11000_1
    checkAccessKeyRegistered(ctx, plan, answer); // NFE_CHAVE
    checkClosedDay(ctx, plan, answer);          // LIB00200_2
    checkPendingInventory(ctx, plan, answer);   // LIB00200_4
    checkFinancialIndex(ctx, plan, answer);     // INDICEFIN
    checkInactiveProducts(ctx, plan, answer);   // EST11000_2
    checkStocklessProducts(ctx, plan, answer);  // EST11000_4
    checkStockPlaces(ctx, plan, answer);        // Almox_Erro, Local_Erro
    checkNegativeStock(ctx, plan, answer);      // LIB00200_3
    checkBudgets(ctx, plan, answer);            // ORC1, ORC2, ORC3, ORC4
}

// A settled installment is refused by the database itself when the write
// path deletes it (settledInstallmentRefusal reads that refusal).
void checkDeleteRules(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer) {
    checkClosedDay(ctx, plan, answer);        // LIB00200_2
    checkPendingInventory(ctx, plan, answer); // LIB00200_4
    checkNegativeStock(ctx, plan, answer);    // LIB00200_3
}

} // namespace est::appserver
