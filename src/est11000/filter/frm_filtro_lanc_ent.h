#pragma once
// TfrmFiltroLancEnt, the entry filter EST11100: the modal dialog that
// chooses which entries of the maintenance screen's branch are listed, and
// fetches that list into the maintenance screen's cdsRomaEntrada.
//
// Created once per life of the maintenance screen (filter::frmFiltroLancEnt)
// and only hidden when closed: the maintenance screen's refresh builds its
// request again from the hidden screen's controls (MontaFiltro), and its
// insert command reads the warehouse and location typed here. Each
// activation puts the criteria of the last successful request back (the
// record), unless a request is running (filter::boGetData).
//
// The members are defined by concern:
//   frm_filtro_lanc_ent.cpp   composition of the controls and wiring
//   filter_lifecycle.cpp      creation, showing, activation, closing, keys, reset, default dates
//   filter_validation.cpp     field handlers, look-ups, rights checks, Vd_ routines, searches
//   filter_request.cpp        confirmation, date checks, MontaFiltro, the record
//   selection_lists.cpp       the Todos/Lista/Intervalo choices and the list buttons
// Components are public: the maintenance screen and the tests reach them.
#include "db/dialect_query.h"
#include "filter/filter_arguments.h"
#include "filter/lookup_list.h"
#include "filter/record_filter.h"
#include "server/remote_methods.h"
#include "suite/frm_roti_geral.h"

#include <functional>

namespace est {
class ComboBox;
class DateEditPlus;
class Edit;
class FlatButton;
class GroupBox;
class Label;
class MaskEdit;
class Notebook;
class RadioButton;
class TBtnPesquisa;
} // namespace est

namespace est11000 {

class TfrmEntrEstoque;

class TfrmFiltroLancEnt : public est::TfrmRotiGeral {
public:
    explicit TfrmFiltroLancEnt(QWidget *parent = nullptr);
    ~TfrmFiltroLancEnt() override;

    // ---- Components (grbDadosRel, in tab order) ---------------------------

    est::FlatButton *sbtDesfazer = nullptr; // in panBotoes, hint "Desfazer"

    est::GroupBox *GroupBox1 = nullptr;     // " Destinatário/Remetente "
    est::ComboBox *cbbDestRem = nullptr;    // "Fornecedor", "Cliente", "Filial", "Todos"
    est::Notebook *nbkFornecedor = nullptr; // one page per party kind
    est::MaskEdit *medInscForn = nullptr;
    est::TBtnPesquisa *btpFornecedor = nullptr;
    est::Edit *edtNmForn = nullptr;
    est::MaskEdit *medInscClie = nullptr;
    est::TBtnPesquisa *btpCliente = nullptr;
    est::Edit *edtNmCliente = nullptr;
    est::MaskEdit *medFilial = nullptr; // ">aaaa;0; "
    est::TBtnPesquisa *btpFilial = nullptr;
    est::Edit *edtNmFilial = nullptr;
    est::MaskEdit *MaskEdit1 = nullptr; // page "Todos": inert placeholders
    est::TBtnPesquisa *BtnPesquisa1 = nullptr;
    est::Edit *Edit1 = nullptr;

    est::GroupBox *GroupBox2 = nullptr;
    est::Label *lblAlmoxarifado = nullptr;
    est::MaskEdit *medCdAlmoxarife = nullptr; // ">aaaaaa;0; "
    est::TBtnPesquisa *btpAlmoxarife = nullptr;
    est::Edit *edtNmAlmoxarife = nullptr;
    est::Label *lblLocalizacao = nullptr;
    est::MaskEdit *medCdLocaliza = nullptr; // ">aaaaaa;0; "
    est::TBtnPesquisa *btpLocaliza = nullptr;
    est::Edit *edtNmLocaliza = nullptr;

    est::GroupBox *GroupBox4 = nullptr; // " Data de Entrada "
    est::Label *Label1 = nullptr;
    est::DateEditPlus *depEntrIni = nullptr;
    est::Label *Label2 = nullptr;
    est::DateEditPlus *depEntrFim = nullptr;
    est::GroupBox *GroupBox3 = nullptr; // " Data de Emissão "
    est::Label *Label62 = nullptr;
    est::DateEditPlus *depEmisIni = nullptr;
    est::Label *Label65 = nullptr;
    est::DateEditPlus *depEmisFim = nullptr;

    est::GroupBox *GroupBox5 = nullptr; // " Série "
    est::RadioButton *rdgTodos = nullptr;
    est::RadioButton *rdgLista = nullptr;
    est::TBtnPesquisa *btpSerie = nullptr;

    est::GroupBox *GroupBox6 = nullptr; // "Produto"
    est::RadioButton *rbtProdTodos = nullptr;
    est::RadioButton *rbtListaProd = nullptr;
    est::TBtnPesquisa *btpListaProduto = nullptr;
    est::RadioButton *rbtInterProd = nullptr;
    est::Label *lblProdIni = nullptr;
    est::MaskEdit *medProdIni = nullptr;
    est::TBtnPesquisa *btpProdIni = nullptr;
    est::Label *lblProdFin = nullptr;
    est::MaskEdit *medProdFin = nullptr;
    est::TBtnPesquisa *btpProdFin = nullptr;

    est::GroupBox *GroupBox7 = nullptr; // "Nº Documento"
    est::RadioButton *rbtDocTodos = nullptr;
    est::RadioButton *rbtDocLista = nullptr;
    est::TBtnPesquisa *btpListaDoc = nullptr;

    // ---- Look-ups on the host's database (texts in records/lookup_sql) ----

    est::DialectQuery qryFornecedor;   // P_NRINSJURFORN
    est::DialectQuery qryCliente;      // P_NRINSJURCLIE
    est::DialectQuery qryFilial;       // P_CDFILIAL
    est::DialectQuery qryAlmoxarifado; // P_CDFILIAL, P_CDALMOXARIFE
    est::DialectQuery qryLocalizacao;  // P_CDFILIAL, P_CDALMOXARIFE, P_CDLOCALESTOQ
    est::DialectQuery qryValidProd;    // P_CDPRODUTO
    est::DialectQuery qryProduto;      // every product
    est::DialectQuery qrySerieEntr;    // P_SERIE
    est::DialectQuery qryProdLista;    // P_CDNVPRODUTO

    // The search buttons' lists (copies of the queries above) and the
    // server's packets.
    LookupList lstFornecedor;
    LookupList lstCliente;
    LookupList lstFilial;
    LookupList lstAlmoxarifado;
    LookupList lstLocalizacao;
    LookupList lstProduto;
    LookupList lstSerieEntr;
    LookupList lstProdLista;
    est::ClientDataSet cdsNumDoc{QStringLiteral("cdsNumDoc")};
    est::DataSource dtsNumDoc{&cdsNumDoc};
    est::ClientDataSet cdsMaxData{QStringLiteral("cdsMaxData")};
    est::DataSource &dtsSerieEntr = lstSerieEntr.dts;
    est::DataSource &dtsProdLista = lstProdLista.dts;

    // ---- Screen handlers -----------------------------------------------------

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormClose(est::CloseAction &action) override;
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift) override;
    void sbtDesfazerClick();
    void Atualiza_Datas();

    // ---- Request ----------------------------------------------------------------

    void sbtConfirmaClick() override;
    // The 21 arguments of GetRomaEntrada from the controls as they are now
    // (also the maintenance screen's refresh, from the hidden screen).
    rdmEntrEstoque::RomaEntradaRequest MontaFiltro() const;
    // The busy animation's caption over this screen as the pages of a long list arrive.
    std::function<void(qint64 loaded, qint64 total)> listProgress();
    void Vd_Datas();

    // ---- Field validation ------------------------------------------------------

    void Vd_Fornecedor();
    void Vd_Cliente();
    void Vd_Filial();
    void Vd_Almoxarife();
    void Vd_Localizacao();
    void Vd_Produto();
    void Vd_Serie();
    void Vd_Documento();

    void cbbDestRemChange();
    void medInscFornEnter();
    void medInscFornChange();
    void medInscFornExit();
    void medInscClieEnter();
    void medInscClieChange();
    void medInscClieExit();
    void medFilialChange();
    void medFilialExit();
    void medCdAlmoxarifeChange();
    void medCdAlmoxarifeExit();
    void medCdLocalizaChange();
    void medCdLocalizaExit();
    void depEntrIniExit();
    void depEntrFimExit();
    void depEmisIniExit();
    void depEmisFimExit();
    void medProdIniExit();
    void medProdFinExit();

    // ---- Selection lists -------------------------------------------------------

    void rdgTodosClick();
    void rdgListaClick();
    void rbtDocTodosClick();
    void rbtDocListaClick();
    void rbtProdTodosClick();
    void rbtListaProdClick();
    void rbtInterProdClick();
    void btpSerieClick();
    void btpListaDocClick();
    void btpListaProdutoClick();
    void qryProdListaBeforeOpen();

private:
    void buildParty();
    void buildStockPlace();
    void buildDates();
    void buildChoices();
    void buildLookups();
    void wireSearches();
    void wireSearchHandlers();

    // The maintenance screen this filter serves (Error when it is gone).
    TfrmEntrEstoque &entrEstoque() const;
    // Its branch code as typed (medCdFilial) and as looked up there (qryFilial).
    QString filialLista() const;
    QString filialConsulta() const;
    QString productPicture() const;
    int productCodeLength() const;

    // Registration fields: the common steps of the supplier and customer sides.
    void enterInscricao(est::MaskEdit *edit, void (TfrmFiltroLancEnt::*change)());
    void validaInscricao(est::MaskEdit *edit, est::Edit *name, est::DialectQuery &query, const QString &param,
                         const QString &nameColumn, const QString &missingKey);
    // Looks the product code up in qryValidProd; true when it exists.
    bool produtoExiste(const QString &code);
    void validaProdutoCampo(est::MaskEdit *edit);
    // The choice handlers' shared part.
    void atualizaProduto();
    void storeRecord();

    TRecordFilter RecordFilter;
    // Set by each showing: the first activation of an opening restores the
    // record; later ones (back from a message box or the busy animation) do not.
    bool m_restorePending = false;
};

} // namespace est11000
