#pragma once
// The business rules of a confirmation or a deletion, one function per rule.
// checkConfirmRules / checkDeleteRules (rule_order.cpp) run them in their
// fixed order; each one can also be called on its own. A rule only reads,
// through the call's context (so inside the call's transaction), and appends
// its rows to the answer. Item rules run one query per bounded chunk of
// distinct values over the whole plan, never one per item.
//
// Item rows name the item so the screen finds it: CDOBJETO the item's
// CDARVPROD, CDOBJETO2 its CDPRODUTO.
#include "appserver/writes/write_plan.h"

#include <QHash>
#include <optional>

namespace est::appserver {

// Entry rules (one row at most each).
void checkDocumentRegistered(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer); // EST11000_1
void checkAccessKeyRegistered(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer); // NFE_CHAVE
void checkClosedDay(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer);          // LIB00200_2
void checkPendingInventory(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer);   // LIB00200_4
void checkFinancialIndex(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer);     // INDICEFIN

// Item rules (one row per item concerned, in the plan's item order).
void checkInactiveProducts(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer);  // EST11000_2
void checkStocklessProducts(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer); // EST11000_4
void checkStockPlaces(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer); // Almox_Erro, Local_Erro
void checkNegativeStock(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer); // LIB00200_3

// Budget rows (element 2): ORC1/ORC2 refusals, ORC3/ORC4 warnings.
void checkBudgets(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer);

// What the items use of the monthly budgets, by budget kind ("C", "D"): the
// sum of VRTOTLANCTO of the items whose product (CDPRODUTO) has an
// IDTPORCAMENTO. CONSUMO is kept with the same measure.
QHash<QString, double> budgetUse(CallContext &ctx, const QList<PlannedItem> &items);

// Did the operator accept a negative stock position ("-1" or "#LIB00200_3#")?
bool acceptsNegativeStock(const QString &accepted);

// The database refuses to delete a settled installment with a text that
// starts with "ORA-20501"; this turns such a driver message into the answer's
// row (CDOBJETO the database's text). Nothing for any other message.
std::optional<ErrorRow> settledInstallmentRefusal(const QString &databaseText);

} // namespace est::appserver
