// The screen's two connections to the application server.
#include "entry/frm_entr_estoque.h"

#include "server/remote_methods.h"
#include "suite/host_state.h"

namespace est11000 {

// Host and port are taken again before every attempt, so a reconnect
// follows a change of the host's settings.
void TfrmEntrEstoque::netEntrEstoqueBeforeConnect(est::TNetConnection &connection) {
    connection.setHost(est::WebURL());
    connection.setPort(est::WebPort());
}

void TfrmEntrEstoque::netEstoqueBeforeConnect(est::TNetConnection &connection) {
    connection.setHost(est::WebURL());
    connection.setPort(est::WebPort());
}

} // namespace est11000
