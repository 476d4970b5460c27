// Connects the item dataset's events, its amount fields' validators and the
// item grid's handlers.
#include "entry/frm_entr_estoque.h"

#include "vcl/data_grid.h"

namespace est11000 {

// The handlers hold a bare pointer to this form, so they must not be called once it is gone.
void TfrmEntrEstoque::wireItemHandlers() {
    est::ClientDataSet &ds = cdsItensEst;
    // The three amount validators belong together: quantity and unit value write the total, and
    // the total writes the unit value, with boTotaItem stopping the circle.
    ds.fieldByName(QStringLiteral("QTTOTLANCTO")).onValidate = [this](est::Field &) {
        cdsItensEstQTTOTLANCTOValidate();
    };
    ds.fieldByName(QStringLiteral("VRUNILANCTO")).onValidate = [this](est::Field &) {
        cdsItensEstVRUNILANCTOValidate();
    };
    ds.fieldByName(QStringLiteral("VRTOTLANCTO")).onValidate = [this](est::Field &) {
        cdsItensEstVRTOTLANCTOValidate();
    };
    ds.beforeOpen = [this](est::ClientDataSet &) { cdsItensEstBeforeOpen(); };
    ds.beforePost = [this](est::ClientDataSet &) { cdsItensEstBeforePost(); };
    ds.beforeInsert = [this](est::ClientDataSet &) { cdsItensEstBeforeInsert(); };
    ds.onNewRecord = [this](est::ClientDataSet &) { cdsItensEstNewRecord(); };
    ds.beforeEdit = [this](est::ClientDataSet &) { cdsItensEstBeforeEdit(); };
    // Post and cancel share one handler because either one ends the row's editing and must lock
    // again the product column that cdsItensEstBeforeInsert opened.
    ds.afterPost = [this](est::ClientDataSet &) { cdsItensEstAfterPostOrCancel(); };
    ds.afterCancel = [this](est::ClientDataSet &) { cdsItensEstAfterPostOrCancel(); };
    ds.beforeDelete = [this](est::ClientDataSet &) { cdsItensEstBeforeDelete(); };
    // Reached only when cdsItensEstBeforeDelete returns normally; a deletion from the focused grid
    // ends there in an abort, with the row marked or restored instead of removed.
    ds.afterDelete = [this](est::ClientDataSet &) { cdsItensEstAfterDelete(); };
    dtsItemsEst.onStateChange = [this](est::DataSource &) { dtsItemsEstStateChange(); };

    dbgItens->OnColEnter = [this] { dbgItensColEnter(); };
    dbgItens->OnColExit = [this] { dbgItensColExit(); };
    dbgItens->OnEditButtonClick = [this] { dbgItensEditButtonClick(); };
    // The key goes by reference, so the handler can change it for the grid.
    dbgItens->OnKeyDown = [this](int &key, Qt::KeyboardModifiers m) { dbgItensKeyDown(key, m); };
    dbgItens->OnKeyPress = [this](QChar &key) { dbgItensKeyPress(key); };
    dbgItens->OnDblClick = [this] { dbgItensDblClick(); };
    dbgItens->OnDrawColumnCell = [this](est::GridDrawCell &cell) { dbgItensDrawColumnCell(cell); };
}

} // namespace est11000
