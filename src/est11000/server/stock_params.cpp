// The branch's stock parameters, loaded once per branch.
#include "entry/frm_entr_estoque.h"

#include "net/check_result.h"
#include "server/remote_call.h"
#include "server/remote_methods.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"

namespace est11000 {

// Makes sure cdsParamEstoque holds the given branch's row, returning at once when it already does
// and otherwise fetching it under the retry discipline of RemoteCall.
void TfrmEntrEstoque::GetParamEstoque(const QString &branch, const QString &kind, const QString &operationType) {
    if (cdsParamEstoque.active() && !cdsParamEstoque.isEmpty() &&
        cdsParamEstoque.fieldByName(QStringLiteral("CDFILIAL")).asString() == branch)
        return;
    const CallAnimation animation{mainForm(), est::aviFetch, msgPadrao.Msg(QStringLiteral("Param_Filial"))};
    RemoteCall(netEstoque, this, animation, [&] {
        // Call, check and load sit in one block so that a retry repeats all three; if the check
        // raises, setData is not reached.
        cdsParamEstoque.setData(
            est::CheckResultServ(rdmEstoque::GetParamEstoque(netEstoque, branch, kind, operationType), true, 0));
    });
}

} // namespace est11000
