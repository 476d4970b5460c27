// The header dataset's events and the header controls' handlers.
#include "entry/frm_entr_estoque.h"

namespace est11000 {

void TfrmEntrEstoque::wireHeaderHandlers() {
    cdsLanctoEst.beforeInsert = [this](est::ClientDataSet &) { cdsLanctoEstBeforeInsert(); };
    cdsLanctoEst.afterInsert = [this](est::ClientDataSet &) { cdsLanctoEstAfterInsert(); };
    cdsLanctoEst.beforeEdit = [this](est::ClientDataSet &) { cdsLanctoEstBeforeEdit(); };
    cdsLanctoEst.beforeDelete = [this](est::ClientDataSet &) { cdsLanctoEstBeforeDelete(); };
    cdsLanctoEst.beforePost = [this](est::ClientDataSet &) { cdsLanctoEstBeforePost(); };
}

} // namespace est11000
