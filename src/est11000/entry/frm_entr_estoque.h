#pragma once
// TfrmEntrEstoque, the stock-entry maintenance screen EST11000: the
// composition root of the module. The class is declared once, here; its
// members are defined by subsystem:
//   entry/frm_entr_estoque.cpp     composition (components, Tags, wiring)
//   shell/screen_lifecycle.cpp     CriaLancEstEntra, FormCreate/Show/Activate/Deactivate/Close
//   shell/key_hook.cpp             OnMessage, the application-message hook
//   server/connections.cpp         netEntrEstoque/netEstoque and their before-connect handlers
//   server/stock_params.cpp        GetParamEstoque
//   entry/browse*.cpp, entry/control_states*.cpp, entry/header_*.cpp
//                                  branch panel, page flow, control states, header checks
//   items/*.cpp                    item rows and their checks, the product checks,
//                                  marking and guards, the item grid and bar-code entry
//   nfe/import_*.cpp               the import of a supplier's NF-e into a new entry
//
// The handlers the base form binds by name (its virtual functions) are
// overridden here; the screen's own components are wired in the constructor.
// Components are public, as the screen's other units (the entry filter, the
// error viewer) reach them through frmEntrEstoque. The widgets belong to
// the form (Qt parent); datasets, data sources, queries and connections are
// members.
#include "records/entry_datasets.h"
#include "server/remote_methods.h"
#include "db/dialect_query.h"
#include "net/net_connection.h"
#include "suite/frm_padrao.h"
#include "vcl/message_hook.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class QLabel;

namespace est {
class DBDateEditPlus;
class DataGrid;
class DbEdit;
class DbLookupCombo;
class Edit;
class Field;
class FlatButton;
class GridColumn;
struct GridDrawCell;
class GroupBox;
class Label;
class MaskEdit;
class MenuItem;
class Notebook;
class Panel;
class PopupMenu;
class TBtnPesquisa;
class TabSheet;
} // namespace est

namespace est11000 {

struct NfeInvoice;
struct NfeItemMatch;

class TfrmEntrEstoque : public est::TfrmPadrao {
public:
    explicit TfrmEntrEstoque(QWidget *parent = nullptr);
    ~TfrmEntrEstoque() override;

    // ---- Own components (the inherited ones come from TfrmPadrao) ----------

    // Command bar panMenu: own buttons. sbtFiltro "Filtrar"; sbtVisualizaErros
    // "Visualizar Erros", disabled at start. The two hidden images are the
    // item grid's error marks.
    est::FlatButton *sbtFiltro = nullptr;
    est::FlatButton *sbtVisualizaErros = nullptr;
    // sbtImportarNfe "Importar NF-e": fills the entry being inserted from a
    // supplier's NF-e XML; enabled only while inserting (nfe/import_command.cpp).
    est::FlatButton *sbtImportarNfe = nullptr;
    QLabel *imgComErro = nullptr;
    QLabel *imgSemErro = nullptr;

    // Branch panel, above the pages; every control Tag 10.
    est::Panel *panFiltro = nullptr;
    est::Label *lblFilial = nullptr;           // "Filial de Origem"
    est::MaskEdit *medCdFilial = nullptr;      // ">aaaa;0; ", at most 4 characters
    est::TBtnPesquisa *btpFilial = nullptr;    // "Filial", associated with medCdFilial, list dtsFilial
    est::Edit *edtNmFilial = nullptr;          // branch name, disabled

    // Form page tshFormulario: header group inside Panel4, item group.
    est::Panel *Panel4 = nullptr;
    est::GroupBox *grbDados = nullptr;
    est::Notebook *nbkFornecedor = nullptr;    // pages "Fornecedor", "Cliente", "Filial"
    est::Label *lblForn = nullptr;
    est::DbEdit *dbeInscForn = nullptr;        // NRINSJURNF, Tag 3
    est::TBtnPesquisa *btpFornecedor = nullptr;
    est::Label *lblNmRazao = nullptr;
    est::DbEdit *dbeNmRazForn = nullptr;       // NMRAZSOCFORN, Tag 3, disabled
    est::Label *lblClie = nullptr;
    est::DbEdit *dbeInscClie = nullptr;        // NRINSJURNF, Tag 3
    est::TBtnPesquisa *btpCliente = nullptr;
    est::Label *lblNmRazClie = nullptr;
    est::DbEdit *dbeNmRazClie = nullptr;       // NMRAZSOCCLIE, Tag 3, disabled
    est::Label *lblFili = nullptr;
    est::DbEdit *dbeFiliEmit = nullptr;        // CDFILIEMIT
    est::TBtnPesquisa *btpFiliEmit = nullptr;
    est::Label *lblNmFiliEmit = nullptr;
    est::DbEdit *dbeNmFiliEmit = nullptr;      // NMFILIEMIT, disabled
    est::Label *lblEntrada = nullptr;          // "Data de Entrada"
    est::DBDateEditPlus *dbdEntrada = nullptr; // DTLANCESTQ, Tag 3
    est::Label *lblVrDoc = nullptr;            // "Valor Documento"
    est::DbEdit *dbeValorDoc = nullptr;        // VRNOTAFISC, Tag 3, at most 18 characters
    est::Label *lblDtEmissao = nullptr;        // "Data de Emissão"
    est::DBDateEditPlus *dbdEmissao = nullptr; // DTEMISSAO, Tag 3
    est::Label *lblNDoc = nullptr;             // "Nº Documento"
    est::DbEdit *dbeDoc = nullptr;             // NRNOTAFISC, Tag 3
    est::Label *lblSerie = nullptr;            // "Série"
    est::DbLookupCombo *dlcSerie = nullptr;    // CDSERIEENTR, Tag 3, list from qrySerieEntr
    est::Label *lblDesc = nullptr;             // "Descrição"
    est::DbEdit *dbeDescricao = nullptr;       // DSLANCESTQ, Tag 3
    est::GroupBox *grbProdutos = nullptr;      // " Dados do Produto "
    est::DataGrid *dbgItens = nullptr;         // on dtsItemsEst

    // Installment page (own).
    est::TabSheet *tshVencimento = nullptr;    // "Vencimento"
    est::DataGrid *dbgContaPagar = nullptr;    // on dtsContaPagar

    // Menus: own items.
    est::MenuItem *mnuVenc = nullptr;           // under mnuOperacao, "&Vencimento"
    est::MenuItem *mnuVisualizaErros = nullptr; // under mnuManutencao, Ctrl+E, disabled
    est::MenuItem *mnuFiltro = nullptr;         // under mnuManutencao, Ctrl+L
    est::MenuItem *mnuImportarNfe = nullptr;    // under mnuManutencao, "Importar NF-e (XML)..."
    est::PopupMenu *pmnErros = nullptr;         // opened by program only
    est::MenuItem *mnuErrosLanc = nullptr;      // "Erros no Lançamento"
    est::MenuItem *mnuErrosItem = nullptr;      // "Erros no Item"

    // ---- Non-visual components --------------------------------------------

    est::TNetConnection netEntrEstoque; // "Est11000.rdmEntrEstoque"
    est::TNetConnection netEstoque;     // "Est00000.rdmEstoque"

    // Every dataset of the screen and its data sources. dtsPadrao (inherited)
    // is set to cdsLanctoEst; the header controls are bound to it.
    EntryDataSets data;
    est::ClientDataSet &cdsRomaEntrada = data.cdsRomaEntrada;
    est::ClientDataSet &cdsLanctoEst = data.cdsLanctoEst;
    est::ClientDataSet &cdsItensEst = data.cdsItensEst;
    est::ClientDataSet &cdsContaPagar = data.cdsContaPagar;
    est::ClientDataSet &cdsParamEstoque = data.cdsParamEstoque;
    est::ClientDataSet &cdsVerLanctoEst = data.cdsVerLanctoEst;
    est::ClientDataSet &cdsLanctoEstAux = data.cdsLanctoEstAux;
    est::ClientDataSet &cdsErrosLanc = data.cdsErrosLanc;
    est::ClientDataSet &cdsErrosGop = data.cdsErrosGop;
    est::ClientDataSet &cdsProdFili = data.cdsProdFili;
    est::ClientDataSet &cdsVdProdFili = data.cdsVdProdFili;
    est::ClientDataSet &cdsAuditoria = data.cdsAuditoria;
    est::DataSource &dtsRomaEntrada = data.dtsRomaEntrada;
    est::DataSource &dtsItemsEst = data.dtsItemsEst;
    est::DataSource &dtsContaPagar = data.dtsContaPagar;
    est::DataSource &dtsVdProdFili = data.dtsVdProdFili;

    // Look-ups on the host's database connection (texts in records/lookup_sql).
    est::DialectQuery qryFilial;     // P_CDFILIAL
    est::DialectQuery qryFiliEmit;   // P_CDFILIAL
    est::DialectQuery qryFornecedor; // every supplier, for the search button
    est::DialectQuery qryValidForne; // P_NRINSJURFORN
    est::DialectQuery qryCliente;    // P_NRINSJURCLIE
    est::DialectQuery qrySerieEntr;  // every series
    est::DialectQuery qryValidProd;  // P_CDPRODUTO
    est::DialectQuery qryProdGtin;   // P_CDGTIN
    est::DialectQuery adqProdMovi;   // P_CDPRODUTO
    est::DialectQuery qryProduto;    // P_CDNVPRODUTO
    // Search-list copies of look-ups, for the search buttons and the series combo.
    est::ClientDataSet cdsFilial{QStringLiteral("cdsFilial")};
    est::DataSource dtsFilial{&cdsFilial};
    est::ClientDataSet cdsSerieEntr{QStringLiteral("cdsSerieEntr")};
    est::DataSource dtsSerieEntr{&cdsSerieEntr};
    est::ClientDataSet cdsProduto{QStringLiteral("cdsProduto")};
    est::DataSource dtsProduto{&cdsProduto};
    // The party search buttons' lists.
    est::ClientDataSet cdsFornecedor{QStringLiteral("cdsFornecedor")};
    est::DataSource dtsFornecedor{&cdsFornecedor};
    est::ClientDataSet cdsCliente{QStringLiteral("cdsCliente")};
    est::DataSource dtsCliente{&cdsCliente};
    est::ClientDataSet cdsFiliEmit{QStringLiteral("cdsFiliEmit")};
    est::DataSource dtsFiliEmit{&cdsFiliEmit};

    // ---- Private state of the screen (public for the filter and the viewer) -

    QPoint ptMenuErros;       // where pmnErros opens
    QString stSeries;         // series list chosen in the filter
    QString stDocumentos;     // document list chosen in the filter
    QString stProdutos;       // product list chosen in the filter
    QString stCamposNulos;    // header fields null or empty, each followed by '|'

    // ---- Lifecycle (shell) ------------------------------------------------

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormDeactivate() override;
    void FormClose(est::CloseAction &action) override;
    // The application-message hook, installed through MsgEventForm.
    void OnMessage(est::KeyMessage &message, bool &handled);
    // The display-size rule: exactly 640 x 480 keeps the designed height and
    // offers maximise; any other display takes the main window's height less 105.
    void applyDisplaySize();
    // The host's main window (the window holding the MDI area), or this
    // screen's own window when it runs outside a host.
    QWidget *mainForm() const;

    // ---- Server access ----------------------------------------------------

    void netEntrEstoqueBeforeConnect(est::TNetConnection &connection);
    void netEstoqueBeforeConnect(est::TNetConnection &connection);
    // Loads cdsParamEstoque for the branch unless it already holds that
    // branch's row; under RemoteCall.
    void GetParamEstoque(const QString &branch, const QString &kind, const QString &operationType);

    // ---- Browse and page flow (entry/browse*.cpp) ------------------------

    void panFiltroEnter();
    void panFiltroExit();
    void medCdFilialChange();
    void medCdFilialExit();
    void sbtFiltroClick();   // also mnuFiltro
    void dtsRomaEntradaStateChange();
    void sbtProcurarClick() override;
    void sbtVerificarClick() override;
    void cdsRomaEntradaAfterScroll();
    void cdsLanctoEstAfterScroll();
    void pgcPadraoChanging(bool &allowChange) override;
    // Leaving the installment page: the installment being typed needs its
    // days (NRDIAS_menor), then it is posted.
    void installmentLeavingCheck();
    void pgcPadraoChange() override; // runs the base form's page change first
    // The search command by the page shown and the grid that has the focus.
    void enableSearch();
    void dbgItensEnter();
    void dbgItensExit();
    void dbgContaPagarEnter();
    void dbgContaPagarExit();

    // ---- Control states (entry/control_states*.cpp) ----------------------

    void Habilita();
    void Desabilita();
    void Habil();
    void HabilitaPan(bool enabled);
    void ControlTabStop(bool on);
    void DisableForInsert();
    void Enable_Componentes();
    void dtsPadraoStateChange() override;
    void dbnPadraoClick() override;

    // ---- Header (entry/header_*.cpp) --------------------------------------

    // Branch validation; with messages a refusal is shown and aborts, without
    // them an empty code is passed over silently.
    void Vd_Filial(bool showMessages);
    // The party text: the text of the party edit of the page the notebook
    // shows (dbeInscForn, dbeInscClie, dbeFiliEmit); empty for any other page.
    QString Text_Forn() const;
    void btpFilialBeforePesq(est::TBtnPesquisa &sender, bool &cancel);
    void btpFilialAfterPesq(est::TBtnPesquisa &sender);
    // The exit checks of the party edit of the entry's kind, the issue date
    // and the document value, run before the form page is left.
    void headerExitChecks();
    void BloqueiaNF(bool block);
    void VrDoc_Color();

    // ---- Maintenance commands and header events (entry/header_commands.cpp,
    //      entry/header_events.cpp, entry/header_document.cpp) -------------

    void sbtIncluirClick() override;
    void sbtAlterarClick() override;
    void sbtExcluirClick() override;
    void sbtCancelarClick() override;
    void cdsLanctoEstBeforeInsert();
    void cdsLanctoEstAfterInsert();
    void cdsLanctoEstBeforeEdit();
    void cdsLanctoEstBeforeDelete();
    void cdsLanctoEstBeforePost();
    // The branch's pending inventory refuses (ValidaInventario) for the
    // branch in medCdFilial on its processing date.
    void inventoryCheck();
    // Refuses a blocked entry (IDBLOQUEADO not "N") with its status's text.
    void statusBlock(const est::ClientDataSet &header);
    // Asks the server whether the header's branch and date may still change;
    // a closed day asks Lanc_Bloq_Impl and anything but Yes aborts.
    void releaseCheck();
    // The deletion request of the current entry with the acknowledged codes.
    void Exclusao(const QString &aceitos);
    // Every item's quantity and values in stock units (before confirming).
    void Atualiza_Lancto();
    // The document value of an entry with a party; a refusal aborts.
    void Vd_ValidaDoc(bool required);

    // ---- Header parties (entry/header_parties.cpp) -------------------------

    // The party of the edit's page: its registration (or branch code) looked
    // up and written into the header; a refusal aborts with the focus there.
    void Vd_Fornecedor(bool required);
    void Vd_Cliente(bool required);
    void Vd_FiliEmit(bool required);
    void btpFornecedorBeforePesq(est::TBtnPesquisa &sender, bool &cancel);
    void btpFornecedorAfterPesq(est::TBtnPesquisa &sender);
    void btpClienteBeforePesq(est::TBtnPesquisa &sender, bool &cancel);
    void btpClienteAfterPesq(est::TBtnPesquisa &sender);
    void btpFiliEmitBeforePesq(est::TBtnPesquisa &sender, bool &cancel);
    void btpFiliEmitAfterPesq(est::TBtnPesquisa &sender);
    void dbeInscFornExit();
    void dbeInscClieExit();
    void dbeFiliEmitExit();
    void nbkFornecedorEnter();
    void nbkFornecedorExit();

    // ---- Header dates, document and value (entry/header_dates.cpp) -------

    void dbdEntradaExit();
    void dbdEmissaoExit();
    void dbeDocExit();
    void dbeValorDocExit();
    void Panel4Exit();
    // The items' movement date, from the current item to the last.
    void GravDtItem(const QDateTime &date);

    // ---- Items (items/*.cpp) ------------------------------------------------

    // Amount consistency of the row being edited: each write of one amount
    // recomputes the one it decides.
    void cdsItensEstQTTOTLANCTOValidate();
    void cdsItensEstVRUNILANCTOValidate();
    void cdsItensEstVRTOTLANCTOValidate();
    void cdsItensEstBeforeOpen();
    void cdsItensEstBeforePost();
    void cdsItensEstBeforeInsert();
    void cdsItensEstNewRecord();
    void cdsItensEstBeforeEdit();
    void cdsItensEstAfterPostOrCancel();
    void cdsItensEstBeforeDelete();
    void cdsItensEstAfterDelete();
    void dtsItemsEstStateChange();
    void Vd_Quantidade();
    void Vd_ValorUnitario();
    void Vd_ValorTotal();
    // Sum of the values of the items not marked for deletion.
    double VrProdutos();
    // The typed code's product into the row; leavingColumn picks the variant
    // of the code column's exit (else the one before posting).
    void resolveProduct(const QString &code, bool leavingColumn);
    void assignStockPlace();
    // The server's checks of the row's product for the branch.
    void productBranchCheck();
    void priceToleranceCheck();
    void ValidaPedidoAnalise(const QString &mode);
    void dbgItensColEnter();
    void dbgItensColExit();
    void dbgItensEditButtonClick();
    // The product search of the branch; on a pick cdsProduto stands on the chosen row.
    bool pickProduct();
    void dbgItensKeyDown(int &key, Qt::KeyboardModifiers modifiers);
    void dbgItensKeyPress(QChar &key);
    void dbgItensDblClick();
    void qryProdutoBeforeOpen();
    // Adds the "OK" column when the last confirmation left errors.
    void addErrorColumn();
    // A scanner's code typed into the code column of a new row (bar codes on
    // when IDUTCODBARRA or IDUTCODBARFI is "S"): resolved as a product.
    void takeScannedCode(const QString &code);
    // The tree code of the product with that GTIN; empty when none has it.
    QString productByGtin(const QString &gtin);
    void dbgItensDrawColumnCell(est::GridDrawCell &cell);
    // ---- Payable installments (installments/*.cpp) ------------------------

    // Replaces the installments by the server's proposal for the header's
    // party, value and dates; nothing happens without a value above zero or
    // without the supplier's payment form, or when the proposal is empty.
    void GravaVencimento();
    // The sum of VRORIGPAG over every installment, unrounded; the cursor is
    // left past the last row.
    double TotalVenc();
    // The installments' sum against the document value (for confirmation):
    // a difference shows the installment page and refuses with "Soma".
    void VerificaSomaVenc();
    void cdsContaPagarBeforeInsert();
    void cdsContaPagarNewRecord();
    void cdsContaPagarBeforeEdit();
    void cdsContaPagarBeforePost();
    void cdsContaPagarBeforeDelete();
    void cdsContaPagarAfterDelete();
    void cdsContaPagarAfterScroll();
    void cdsContaPagarDTORIGVENPAGSetText(est::Field &field, const QString &text);
    void dtsContaPagarStateChange();
    void dbgContaPagarColEnter();
    void dbgContaPagarColExit();
    void dbgContaPagarKeyPress(QChar &key);
    void dbgContaPagarKeyDown(int &key, Qt::KeyboardModifiers shift);
    // The branch lets installments be typed ("A") and the document value is known.
    bool installmentsTypable() const;
    // ---- Confirmation, deletion and error results (confirm/*.cpp) ---------

    void sbtConfirmarClick() override;
    // The confirmation with the accepted codes ("0" or "#LIB00200_3#").
    void Confirma(const QString &aceitos);
    bool RetornouErro(const QString &aceitos) const;
    QString ResultIrreg() const;
    bool ResultErroLanc() const;
    bool ResultErroItem(const QString &cdArvProd) const;
    // The item grid's stock-status column back, when it is out.
    void stockColumnBack();
    void stockColumnOut();

    // ---- Commands with bodies elsewhere -----------------------------------

    // The status word of an installment (catalogue "EmAberto", "Liberado",
    // "Baixado"), only while the installment page is shown.
    void cdsContaPagarIDSTATPAGGetText(est::Field &sender, QString &text, bool displayText);

    void sbtImprimirClick() override;
    void sbtVisualizaErrosClick(); // also mnuVisualizaErros
    void mnuVencClick();
    // Asks for an NF-e XML file and fills the entry being inserted from it,
    // through the checks typing runs; any refusal leaves the entry as it was.
    void sbtImportarNfeClick(); // also mnuImportarNfe
    // The import command enabled exactly while an entry is being inserted.
    void importCommandState();
    void mnuFolhaDadosClick() override;
    void mnuFormularioClick() override;

private:
    // A page menu item: the page changes as a click on its tab changes it;
    // on the page shown, the page change handling runs again.
    void pageFromMenu(est::TabSheet *page);
    bool itemRowEditing = false; // the item dataset's last state was edit or insert
    // Key table of OnMessage, for a key-down while this screen is active.
    void translateKey(est::KeyMessage &message, QWidget *focus);
    void jumpToNextParent(QWidget *from, bool forward);

    // The answer of Confirmar read and settled (the request is kept for the
    // repeat after the operator accepts irregular stock).
    void confirmAnswer(rdmEntrEstoque::ConfirmarRequest &request, est::RemoteResult answer, const QString &aceitos);
    void viewerButton(bool enabled);

    void buildCommandBar();
    void buildBranchPanel();
    void buildFormPage();
    void buildPartyPages();
    void buildInstallmentPage();
    void buildMenus();
    void buildLookups();
    void wireHandlers();
    // Connects the browsing handlers (entry/browse_branch.cpp).
    void wireBrowseHandlers();
    // Connects the header dataset's events and the header's controls.
    void wireHeaderHandlers();
    // Connects the item dataset's events and the item grid (items/item_wiring.cpp).
    void wireItemHandlers();
    // Connects the installment dataset's events and the installment grid.
    void wireInstallmentHandlers();
    void wireInstallmentGrid();
    // Refuses a change of the installments of an entry the server holds blocked.
    void installmentServerCopyCheck();
    void generateOnEmptyGrid();
    // The installment page enabled while the form page is, unless the branch keeps none.
    void openInstallmentPage();
    void postInstallmentOnExit();
    void focusPartyOf(const QString &kind);
    void editingMenus();
    void cancelEntry();
    // The form page to the front (with its change handler) for a refusal.
    void showFormPage();
    void validateParty(est::DbEdit *edit, const char *informKey, bool required,
                       const std::function<void()> &lookUp);
    void writeHeader(std::initializer_list<std::pair<const char *, QString>> values);
    void startEditForPick();
    void showRegistrationMasked(est::ClientDataSet &list, const char *registration, const char *kind);
    void partyChanged(est::DbEdit *edit, const char *nameField, bool withDescription);
    void registrationEnter(est::DbEdit *edit);
    void registrationMasked();
    [[noreturn]] void refuseAt(QWidget *control, const QString &key);
    // The focus to a control a refusal names, safely from inside a focus change.
    void giveFocus(QWidget *control);
    // The series the header offers, read once when no filter opened them.
    void ensureSeriesList();
    // The NF-e import (nfe/import_command.cpp, nfe/import_fill.cpp): the checks before anything is
    // touched, the fill as typing does it, and the way back when it is refused.
    void importInvoice(const NfeInvoice &invoice);
    void fillFromInvoice(const NfeInvoice &invoice, const QList<NfeItemMatch> &matches,
                         const QStringList &treeCodes);
};

} // namespace est11000
