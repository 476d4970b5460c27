// The events of the header dataset that guard its changes, the three guards
// the commands share (inventory, status block, release check) and the
// items' conversion to stock units.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "records/header_rules.h"
#include "server/remote_methods.h"
#include "shell/flag_scope.h"
#include "shell/module_state.h"

#include "data/errors.h"
#include "net/check_result.h"
#include "suite/business_library.h"
#include "suite/consiste.h"
#include "suite/dialogs.h"
#include "suite/host_state.h"
#include "vcl/edit.h"

namespace est11000 {

// Guards the header dataset's insert, edit, delete and post, and converts the items to stock
// units. The before-events call the shared checks; statusBlock and releaseCheck stop a change by
// throwing, so the steps behind them do not run. boVerifLiber, shared with the entry date's exit,
// tells whether an edit still owes the release check. A new row gets its defaults after the
// insert, and the post turns blank fields into nulls before it records which ones are empty.
void TfrmEntrEstoque::inventoryCheck() {
    const QString branch = medCdFilial->text();
    est::ValidaInventario(netEstoque, branch, est::DataProc(branch));
}

void TfrmEntrEstoque::statusBlock(const est::ClientDataSet &header) {
    // An empty key means that the pair of flags blocks nothing, and the caller goes on.
    const QString key = statusBlockKey(header.fieldByName(QStringLiteral("IDBLOQUEADO")).asString(),
                                       header.fieldByName(QStringLiteral("IDSTATUS")).asString());
    if (key.isEmpty())
        return;
    est::MensErroAbort(msgPadrao.Msg(key, {header.fieldByName(QStringLiteral("NRLANCTONF")).asString()}));
}

// Asks the same question as the entry date's exit, but for the date already in the dataset and
// without moving the focus. Returning means that the entry may be changed; a declined question
// throws Abort.
void TfrmEntrEstoque::releaseCheck() {
    if (!cdsErrosLanc.isEmpty())
        cdsErrosLanc.emptyDataSet();
    cdsErrosLanc.setData(est::CheckResultServ(
        rdmEntrEstoque::Verif_Liberacao(netEntrEstoque,
                                        cdsLanctoEst.fieldByName(QStringLiteral("CDFILIMOVI")).asString(),
                                        cdsLanctoEst.fieldByName(QStringLiteral("DTLANCESTQ")).asDateTime()),
        true, 0));
    if (hasErrorCode(cdsErrosLanc, QStringLiteral("Lib00200_2")) &&
        msgPadrao.ShowMsg(QStringLiteral("Lanc_Bloq_Impl"), est::MsgDlgType::Confirmation,
                          est::MsgDlgBtn::Yes | est::MsgDlgBtn::No, 0) != est::mrYes)
        throw est::Abort();
}

void TfrmEntrEstoque::cdsLanctoEstBeforeInsert() { inventoryCheck(); }

void TfrmEntrEstoque::cdsLanctoEstAfterInsert() {
    const auto set = [this](const char *name, const QVariant &value) {
        cdsLanctoEst.fieldByName(QLatin1String(name)).setValue(value);
    };
    set("VRPRODUTOS", 0.0);
    set("IDTPLANCTO", QStringLiteral("2"));
    set("IDALTCUSMED", QStringLiteral("S"));
    set("IDENTRSAIDOP", QStringLiteral("E"));
    set("IDBLOQUEADO", QStringLiteral("N"));
    set("IDDOCFISCAL", QStringLiteral("N"));
    set("IDDOCFINANC", QStringLiteral("S"));
    set("CDTIPOOPER", QStringLiteral("10"));
    set("CDFILIAL", est::FiliProc());
    set("CDFILIMOVI", medCdFilial->text());
    set("CDFILIRECE", medCdFilial->text());
    // With no branch row loaded the three fields are set to null, so nothing from another branch
    // stays in them.
    const bool branchRow = qryFilial.isOpen() && !qryFilial.isEmpty();
    for (const char *name : {"CDEMPRESA", "CDINSCESTA", "CDINSCMUNI"})
        set(name, branchRow ? QVariant(qryFilial.asString(QLatin1String(name))) : QVariant());
    set("IDORIGDESTNF", stockParam(*this, "IDORIGDESTOP"));
    set("CDOPERADOR", est::Operador());
}

void TfrmEntrEstoque::cdsLanctoEstBeforeEdit() {
    // statusBlock returns when it finds no message for the flags, so an entry not marked N can
    // still reach the checks below.
    if (cdsLanctoEst.fieldByName(QStringLiteral("IDBLOQUEADO")).asString() != QLatin1String("N"))
        statusBlock(cdsLanctoEst);
    inventoryCheck();
    // The flag is cleared after the check has returned. A declined question throws first, so the
    // next attempt to edit asks again.
    if (boVerifLiber) {
        releaseCheck();
        boVerifLiber = false;
    }
}

void TfrmEntrEstoque::cdsLanctoEstBeforeDelete() {
    if (cdsLanctoEst.fieldByName(QStringLiteral("IDBLOQUEADO")).asString() == QLatin1String("N"))
        inventoryCheck();
    else
        statusBlock(cdsLanctoEst);
}

void TfrmEntrEstoque::cdsLanctoEstBeforePost() {
    // Judges the value as required once more, because a post can come without the operator having
    // left Panel4.
    if (isEditing(cdsLanctoEst))
        Vd_ValidaDoc(true);
    // An entry without a sending party carries no fiscal-note number.
    if (cdsLanctoEst.state() == est::DataSetState::Insert && Text_Forn().isEmpty())
        cdsLanctoEst.fieldByName(QStringLiteral("NRLANCTONF")).clear();
    // A single blank is how the stock tables spell "no location": it must
    // survive the clearing of blank fields, or the entry loses its place.
    est::Field &location = cdsLanctoEst.fieldByName(QStringLiteral("CDLOCALESTOQ"));
    // Read before Seta_Campo_Null runs, since afterwards a single blank could no longer be told
    // from an empty location.
    const bool noLocation = location.asString() == QLatin1String(" ");
    est::Seta_Campo_Null(cdsLanctoEst);
    if (noLocation)
        location.setAsString(QStringLiteral(" "));
    // Taken last, so that the list shows the fields as they go to the post, with the restored
    // location counted.
    stCamposNulos = emptyFieldList(cdsLanctoEst);
}

void TfrmEntrEstoque::Atualiza_Lancto() {
    cdsItensEst.disableControls();
    FlagScope rewriting(boAlterar);
    // Declared after the flag scope and so destroyed before it: the controls come back while that
    // scope is still open, also when a post throws.
    const auto enable = qScopeGuard([this] { cdsItensEst.enableControls(); });
    const auto field = [this](const char *name) -> est::Field & {
        return cdsItensEst.fieldByName(QLatin1String(name));
    };
    // Starts at the first item wherever the cursor stood, and leaves it past the last one.
    for (cdsItensEst.first(); !cdsItensEst.eof(); cdsItensEst.next()) {
        // Worked out before any of the row's fields is written, so the three results come from the
        // same input.
        const StockUnits units = stockUnits(field("QTTOTLANCTO").asFloat(), field("VRUNILANCTO").asFloat(),
                                            field("VRFATOCONV").asFloat());
        cdsItensEst.edit();
        field("QTLANCTOEST").setValue(units.quantity);
        // The gross value and the stock value both receive the one converted value.
        field("VRLANCTOBRUT").setValue(units.value);
        field("VRLANCTOEST").setValue(units.value);
        cdsItensEst.post();
    }
}

} // namespace est11000
