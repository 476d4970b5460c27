// The sending party of the header: supplier, customer or another branch,
// validated when its edit is left, picked by its search button.
#include "entry/browse_conditions.h"
#include "entry/frm_entr_estoque.h"
#include "shell/module_state.h"

#include "data/edit_mask.h"
#include "data/errors.h"
#include "suite/consiste.h"
#include "suite/dialogs.h"
#include "suite/search_button.h"
#include "vcl/colors.h"
#include "vcl/data_grid.h"
#include "vcl/date_edit.h"
#include "vcl/db_date_edit.h"
#include "vcl/db_edit.h"
#include "vcl/db_lookup_combo.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/label.h"
#include "vcl/notebook.h"
#include "vcl/page_control.h"

namespace est11000 {

namespace {

// True while a validation writes the party's fields: what it writes is not
// the operator changing the party.
bool writingParty = false;

// Holds the flag up for its own lifetime, so it drops on a normal return as well as when a look-up
// throws. partyChanged gives up at once while it is up. Two scopes must not be nested: the inner
// one would clear the flag while the outer one is still writing.
struct PartyWrite {
    PartyWrite() { writingParty = true; }
    ~PartyWrite() { writingParty = false; }
};

// The registration as the look-ups hold it: digits without punctuation.
QString storedRegistration(const QString &typed) {
    // The clean-up changes its argument in place, so it works on a copy and the edit's text stays
    // as typed.
    QString s = typed;
    est::Ajusta_Inscricao(s);
    return s;
}

} // namespace

// The frame shared by the three party checks. The caller's lookUp finds the party, writes it into
// the header and refuses by throwing. A refusal brings the form page and the edit back to the
// operator.
void TfrmEntrEstoque::validateParty(est::DbEdit *edit, const char *informKey, bool required,
                                    const std::function<void()> &lookUp) {
    try {
        // A new entry may do without a party; an existing one keeps it.
        if (Text_Forn().isEmpty()) {
            // An existing entry is refused here even when required is false; an entry being
            // inserted returns quietly.
            if (cdsLanctoEst.state() == est::DataSetState::Edit)
                est::MensErroAbort(msgPadrao.Msg(QLatin1String(informKey)));
            return;
        }
        // Text_Forn reads the edit of the notebook page in front, which need not be the edit
        // passed in, so this one is tested on its own.
        if (est::EmptyString(edit->text())) {
            if (required)
                est::MensErroAbort(msgPadrao.Msg(QLatin1String(informKey)));
            return;
        }
        // Raised only around the look-up. It is destroyed before the handler below starts, so the
        // focus change there runs with the flag down.
        PartyWrite writing;
        lookUp();
    } catch (...) {
        // The page comes to the front before the focus is given. The same exception then travels
        // on, so whatever asked for the validation stops too.
        showFormPage();
        giveFocus(edit);
        throw;
    }
}

// Finds the supplier by registration through qryValidForne, kept apart from the qryFornecedor that
// fills the pick list. A pick writes only registration and name; the person kind and CDFORNECED
// reach the header here.
void TfrmEntrEstoque::Vd_Fornecedor(bool required) {
    validateParty(dbeInscForn, "Forn_inf", required, [this] {
        qryValidForne.close();
        qryValidForne.setParam(QStringLiteral("P_NRINSJURFORN"), storedRegistration(dbeInscForn->text()));
        qryValidForne.open();
        if (qryValidForne.isEmpty())
            est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Forn_Inv")));
        const QString kind = qryValidForne.asString(QStringLiteral("IDTPIJURFORN"));
        // The picture follows the kind just found, not the one still in IDTPIJURNF, so the number
        // written next shows under the right mask.
        cdsLanctoEst.fieldByName(QStringLiteral("NRINSJURNF")).setEditMask(est::PictPess(kind));
        writeHeader({{"NMRAZSOCFORN", qryValidForne.asString(QStringLiteral("NMRAZSOCFORN"))},
                     {"IDTPIJURNF", kind},
                     {"NRINSJURNF", qryValidForne.asString(QStringLiteral("NRINSJURFORN"))},
                     {"CDFORNECED", qryValidForne.asString(QStringLiteral("CDFORNECED"))}});
        // The fields stay written: the operator sees whom the refusal names.
        if (stockParam(*this, "IDBLOQFORIRR") == QLatin1String("S") &&
            qryValidForne.asString(QStringLiteral("IDSITUCADA")) == QLatin1String("I"))
            est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Forn_Ina")));
    });
}

// Same steps as for the supplier, but through qryCliente, which the search button also uses: the
// parameter set here stays in it until the button clears it.
void TfrmEntrEstoque::Vd_Cliente(bool required) {
    validateParty(dbeInscClie, "Clie_Inf", required, [this] {
        qryCliente.close();
        qryCliente.setParam(QStringLiteral("P_NRINSJURCLIE"), storedRegistration(dbeInscClie->text()));
        qryCliente.open();
        if (qryCliente.isEmpty())
            est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Cliente_Inv")));
        const QString kind = qryCliente.asString(QStringLiteral("IDTPIJURCLIE"));
        cdsLanctoEst.fieldByName(QStringLiteral("NRINSJURNF")).setEditMask(est::PictPess(kind));
        writeHeader({{"NMRAZSOCCLIE", qryCliente.asString(QStringLiteral("NMRAZSOCCLIE"))},
                     {"IDTPIJURNF", kind},
                     {"NRINSJURNF", qryCliente.asString(QStringLiteral("NRINSJURCLIE"))},
                     {"CDCLIENTE", qryCliente.asString(QStringLiteral("CDCLIENTE"))}});
    });
}

void TfrmEntrEstoque::Vd_FiliEmit(bool required) {
    validateParty(dbeFiliEmit, "Fili_Inf", required, [this] {
        // Vd_Filial passes medCdFilial through the same Ajusta call and writes the result back, so
        // the two codes can be compared as plain text below.
        const QString code = est::Ajusta(dbeFiliEmit->text(), 4);
        qryFiliEmit.close();
        qryFiliEmit.setParam(QStringLiteral("P_CDFILIAL"), code);
        qryFiliEmit.open();
        if (qryFiliEmit.isEmpty())
            est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Filial_N")));
        // Written before the test against the screen's own branch, so a refused branch still shows
        // its name. That name is NMRAZSOCFILI, as in a pick, not the NMFILIAL of the branch panel.
        writeHeader({{"CDFILIEMIT", qryFiliEmit.asString(QStringLiteral("CDFILIAL"))},
                     {"NMFILIEMIT", qryFiliEmit.asString(QStringLiteral("NMRAZSOCFILI"))},
                     {"NRINSJURNF", qryFiliEmit.asString(QStringLiteral("NRINSJURFILI"))},
                     {"IDTPIJURNF", qryFiliEmit.asString(QStringLiteral("IDTPIJURFILI"))}});
        // A transfer comes from another branch.
        if (code == medCdFilial->text())
            est::MensErroAbort(msgPadrao.Msg(QStringLiteral("Filial_Trans")));
    });
}

// Writes the values in the order of the list. The header must already be in an editing state: the
// exits test isEditing first, and the picks call startEditForPick.
void TfrmEntrEstoque::writeHeader(std::initializer_list<std::pair<const char *, QString>> values) {
    for (const auto &[name, value] : values)
        cdsLanctoEst.fieldByName(QLatin1String(name)).setAsString(value);
}

// ---- Search buttons ---------------------------------------------------------

void TfrmEntrEstoque::btpFornecedorBeforePesq(est::TBtnPesquisa &, bool &) {
    // Reopened for every search, so the list shows the current rows.
    qryFornecedor.close();
    qryFornecedor.open();
    cdsFornecedor.setData(qryFornecedor.toPacket());
    showRegistrationMasked(cdsFornecedor, "NRINSJURFORN", "IDTPIJURFORN");
}

void TfrmEntrEstoque::btpClienteBeforePesq(est::TBtnPesquisa &, bool &) {
    qryCliente.close();
    // Vd_Cliente leaves the last registration in this parameter; kept, it would narrow the list to
    // that one customer.
    qryCliente.clearParam(QStringLiteral("P_NRINSJURCLIE"));
    qryCliente.open();
    cdsCliente.setData(qryCliente.toPacket());
    showRegistrationMasked(cdsCliente, "NRINSJURCLIE", "IDTPIJURCLIE");
}

void TfrmEntrEstoque::btpFiliEmitBeforePesq(est::TBtnPesquisa &, bool &) {
    qryFiliEmit.close();
    // Cleared for the same reason: Vd_FiliEmit leaves the last branch code here.
    qryFiliEmit.clearParam(QStringLiteral("P_CDFILIAL"));
    qryFiliEmit.open();
    cdsFiliEmit.setData(qryFiliEmit.toPacket());
}

// A pick while browsing changes the entry shown: the edit command starts it.
void TfrmEntrEstoque::startEditForPick() {
    // An entry already being inserted or edited goes on as it is. This must come before
    // writeHeader, which needs the header open for changes.
    if (cdsLanctoEst.state() == est::DataSetState::Browse)
        sbtAlterarClick();
}

// Copies registration and name only; Vd_Fornecedor supplies kind and code when it validates the
// number.
void TfrmEntrEstoque::btpFornecedorAfterPesq(est::TBtnPesquisa &) {
    startEditForPick();
    writeHeader({{"NRINSJURNF", cdsFornecedor.fieldByName(QStringLiteral("NRINSJURFORN")).asString()},
                 {"NMRAZSOCFORN", cdsFornecedor.fieldByName(QStringLiteral("NMRAZSOCFORN")).asString()}});
}

void TfrmEntrEstoque::btpClienteAfterPesq(est::TBtnPesquisa &) {
    startEditForPick();
    writeHeader({{"NRINSJURNF", cdsCliente.fieldByName(QStringLiteral("NRINSJURCLIE")).asString()},
                 {"NMRAZSOCCLIE", cdsCliente.fieldByName(QStringLiteral("NMRAZSOCCLIE")).asString()}});
}

void TfrmEntrEstoque::btpFiliEmitAfterPesq(est::TBtnPesquisa &) {
    startEditForPick();
    writeHeader({{"CDFILIEMIT", cdsFiliEmit.fieldByName(QStringLiteral("CDFILIAL")).asString()},
                 {"NMFILIEMIT", cdsFiliEmit.fieldByName(QStringLiteral("NMRAZSOCFILI")).asString()}});
}

// The pick lists show each registration under the picture of its row's
// person kind; a row without a kind shows none.
void TfrmEntrEstoque::showRegistrationMasked(est::ClientDataSet &list, const char *registration,
                                             const char *kind) {
    const QString kindField = QLatin1String(kind);
    // The handler outlives this call: it holds the list by reference, so the list must live as
    // long as its field, and the kind's name by value. asString gives the stored number, not the
    // masked text, so a pick copies it without punctuation.
    list.fieldByName(QLatin1String(registration)).onGetText = [&list, kindField](est::Field &f, QString &text,
                                                                                bool) {
        // Read at display time from the list's current row, so persons of different kinds in one
        // list each get their own picture.
        const QString k = list.fieldByName(kindField).asString();
        text = k.isEmpty() ? QString() : est::EditMask(est::PictPess(k)).format(f.asString());
    };
}

// ---- Party edits -------------------------------------------------------------

void TfrmEntrEstoque::partyChanged(est::DbEdit *edit, const char *nameField, bool withDescription) {
    // Only the operator's typing passes. Writes by a validation, changes while the header is not
    // being edited and changes to an edit without focus are left alone.
    if (writingParty || !isEditing(cdsLanctoEst) || !edit->hasFocus())
        return;
    // The old name no longer belongs to the number being typed; the validation writes the new one.
    cdsLanctoEst.fieldByName(QLatin1String(nameField)).clear();
    for (QWidget *w : std::initializer_list<QWidget *>{dbeValorDoc, dbdEmissao, dbeDoc, dlcSerie, lblVrDoc,
                                                       lblDtEmissao, lblNDoc, lblSerie})
        w->setEnabled(true);
    // The caller decides whether the description opens together with the document fields.
    if (withDescription) {
        dbeDescricao->setEnabled(true);
        lblDesc->setEnabled(true);
    }
}

void TfrmEntrEstoque::registrationEnter(est::DbEdit *edit) {
    // The number is typed without punctuation.
    cdsLanctoEst.fieldByName(QStringLiteral("NRINSJURNF")).setEditMask(QString());
    // Selected after the mask is gone, so typing replaces the whole bare number.
    edit->selectAll();
}

void TfrmEntrEstoque::registrationMasked() {
    // Called on every exit from a registration edit, also with no header open, when there is no
    // field value to mask.
    if (!cdsLanctoEst.active())
        return;
    est::Field &registration = cdsLanctoEst.fieldByName(QStringLiteral("NRINSJURNF"));
    // An empty number keeps the empty mask, so no lone punctuation appears in the edit.
    if (!registration.asString().isEmpty())
        registration.setEditMask(
            est::PictPess(cdsLanctoEst.fieldByName(QStringLiteral("IDTPIJURNF")).asString()));
}

void TfrmEntrEstoque::dbeInscFornExit() {
    if (isEditing(cdsLanctoEst)) {
        if (dbeInscForn->text().isEmpty()) {
            // The supplier is optional until the document has a value: with a value typed and no
            // supplier, the empty edit takes the required colour.
            dbeInscForn->setColor(dbeValorDoc->text().isEmpty() ? est::color::window()
                                                                : est::color::requiredField());
        } else {
            dbeInscForn->setColor(est::color::requiredField());
            Vd_Fornecedor(true);
        }
        // Also reached with an empty number when the document has a value. validateParty then
        // refuses an existing entry and lets a new one pass.
        if (!boCancel && !dbeValorDoc->text().isEmpty())
            Vd_Fornecedor(true);
    }
    // Comes after the validation because the mask depends on the IDTPIJURNF it has just written. A
    // refusal throws past this call.
    registrationMasked();
}

void TfrmEntrEstoque::dbeInscClieExit() {
    // An empty number is passed on too, since validateParty decides whether the entry may do
    // without a customer. With boCancel set, nothing is checked and a half-typed number does not
    // hold the operator back.
    if (isEditing(cdsLanctoEst) && !boCancel)
        Vd_Cliente(true);
    registrationMasked();
}

void TfrmEntrEstoque::dbeFiliEmitExit() {
    // No mask to restore here: this edit holds a branch code, not a registration.
    if (isEditing(cdsLanctoEst) && !boCancel)
        Vd_FiliEmit(true);
}

void TfrmEntrEstoque::nbkFornecedorEnter() {
    // Opened while the operator is in the party panel; on leaving it, Enable_Componentes is called
    // again.
    for (QWidget *w : std::initializer_list<QWidget *>{dbeValorDoc, dbdEmissao, dbeDoc, dlcSerie, dbeDescricao})
        w->setEnabled(true);
    // The last answer's item errors are still there to see.
    if (sbtVisualizaErros->isEnabled())
        stockColumnBack();
}

void TfrmEntrEstoque::nbkFornecedorExit() {
    // Leaving the panel because another page came to the front changes nothing.
    if (isEditing(cdsLanctoEst) && pgcPadrao->activePage() == tshFormulario) {
        Enable_Componentes();
        // The value turns to the required colour once a party is filled in, so this is judged on
        // leaving the party.
        VrDoc_Color();
    }
}

} // namespace est11000
