// The deletion request of a whole entry, reached by the delete command once
// every client check passed and the operator confirmed.
#include "entry/frm_entr_estoque.h"

namespace est11000 {

void TfrmEntrEstoque::Exclusao(const QString &aceitos) {
    // The request to the server (DelLanctoEst) and the reading of its answer
    // are built with the confirmation; until then nothing is deleted.
    (void)aceitos;
}

} // namespace est11000
