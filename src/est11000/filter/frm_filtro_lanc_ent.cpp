// Composition of the entry filter: its controls in tab order, their initial
// state, the look-ups and the wiring of the handlers.
#include "filter/frm_filtro_lanc_ent.h"

#include "filter/filter_state.h"

#include "records/lookup_sql.h"
#include "shell/catalogues.h"
#include "suite/host_state.h"
#include "suite/picture.h"
#include "suite/search_button.h"
#include "vcl/choice_controls.h"
#include "vcl/colors.h"
#include "vcl/date_edit.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/label.h"
#include "vcl/notebook.h"
#include "vcl/panels.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

using est::FieldKind;
using est::FieldSpec;

namespace est11000 {

namespace {

// Returns the pointer it was given with its type unchanged, so a control can be created, named and
// assigned in one expression. The name goes through fromLatin1, so it has to stay within that
// character set.
template <class W> W *named(W *w, const char *name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A read-only box showing the name of what the code beside it identifies.
est::Edit *display(QWidget *parent, const char *name) {
    // Disabling the box stops typing, the button-face colour makes it look inactive, and dropping
    // the tab stop keeps keyboard travel on the code field and its button. The text is therefore
    // only ever set from code.
    auto *e = named(new est::Edit(parent), name);
    e->setEnabled(false);
    e->setColor(est::color::buttonFace());
    e->setTabStop(false);
    return e;
}

// An empty mask means setEditMask is not called at all, so the control keeps its default
// behaviour. The registration and product fields are built that way, while the branch, warehouse
// and location fields pass a mask.
est::MaskEdit *codeEdit(QWidget *parent, const char *name, const QString &mask) {
    auto *e = named(new est::MaskEdit(parent), name);
    if (!mask.isEmpty())
        e->setEditMask(mask);
    return e;
}

// Gives only the name and the shared hint. The button has no title, list or associated field until
// wireSearches supplies them.
est::TBtnPesquisa *searchButton(QWidget *parent, const char *name) {
    auto *b = named(new est::TBtnPesquisa(parent), name);
    b->setHint(QStringLiteral("Pesquisar"));
    return b;
}

// Describes a text column whose size also serves as its display width: spec("NMFILIAL", 30,
// "Nome") is a String of 30, shown 30 wide under "Nome". With no label, f.label keeps its default.
// Labels are read as UTF-8 because they carry accents, as in "Inscrição", while column names are
// plain Latin-1. Other field kinds must fill a FieldSpec directly.
FieldSpec spec(const char *name, int size, const char *label = nullptr, bool visible = true) {
    FieldSpec f;
    f.name = QString::fromLatin1(name);
    f.kind = FieldKind::String;
    f.size = size;
    f.displayWidth = size;
    if (label)
        f.label = QString::fromUtf8(label);
    f.visible = visible;
    return f;
}

// One row of a party page: code, search button, name.
void codeRow(QWidget *page, QWidget *code, QWidget *button, QWidget *name, int codeWidth) {
    // Constructing the layout on the page installs it there, so this may run only once per page.
    // The stretch of 1 goes to the name box alone, which absorbs the spare width while the code
    // keeps its fixed width.
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    code->setFixedWidth(codeWidth);
    row->addWidget(code);
    row->addWidget(button);
    row->addWidget(name, 1);
}

} // namespace

// The initialisers define the columns of each search list, in order. Columns passed with visible =
// false, such as IDTPIJURFORN or CDNVPRODUTO, have no label and stay in the record without being
// shown. The body then creates the controls, prepares the queries and attaches the handlers, in
// that order, because the wiring dereferences control pointers that are null until the build
// methods have run.
TfrmFiltroLancEnt::TfrmFiltroLancEnt(QWidget *parent)
    : est::TfrmRotiGeral(parent),
      lstFornecedor(QStringLiteral("qryFornecedor"),
                    {spec("IDTPIJURFORN", 1, nullptr, false), spec("NRINSJURFORN", 20, "Inscrição"),
                     spec("NMRAZSOCFORN", 40, "Razão Social")}),
      lstCliente(QStringLiteral("qryCliente"),
                 {spec("IDTPIJURCLIE", 1, nullptr, false), spec("NRINSJURCLIE", 20, "Inscrição"),
                  spec("NMRAZSOCCLIE", 50, "Razão Social")}),
      lstFilial(QStringLiteral("qryFilial"), {spec("CDFILIAL", 4, "Código"), spec("NMFILIAL", 30, "Nome"),
                                              spec("NRINSJURFILI", 20, nullptr, false)}),
      lstAlmoxarifado(QStringLiteral("qryAlmoxarifado"),
                      {spec("CDALMOXARIFE", 6, "Código"), spec("DSALMOXARIFE", 30, "Descrição")}),
      lstLocalizacao(QStringLiteral("qryLocalizacao"),
                     {spec("CDLOCALESTOQ", 6, "Código"), spec("DSLOCALESTOQ", 30, "Descrição")}),
      lstProduto(QStringLiteral("qryProduto"),
                 {spec("CDARVPROD", 20, "Código"), spec("CDPRODUTO", 10, nullptr, false),
                  spec("NMPRODUTO", 50, "Nome"), spec("CDNVPRODUTO", 1, nullptr, false)}),
      lstSerieEntr(QStringLiteral("qrySerieEntr"),
                   {spec("CDSERIEENTR", 5, "Código"), spec("DSSERIEENTR", 20, "Descrição")}),
      lstProdLista(QStringLiteral("qryProdLista"),
                   {spec("CDARVPROD", 20, "Código"), spec("NMPRODUTO", 50, "Nome"),
                    spec("CDPRODUTO", 10, nullptr, false), spec("CDNVPRODUTO", 1, nullptr, false),
                    spec("SGUNIDADE", 10, nullptr, false), spec("CDPRODESTO", 10, nullptr, false)}) {
    setObjectName(QStringLiteral("frmFiltroLancEnt"));
    setCaption(QStringLiteral("Filtro de Lançamentos de Entrada"));
    setHelpContext(10811300);
    lblCodTela->setCaption(QStringLiteral("EST11100"));
    // Has to come before wireSearches, which reads the supplier and customer titles and empty-list
    // messages out of msgPadrao.
    msgPadrao.setLines(msgPadraoFiltroLancEnt());

    sbtDesfazer = named(new est::FlatButton, "sbtDesfazer");
    sbtDesfazer->setCaption(QStringLiteral("Desfazer"));
    sbtDesfazer->setHint(QStringLiteral("Desfazer"));
    sbtDesfazer->setGlyph(style()->standardIcon(QStyle::SP_BrowserReload));
    sbtDesfazer->setIconSize(QSize(24, 24));
    addButton(sbtDesfazer);

    // The order of these four calls is also the order in which the groups enter criteriaLayout().
    // Qt's default tab order follows the creation of the widgets, so moving a call, or a control
    // within one, changes keyboard navigation as well as the layout.
    buildParty();
    buildStockPlace();
    buildDates();
    buildChoices();
    buildLookups();
    wireSearches();
    wireSearchHandlers();

    // Written as a FieldSpec because spec() always produces a String column and this one holds a
    // date and time.
    cdsMaxData.addField(FieldSpec{QStringLiteral("DTENTRSAID"), FieldKind::DateTime});
    cdsNumDoc.addFields({spec("IDMARCADO", 1), spec("NRNOTAFISC", 20, "Número Documento"),
                         spec("NRLANCTONF", 10, "Número Nota Fiscal")});
    // IDMARCADO stays in the data set, where code can still read and write it, but is not
    // displayed. The field must already have been added by addFields for fieldByName to find it.
    cdsNumDoc.fieldByName(QStringLiteral("IDMARCADO")).setVisible(false);
}

// The clean-up is tied to the registered instance: destroying another instance of this class
// leaves the module variables alone.
TfrmFiltroLancEnt::~TfrmFiltroLancEnt() {
    // However the screen goes, the module variables must not point at it.
    if (filter::frmFiltroLancEnt == this) {
        filter::frmFiltroLancEnt = nullptr;
        // dbpProduto is owned through this module variable and goes with the registered screen.
        // Deleting a null pointer does nothing, so it need not have been created, and resetting it
        // afterwards prevents a second delete.
        delete filter::dbpProduto;
        filter::dbpProduto = nullptr;
    }
}

// Builds one notebook page per kind of party, each with its own code field, button and name box,
// so what is typed for one kind is held apart from the others.
void TfrmFiltroLancEnt::buildParty() {
    GroupBox1 =
        named(new est::GroupBox(QStringLiteral(" Destinatário/Remetente "), grbDadosRel), "GroupBox1");
    auto *lay = new QHBoxLayout(GroupBox1);
    cbbDestRem = named(new est::ComboBox(GroupBox1), "cbbDestRem");
    cbbDestRem->setItems({QStringLiteral("Fornecedor"), QStringLiteral("Cliente"), QStringLiteral("Filial"),
                          QStringLiteral("Todos")});
    // OnChange is not attached until wireSearches, so this selection runs no handler of the
    // screen. That is why the notebook is set to page 0 separately at the end of this method.
    cbbDestRem->setItemIndex(0);
    lay->addWidget(cbbDestRem);
    nbkFornecedor = named(new est::Notebook(GroupBox1), "nbkFornecedor");
    lay->addWidget(nbkFornecedor, 1);

    QWidget *page = nbkFornecedor->addPage(QStringLiteral("Fornecedor"));
    medInscForn = codeEdit(page, "medInscForn", {});
    btpFornecedor = searchButton(page, "btpFornecedor");
    edtNmForn = display(page, "edtNmForn");
    codeRow(page, medInscForn, btpFornecedor, edtNmForn, 150);

    page = nbkFornecedor->addPage(QStringLiteral("Cliente"));
    medInscClie = codeEdit(page, "medInscClie", {});
    btpCliente = searchButton(page, "btpCliente");
    edtNmCliente = display(page, "edtNmCliente");
    codeRow(page, medInscClie, btpCliente, edtNmCliente, 150);

    page = nbkFornecedor->addPage(QStringLiteral("Filial"));
    // In VCL mask syntax this takes up to four optional alphanumeric characters in upper case,
    // leaves literals out of the text and uses a space as the blank. The four places match the
    // size of CDFILIAL in lstFilial.
    medFilial = codeEdit(page, "medFilial", QStringLiteral(">aaaa;0; "));
    btpFilial = searchButton(page, "btpFilial");
    edtNmFilial = display(page, "edtNmFilial");
    codeRow(page, medFilial, btpFilial, edtNmFilial, 60);

    page = nbkFornecedor->addPage(QStringLiteral("Todos"));
    MaskEdit1 = codeEdit(page, "MaskEdit1", {});
    // This page keeps the same three-part row as the others, but the field and the button are
    // disabled and wireSearches gives them no list and no handler.
    MaskEdit1->setText(QStringLiteral("Todos"));
    MaskEdit1->setEnabled(false);
    BtnPesquisa1 = searchButton(page, "BtnPesquisa1");
    BtnPesquisa1->setEnabled(false);
    Edit1 = display(page, "Edit1");
    codeRow(page, MaskEdit1, BtnPesquisa1, Edit1, 150);
    nbkFornecedor->setPageIndex(0);

    criteriaLayout()->addWidget(GroupBox1);
}

// Lays warehouse and location out in one grid so that their labels, codes, buttons and names line
// up in columns.
void TfrmFiltroLancEnt::buildStockPlace() {
    GroupBox2 = named(new est::GroupBox(grbDadosRel), "GroupBox2");
    auto *grid = new QGridLayout(GroupBox2);
    lblAlmoxarifado = named(new est::Label(QStringLiteral("Almoxarifado"), GroupBox2), "lblAlmoxarifado");
    // Six places, the size of CDALMOXARIFE in lstAlmoxarifado. The location field below uses the
    // same mask for the six of CDLOCALESTOQ, so mask and column size should change together.
    medCdAlmoxarife = codeEdit(GroupBox2, "medCdAlmoxarife", QStringLiteral(">aaaaaa;0; "));
    btpAlmoxarife = searchButton(GroupBox2, "btpAlmoxarife");
    edtNmAlmoxarife = display(GroupBox2, "edtNmAlmoxarife");
    lblLocalizacao = named(new est::Label(QStringLiteral("Localização"), GroupBox2), "lblLocalizacao");
    medCdLocaliza = codeEdit(GroupBox2, "medCdLocaliza", QStringLiteral(">aaaaaa;0; "));
    btpLocaliza = searchButton(GroupBox2, "btpLocaliza");
    edtNmLocaliza = display(GroupBox2, "edtNmLocaliza");
    lblAlmoxarifado->setFocusControl(medCdAlmoxarife);
    lblLocalizacao->setFocusControl(medCdLocaliza);
    medCdAlmoxarife->setFixedWidth(80);
    medCdLocaliza->setFixedWidth(80);
    grid->addWidget(lblAlmoxarifado, 0, 0);
    grid->addWidget(medCdAlmoxarife, 0, 1);
    grid->addWidget(btpAlmoxarife, 0, 2);
    grid->addWidget(edtNmAlmoxarife, 0, 3);
    grid->addWidget(lblLocalizacao, 1, 0);
    grid->addWidget(medCdLocaliza, 1, 1);
    grid->addWidget(btpLocaliza, 1, 2);
    grid->addWidget(edtNmLocaliza, 1, 3);
    // Only the name column grows with the window; the code fields are fixed at 80 and the buttons
    // keep their own width.
    grid->setColumnStretch(3, 1);
    criteriaLayout()->addWidget(GroupBox2);
}

// Both date ranges come from one local builder, so entry and issue dates share the same structure
// and differ only in names, captions and the members they fill.
void TfrmFiltroLancEnt::buildDates() {
    auto *row = new QHBoxLayout;
    // The date and label parameters are references to pointers: the builder writes the new
    // controls straight into the members passed by the caller, such as depEntrIni and Label1.
    // Taking them by value would leave those members null, and the setColor calls below would
    // dereference null. It also adds each finished group to the row, so the call order is the
    // left-to-right order.
    auto dateGroup = [&](const char *name, const QString &caption, const char *l1, est::DateEditPlus *&ini,
                         const char *iniName, const char *l2, est::DateEditPlus *&fim, const char *fimName,
                         est::Label *&lab1, est::Label *&lab2) {
        auto *g = named(new est::GroupBox(caption, grbDadosRel), name);
        auto *grid = new QGridLayout(g);
        lab1 = named(new est::Label(QStringLiteral("Inicial"), g), l1);
        ini = named(new est::DateEditPlus(g), iniName);
        lab2 = named(new est::Label(QStringLiteral("Final"), g), l2);
        fim = named(new est::DateEditPlus(g), fimName);
        lab1->setFocusControl(ini);
        lab2->setFocusControl(fim);
        grid->addWidget(lab1, 0, 0);
        grid->addWidget(ini, 0, 1);
        grid->addWidget(lab2, 1, 0);
        grid->addWidget(fim, 1, 1);
        row->addWidget(g);
        return g;
    };
    GroupBox4 = dateGroup("GroupBox4", QStringLiteral(" Data de Entrada "), "Label1", depEntrIni,
                          "depEntrIni", "Label2", depEntrFim, "depEntrFim", Label1, Label2);
    GroupBox3 = dateGroup("GroupBox3", QStringLiteral(" Data de Emissão "), "Label62", depEmisIni,
                          "depEmisIni", "Label65", depEmisFim, "depEmisFim", Label62, Label65);
    // Only the entry dates get the required-field colour; the issue dates keep the default one.
    // The colour is a visual cue and checks nothing by itself.
    depEntrIni->setColor(est::color::requiredField());
    depEntrFim->setColor(est::color::requiredField());
    // The row was created without a parent, and adding it here hands its ownership to the criteria
    // layout.
    criteriaLayout()->addLayout(row);
}

void TfrmFiltroLancEnt::buildChoices() {
    auto *row = new QHBoxLayout;
    auto listButton = [](QWidget *parent, const char *name) {
        auto *b = searchButton(parent, name);
        b->setEnabled(false);
        return b;
    };

    GroupBox5 = named(new est::GroupBox(QStringLiteral(" Série "), grbDadosRel), "GroupBox5");
    auto *v = new QVBoxLayout(GroupBox5);
    rdgTodos = named(new est::RadioButton(QStringLiteral("Todos"), GroupBox5), "rdgTodos");
    rdgLista = named(new est::RadioButton(QStringLiteral("Lista"), GroupBox5), "rdgLista");
    btpSerie = listButton(GroupBox5, "btpSerie");
    // No click handler is attached at this point, so checking the button does not adjust the rest
    // of the group. The initial disabled states have to be set explicitly, as listButton does.
    rdgTodos->setChecked(true);
    v->addWidget(rdgTodos);
    auto *h = new QHBoxLayout;
    h->addWidget(rdgLista);
    h->addWidget(btpSerie);
    h->addStretch();
    v->addLayout(h);
    v->addStretch();
    row->addWidget(GroupBox5);

    // The radio buttons of each group have that group box as parent, which keeps the series,
    // product and document choices independent of one another.
    GroupBox6 = named(new est::GroupBox(QStringLiteral("Produto"), grbDadosRel), "GroupBox6");
    auto *grid = new QGridLayout(GroupBox6);
    rbtProdTodos = named(new est::RadioButton(QStringLiteral("Todos"), GroupBox6), "rbtProdTodos");
    rbtListaProd = named(new est::RadioButton(QStringLiteral("Lista"), GroupBox6), "rbtListaProd");
    btpListaProduto = listButton(GroupBox6, "btpListaProduto");
    rbtInterProd = named(new est::RadioButton(QStringLiteral("Intervalo"), GroupBox6), "rbtInterProd");
    lblProdIni = named(new est::Label(QStringLiteral("de"), GroupBox6), "lblProdIni");
    medProdIni = codeEdit(GroupBox6, "medProdIni", {});
    btpProdIni = listButton(GroupBox6, "btpProdIni");
    lblProdFin = named(new est::Label(QStringLiteral("até"), GroupBox6), "lblProdFin");
    medProdFin = codeEdit(GroupBox6, "medProdFin", {});
    btpProdFin = listButton(GroupBox6, "btpProdFin");
    rbtProdTodos->setChecked(true);
    // The interval limits start disabled and grey like a display box, but keep their tab stop
    // because they become input fields when an interval is chosen. Enabling them therefore has to
    // restore the colour as well.
    for (est::MaskEdit *e : {medProdIni, medProdFin}) {
        e->setEnabled(false);
        e->setColor(est::color::buttonFace());
    }
    lblProdIni->setFocusControl(medProdIni);
    lblProdFin->setFocusControl(medProdFin);
    grid->addWidget(rbtProdTodos, 0, 0);
    grid->addWidget(rbtListaProd, 1, 0);
    grid->addWidget(btpListaProduto, 1, 1);
    grid->addWidget(rbtInterProd, 2, 0);
    grid->addWidget(lblProdIni, 2, 1);
    grid->addWidget(medProdIni, 2, 2);
    grid->addWidget(btpProdIni, 2, 3);
    grid->addWidget(lblProdFin, 3, 1);
    grid->addWidget(medProdFin, 3, 2);
    grid->addWidget(btpProdFin, 3, 3);
    // The product group takes the spare width of the row, as the other two groups are added
    // without a stretch.
    row->addWidget(GroupBox6, 1);

    GroupBox7 = named(new est::GroupBox(QStringLiteral("Nº Documento"), grbDadosRel), "GroupBox7");
    // v and h are reused here for new layouts; the earlier ones already belong to the series group
    // and are not affected.
    v = new QVBoxLayout(GroupBox7);
    rbtDocTodos = named(new est::RadioButton(QStringLiteral("Todos"), GroupBox7), "rbtDocTodos");
    rbtDocLista = named(new est::RadioButton(QStringLiteral("Lista"), GroupBox7), "rbtDocLista");
    btpListaDoc = listButton(GroupBox7, "btpListaDoc");
    rbtDocTodos->setChecked(true);
    v->addWidget(rbtDocTodos);
    h = new QHBoxLayout;
    h->addWidget(rbtDocLista);
    h->addWidget(btpListaDoc);
    h->addStretch();
    v->addLayout(h);
    v->addStretch();
    row->addWidget(GroupBox7);

    criteriaLayout()->addLayout(row);
}

// Assigns each query its SQL text and connection. The query members are default-constructed before
// this, so nothing may use them until it has run.
void TfrmFiltroLancEnt::buildLookups() {
    // A QSqlDatabase is a light handle, so the queries work on the host's one connection and no
    // new one is opened.
    const QSqlDatabase db = est::HostDatabase();
    qryFornecedor = lookupQuery(lookup::qryFornecedor_Filter, db);
    qryCliente = lookupQuery(lookup::qryCliente_Filter, db);
    qryFilial = lookupQuery(lookup::qryFilial_Filter, db);
    qryAlmoxarifado = lookupQuery(lookup::qryAlmoxarifado, db);
    qryLocalizacao = lookupQuery(lookup::qryLocalizacao, db);
    // Unlike the others, this query has no matching search list: produtoExiste uses it to check a
    // single typed product code.
    qryValidProd = lookupQuery(lookup::qryValidProd_Filter, db);
    qryProduto = lookupQuery(lookup::qryProduto_Filter, db);
    qrySerieEntr = lookupQuery(lookup::qrySerieEntr_Filter, db);
    qryProdLista = lookupQuery(lookup::qryProdLista, db);
}

// Gives the search buttons their field, title, list and empty-list message, then attaches the
// event handlers. It needs the finished controls and the loaded message catalogue.
void TfrmFiltroLancEnt::wireSearches() {
    // The list is taken by reference because the address of its dts is passed on; with a by-value
    // parameter the button would receive the address of a copy that dies when the call returns.
    auto wire = [](est::TBtnPesquisa *b, QWidget *associate, const QString &title, LookupList &list,
                   const QString &empty) {
        b->SetAssociate(associate);
        b->setTitle(title);
        b->setListSource(&list.dts);
        b->setEmptyMessage(empty);
    };
    // The catalogue holds the supplier's and the customer's texts; the others
    // are the search buttons' own.
    const auto text = [this](const char *key) { return msgPadrao.Msg(QString::fromLatin1(key)); };
    wire(btpFornecedor, medInscForn, text("Fornecedor"), lstFornecedor, text("Forn_emp"));
    wire(btpCliente, medInscClie, text("Cliente"), lstCliente, text("Clie_emp"));
    wire(btpFilial, medFilial, QStringLiteral("Filial"), lstFilial, QStringLiteral("Não há filial cadastrada."));
    wire(btpAlmoxarife, medCdAlmoxarife, QStringLiteral("Almoxarifado"), lstAlmoxarifado,
         QStringLiteral("Não há almoxarifado cadastrado para a filial informada."));
    wire(btpLocaliza, medCdLocaliza, QStringLiteral("Localização"), lstLocalizacao,
         QStringLiteral("Não há localização cadastrada para o almoxarifado."));
    // Both ends of the interval share lstProduto, so whatever is loaded into that list or filtered
    // in it for one button is also what the other one shows.
    wire(btpProdIni, medProdIni, QStringLiteral("Produto"), lstProduto, QStringLiteral("Não há produto cadastrado."));
    wire(btpProdFin, medProdFin, QStringLiteral("Produto"), lstProduto, QStringLiteral("Não há produto cadastrado."));
    // The list buttons run their own click handlers (selection_lists.cpp).
    btpSerie->setTitle(QStringLiteral("Série de Documentos de Entrada"));
    // The three list buttons get no SetAssociate call, since their result is a set of choices and
    // not a code for one edit field.
    btpSerie->setEmptyMessage(QStringLiteral("Não há série cadastrado."));
    btpSerie->setListSource(&lstSerieEntr.dts);
    btpListaDoc->setTitle(QStringLiteral("Documento Fiscal"));
    btpListaDoc->setEmptyMessage(QStringLiteral("Não há documento fiscal cadastrado."));
    // The document list comes from cdsNumDoc, whose columns are defined in the constructor, and
    // not from a LookupList filled by a local query.
    btpListaDoc->setListSource(&dtsNumDoc);
    btpListaProduto->setTitle(QStringLiteral("Produto"));
    btpListaProduto->setEmptyMessage(QStringLiteral("Não há produto cadastrado."));
    btpListaProduto->setListSource(&lstProdLista.dts);

    // Field handlers.
    cbbDestRem->OnChange = [this] { cbbDestRemChange(); };
    // Only the two registration fields have an enter handler. The branch, warehouse and location
    // fields react to change and exit, and the date and product fields to exit alone.
    medInscForn->OnEnter = [this] { medInscFornEnter(); };
    medInscForn->OnChange = [this] { medInscFornChange(); };
    medInscForn->OnExit = [this] { medInscFornExit(); };
    medInscClie->OnEnter = [this] { medInscClieEnter(); };
    medInscClie->OnChange = [this] { medInscClieChange(); };
    medInscClie->OnExit = [this] { medInscClieExit(); };
    medFilial->OnChange = [this] { medFilialChange(); };
    medFilial->OnExit = [this] { medFilialExit(); };
    medCdAlmoxarife->OnChange = [this] { medCdAlmoxarifeChange(); };
    medCdAlmoxarife->OnExit = [this] { medCdAlmoxarifeExit(); };
    medCdLocaliza->OnChange = [this] { medCdLocalizaChange(); };
    medCdLocaliza->OnExit = [this] { medCdLocalizaExit(); };
    // Each date field is handled when focus leaves it, so a partly typed date is not examined at
    // every keystroke.
    depEntrIni->OnExit = [this] { depEntrIniExit(); };
    depEntrFim->OnExit = [this] { depEntrFimExit(); };
    depEmisIni->OnExit = [this] { depEmisIniExit(); };
    depEmisFim->OnExit = [this] { depEmisFimExit(); };
    medProdIni->OnExit = [this] { medProdIniExit(); };
    medProdFin->OnExit = [this] { medProdFinExit(); };

    // Choices and list buttons.
    rdgTodos->OnClick = [this] { rdgTodosClick(); };
    rdgLista->OnClick = [this] { rdgListaClick(); };
    rbtDocTodos->OnClick = [this] { rbtDocTodosClick(); };
    rbtDocLista->OnClick = [this] { rbtDocListaClick(); };
    rbtProdTodos->OnClick = [this] { rbtProdTodosClick(); };
    rbtListaProd->OnClick = [this] { rbtListaProdClick(); };
    rbtInterProd->OnClick = [this] { rbtInterProdClick(); };
    // These three handlers belong to the list buttons; the field search buttons get no OnClick in
    // this method.
    btpSerie->OnClick = [this] { btpSerieClick(); };
    btpListaDoc->OnClick = [this] { btpListaDocClick(); };
    btpListaProduto->OnClick = [this] { btpListaProdutoClick(); };

    sbtDesfazer->OnClick = [this] { sbtDesfazerClick(); };
}

} // namespace est11000
