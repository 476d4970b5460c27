// An NF-e is received once: its access key on any other entry, of any
// branch, refuses the confirmation.
#include "appserver/sql_util.h"
#include "appserver/writes/rules/rules.h"

namespace est::appserver {

void checkAccessKeyRegistered(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer) {
    const QString key = plan.nrChaveNfe.trimmed();
    if (key.isEmpty())
        return;
    Statement q = ctx.run(QStringLiteral("SELECT CDFILIAL, NRLANCESTQ FROM LANCESTQ WHERE NRCHAVENFE = ?"
                                         " AND NOT (CDFILIAL = ? AND NRLANCESTQ = ?)"
                                         " ORDER BY CDFILIAL, NRLANCESTQ"),
                          {textValue(key), textValue(plan.cdFilial.trimmed()), textValue(plan.nrLancEstq.trimmed())});
    if (q.next())
        answer.errors.append({QStringLiteral("NFE_CHAVE"), key,
                              q.value(0).toString().trimmed() + u'/' + q.value(1).toString().trimmed()});
}

} // namespace est::appserver
