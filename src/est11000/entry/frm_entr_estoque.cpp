// The composition of the maintenance screen: its components with their
// names, Tags and captions, the datasets they show and the handlers they run.
#include "entry/frm_entr_estoque.h"

#include "entry/browse_conditions.h"

#include "records/error_rows.h"
#include "records/lookup_sql.h"
#include "server/remote_methods.h"
#include "shell/catalogues.h"
#include "shell/module_entry.h"
#include "shell/module_state.h"

#include "suite/host_state.h"
#include "suite/search_button.h"
#include "vcl/colors.h"
#include "vcl/command_glyphs.h"
#include "vcl/data_grid.h"
#include "vcl/db_date_edit.h"
#include "vcl/db_edit.h"
#include "vcl/db_lookup_combo.h"
#include "vcl/db_navigator.h"
#include "vcl/db_text.h"
#include "vcl/edit.h"
#include "vcl/flat_button.h"
#include "vcl/label.h"
#include "vcl/menus.h"
#include "vcl/notebook.h"
#include "vcl/page_control.h"
#include "vcl/panels.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QVBoxLayout>

namespace est11000 {

namespace {

// Gives a new component its object name and hands back the same pointer in its own type, so
// creating, naming and assigning fit in one expression. The parent given to the constructor owns
// the widget; the member keeps a plain pointer.
template <class W>
W *named(W *w, const char *name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

est::Label *label(QWidget *parent, const char *name, const QString &caption) {
    return named(new est::Label(caption, parent), name);
}

// The parts the header's edits have in common. The Tag is left to the caller because it is not the
// same for each: most pass 3, the issuing branch's pair passes 0.
est::DbEdit *dbEdit(QWidget *parent, const char *name, est::DataSource *source, const char *field, int tag) {
    auto *e = named(new est::DbEdit(parent), name);
    e->setDataSource(source);
    e->setDataField(QString::fromLatin1(field));
    e->Tag = tag;
    return e;
}

// Takes no Tag argument: both dates of the header carry 3, as most of the edits made by dbEdit do.
est::DBDateEditPlus *dbDate(QWidget *parent, const char *name, est::DataSource *source, const char *field) {
    auto *e = named(new est::DBDateEditPlus(parent), name);
    e->setDataSource(source);
    e->setDataField(QString::fromLatin1(field));
    e->Tag = 3;
    return e;
}

// The associate is the edit the button searches for, so that edit must be created first. The list
// may be null: the supplier and client buttons are built without one.
est::TBtnPesquisa *searchButton(QWidget *parent, const char *name, const QString &title, QWidget *associate,
                                est::DataSource *list) {
    auto *b = named(new est::TBtnPesquisa(parent), name);
    b->setTitle(title);
    b->SetAssociate(associate);
    b->setListSource(list);
    return b;
}

// Columns appear in the order of these calls. The result is a reference to the grid's own column,
// so a caller can go on setting it in the same statement.
est::GridColumn &column(est::DataGrid *grid, const char *field) {
    est::GridColumn &c = grid->columns().add();
    c.setFieldName(QString::fromLatin1(field));
    return c;
}

// The item grid's error marks.
QPixmap errorMark(bool withError) {
    QPixmap p(16, 16);
    // A new pixmap starts with undefined content; without the fill, whatever was in memory would
    // show around the mark.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPen pen(withError ? QColor(200, 0, 0) : QColor(0, 140, 0), 2.5);
    g.setPen(pen);
    if (withError) {
        g.drawLine(4, 4, 12, 12);
        g.drawLine(12, 4, 4, 12);
    } else {
        // The tick is two strokes meeting at (7,13), a short one down and a long one up; the cross
        // above is the two diagonals of the square from 4 to 12.
        g.drawLine(3, 9, 7, 13);
        g.drawLine(7, 13, 13, 3);
    }
    return p;
}

} // namespace

TfrmEntrEstoque::TfrmEntrEstoque(QWidget *parent) : est::TfrmPadrao(parent) {
    setObjectName(QStringLiteral("frmEntrEstoque"));
    setCaption(QStringLiteral("Lançamentos de Entrada "));
    setHelpContext(11211000);
    setHelpFile(QStringLiteral("EstHelp.Hlp"));
    // A single-line border with the system menu and the minimise box.
    setBorderIcons(biSystemMenu | biMinimize);
    lblCodTela->setCaption(QStringLiteral("EST11000"));
    // Must come before buildInstallmentPage, which measures the status words it takes from
    // msgPadrao.
    msgPadrao.setLines(msgPadraoEntrEstoque());

    // The base form's source shows the entry header. The header edits bind to dtsPadrao, while the
    // list grid and the navigator are given dtsRomaEntrada instead.
    dtsPadrao.setDataSet(&cdsLanctoEst);
    netEntrEstoque.setServerName(QString::fromLatin1(rdmEntrEstoque::serverName));
    netEstoque.setServerName(QString::fromLatin1(rdmEstoque::serverName));
    netEntrEstoque.BeforeConnect = [this](est::TNetConnection &c) { netEntrEstoqueBeforeConnect(c); };
    netEstoque.BeforeConnect = [this](est::TNetConnection &c) { netEstoqueBeforeConnect(c); };

    // The order matters. The page builders use controls made by earlier steps or by the base form,
    // and wireHandlers comes last because it dereferences the buttons, edits and menu items the
    // others create.
    buildLookups();
    buildCommandBar();
    buildBranchPanel();
    buildFormPage();
    buildInstallmentPage();
    buildMenus();
    wireHandlers();
}

TfrmEntrEstoque::~TfrmEntrEstoque() {
    // Controls go before the datasets they show (members outlive the widget
    // children only until ~QWidget, which runs after this body).
    const auto children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // The list is a copy taken beforehand, since each delete changes the form's own child list. It
    // holds direct children only: a nested widget dies with its parent, and listing it too would
    // delete it twice.
    for (QWidget *w : children)
        delete w;
    // The global pointer is cleared only when it means this form, so closing one instance does not
    // unregister another.
    if (frmEntrEstoque == this)
        frmEntrEstoque = nullptr;
}

// The window that holds the host's MDI area, or this form's own top-level window when it runs
// without a host area.
QWidget *TfrmEntrEstoque::mainForm() const {
    if (QMdiArea *area = est::HostMdiArea())
        return area->window();
    return const_cast<TfrmEntrEstoque *>(this)->window();
}

void TfrmEntrEstoque::buildLookups() {
    // Copies of a QSqlDatabase refer to the same connection, so the lookups below share the host's
    // and open none of their own.
    const QSqlDatabase db = est::HostDatabase();
    qryFilial = lookupQuery(lookup::qryFilial, db);
    qryFiliEmit = lookupQuery(lookup::qryFiliEmit, db);
    qryFornecedor = lookupQuery(lookup::qryFornecedor_Header, db);
    qryValidForne = lookupQuery(lookup::qryValidForne, db);
    qryCliente = lookupQuery(lookup::qryCliente, db);
    qrySerieEntr = lookupQuery(lookup::qrySerieEntr_Header, db);
    qryValidProd = lookupQuery(lookup::qryValidProd_Item, db);
    qryProdGtin = lookupQuery(lookup::qryProdGtin_Item, db);
    adqProdMovi = lookupQuery(lookup::adqProdMovi, db);
    qryProduto = lookupQuery(lookup::qryProduto_Item, db);

    // The product search list's fields, so its code takes the product picture.
    const auto spec = [](const char *name, int size, const QString &label, bool visible) {
        est::FieldSpec f;
        f.name = QString::fromLatin1(name);
        f.size = size;
        f.label = label;
        f.visible = visible;
        return f;
    };
    // Only the name and CDARVPROD are visible, and these two carry a label; the other fields
    // travel with the row for the code that reads them. The fields must be added before
    // fieldByName can find CDPRODUTO below.
    cdsProduto.addFields({spec("CDPRODUTO", 10, QString(), false), spec("NMPRODUTO", 50, QStringLiteral("Nome"), true),
                          spec("CDNVPRODUTO", 1, QString(), false), spec("SGUNIDADE", 10, QString(), false),
                          spec("CDPRODESTO", 10, QString(), false),
                          spec("CDARVPROD", 20, QStringLiteral("Código"), true)});
    cdsProduto.fieldByName(QStringLiteral("CDPRODUTO")).setRequired(true);

    // The items' error mark asks for the stock product's description of a code.
    data.setStockDescriptionLookup([this](const QString &cdArvProd) {
        // With no open connection the description is simply empty, so showing the error mark does
        // not fail for lack of a database.
        if (!adqProdMovi.database().isOpen())
            return QString();
        // The query is closed first so that it runs again with the new code; rows left open from
        // the previous product would otherwise answer for this one.
        adqProdMovi.close();
        adqProdMovi.setParam(QStringLiteral("P_CDPRODUTO"), cdArvProd);
        adqProdMovi.open();
        return adqProdMovi.asString(QStringLiteral("DSPRODUTO"));
    });
}

void TfrmEntrEstoque::buildCommandBar() {
    // These buttons come from the base form and exist already. The three created below are not in
    // the loop and keep their default Tag.
    for (est::FlatButton *b : {sbtConfirmar, sbtCancelar, sbtIncluir, sbtAlterar, sbtExcluir, sbtVerificar, sbtOrdenar})
        b->Tag = 1;
    sbtProcurar->Tag = 10;

    sbtFiltro = named(new est::FlatButton(panMenu), "sbtFiltro");
    sbtFiltro->setCaption(QStringLiteral("Filtrar"));
    sbtFiltro->setHint(QStringLiteral("Filtrar"));
    sbtFiltro->setGlyph(est::commandGlyph(est::CommandGlyph::Filter));
    sbtFiltro->setIconSize(QSize(24, 24));
    // Each addCommand names the button before it: sbtFiltro follows sbtOrdenar, the error command
    // follows sbtFiltro, and the import follows the error command. A button must therefore exist
    // before the next one refers to it.
    addCommand(sbtFiltro, sbtOrdenar);

    sbtVisualizaErros = named(new est::FlatButton(panMenu), "sbtVisualizaErros");
    sbtVisualizaErros->setCaption(QStringLiteral("Visualizar Erros"));
    sbtVisualizaErros->setHint(QStringLiteral("Visualizar Erros"));
    sbtVisualizaErros->setGlyph(est::commandGlyph(est::CommandGlyph::Errors));
    sbtVisualizaErros->setIconSize(QSize(24, 24));
    sbtVisualizaErros->setEnabled(false);
    addCommand(sbtVisualizaErros, sbtFiltro);

    sbtImportarNfe = named(new est::FlatButton(panMenu), "sbtImportarNfe");
    sbtImportarNfe->setCaption(QStringLiteral("Importar NF-e"));
    sbtImportarNfe->setHint(QStringLiteral("Importar NF-e (XML)..."));
    sbtImportarNfe->setGlyph(est::commandGlyph(est::CommandGlyph::ImportXml));
    sbtImportarNfe->setIconSize(QSize(24, 24));
    // Disabled until the header goes into Insert; importCommandState then switches the button and
    // its menu item together.
    sbtImportarNfe->setEnabled(false);
    addCommand(sbtImportarNfe, sbtVisualizaErros);

    // Both labels are hidden as soon as they are made: they hold the two mark pictures under a
    // name and take no place in the command bar.
    imgComErro = named(new QLabel(panMenu), "imgComErro");
    imgComErro->setPixmap(errorMark(true));
    imgComErro->hide();
    imgSemErro = named(new QLabel(panMenu), "imgSemErro");
    imgSemErro->setPixmap(errorMark(false));
    imgSemErro->hide();
}

void TfrmEntrEstoque::buildBranchPanel() {
    panFiltro = named(new est::Panel(this), "panFiltro");
    panFiltro->Tag = 10;
    auto *row = new QHBoxLayout(panFiltro);
    row->setContentsMargins(8, 4, 8, 4);
    lblFilial = label(panFiltro, "lblFilial", QStringLiteral("Filial de Origem"));
    medCdFilial = named(new est::MaskEdit(panFiltro), "medCdFilial");
    // The mask has four positions and the maximum length below repeats that limit, so a longer
    // branch code needs both changed.
    medCdFilial->setEditMask(QStringLiteral(">aaaa;0; "));
    medCdFilial->setMaxLength(4);
    medCdFilial->setFixedWidth(56);
    lblFilial->setFocusControl(medCdFilial);
    btpFilial = searchButton(panFiltro, "btpFilial", QStringLiteral("Filial"), medCdFilial, &dtsFilial);
    edtNmFilial = named(new est::Edit(panFiltro), "edtNmFilial");
    // The branch name is for display; the operator chooses a branch through the code or its search
    // button.
    edtNmFilial->setEnabled(false);
    edtNmFilial->setMinimumWidth(260);
    for (est::Control *c : std::initializer_list<est::Control *>{lblFilial, medCdFilial, btpFilial, edtNmFilial})
        c->Tag = 10;
    row->addWidget(lblFilial);
    row->addWidget(medCdFilial);
    row->addWidget(btpFilial);
    row->addWidget(edtNmFilial);
    row->addStretch(1);
    insertAbovePages(panFiltro);

    // The list page and the navigator bar show the entry list.
    tshFolhaDados->setCaption(QStringLiteral("Romaneio"));
    // Moving in this list is what loads an entry: cdsRomaEntradaAfterScroll judges the new row and
    // fills the form and installment pages.
    dbgPadrao->setDataSource(&dtsRomaEntrada);
    // Editing is absent on purpose of the list's use: a whole row is selected and no cell can be
    // typed in, unlike the item and installment grids.
    dbgPadrao->setOptions(est::DataGrid::Titles | est::DataGrid::ColLines | est::DataGrid::RowLines |
                          est::DataGrid::RowSelect | est::DataGrid::AlwaysShowSelection);
    column(dbgPadrao, "DTLANCESTQ");
    column(dbgPadrao, "DSLANCESTQ");
    column(dbgPadrao, "NRLANCESTQ");
    dbtNome->setDataSource(&dtsRomaEntrada);
    // dtsPadraoStateChange clears this field while the header is edited and sets the same name
    // again afterwards; a change here has to be made there too.
    dbtNome->setDataField(QStringLiteral("DTDESC"));
    dbnPadrao->setDataSource(&dtsRomaEntrada);
}

void TfrmEntrEstoque::buildFormPage() {
    tshFormulario->setCaption(QStringLiteral("Lançamento"));
    QWidget *content = sbxFormulario->content();
    auto *column1 = new QVBoxLayout(content);
    column1->setContentsMargins(4, 4, 4, 4);

    Panel4 = named(new est::Panel(content), "Panel4");
    Panel4->setBevel(est::Panel::Bevel::None);
    auto *p4 = new QVBoxLayout(Panel4);
    p4->setContentsMargins(0, 0, 0, 0);
    // This group box stays empty here; buildPartyPages puts its grid layout in it and fills it
    // with the party notebook and the header fields.
    grbDados = named(new est::GroupBox(Panel4), "grbDados");
    p4->addWidget(grbDados);
    column1->addWidget(Panel4);
    buildPartyPages();

    grbProdutos = named(new est::GroupBox(QStringLiteral(" Dados do Produto "), content), "grbProdutos");
    auto *items = new QVBoxLayout(grbProdutos);
    dbgItens = named(new est::DataGrid(grbProdutos), "dbgItens");
    dbgItens->setDataSource(&dtsItemsEst);
    dbgItens->setOptions(est::DataGrid::Editing | est::DataGrid::Titles | est::DataGrid::ColLines |
                         est::DataGrid::RowLines | est::DataGrid::Tabs | est::DataGrid::CancelOnExit |
                         est::DataGrid::AlwaysShowSelection);
    // Code, name and unit are read-only whatever the state of the grid, which leaves quantity,
    // unit value and total to be typed. The read-only state of the whole grid is separate: it
    // follows the date window and is set again for each entry.
    column(dbgItens, "CDARVPROD").setReadOnly(true);
    column(dbgItens, "NMPRODUTO").setReadOnly(true);
    column(dbgItens, "QTTOTLANCTO").setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column(dbgItens, "SGUNIDADE").setReadOnly(true);
    column(dbgItens, "VRUNILANCTO").setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column(dbgItens, "VRTOTLANCTO").setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Has to stay the last of seven columns. pgcPadraoChange takes the error column off with
    // remove(6) when it counts seven, so a column added or moved here would make it remove the
    // wrong one, or none.
    est::GridColumn &ok = column(dbgItens, "EstoqueOk");
    ok.setTitleCaption(QStringLiteral("OK"));
    ok.setTitleAlignment(Qt::AlignCenter);
    ok.setAlignment(Qt::AlignCenter);
    ok.setWidth(32);
    items->addWidget(dbgItens);
    // The stretch of 1 gives the item grid the height left over by the header panel.
    column1->addWidget(grbProdutos, 1);
}

void TfrmEntrEstoque::buildPartyPages() {
    auto *grid = new QGridLayout(grbDados);
    grid->setHorizontalSpacing(8);

    nbkFornecedor = named(new est::Notebook(grbDados), "nbkFornecedor");
    // The first five members are references to the form's own pointers, so assigning through a
    // PartyPage in the loop below fills lblForn, dbeInscForn and the rest directly. The names
    // array follows the same order as those five.
    struct PartyPage {
        est::Label *&lblCode;
        est::DbEdit *&code;
        est::TBtnPesquisa *&search;
        est::Label *&lblName;
        est::DbEdit *&name;
        const char *names[5];
        const char *codeField;
        const char *nameField;
        QString pageCaption, codeCaption, nameCaption;
        int tag;
    };
    // The position of a row is its page index, on which partyPage and focusParty rely: kind "F" is
    // page 0, "C" page 1 and "L" page 2. Reordering the rows would show the wrong party for an
    // entry.
    PartyPage pages[] = {
        {lblForn, dbeInscForn, btpFornecedor, lblNmRazao, dbeNmRazForn,
         {"lblForn", "dbeInscForn", "btpFornecedor", "lblNmRazao", "dbeNmRazForn"}, "NRINSJURNF", "NMRAZSOCFORN",
         QStringLiteral("Fornecedor"), QStringLiteral("Fornecedor"), QStringLiteral("Razão Social"), 3},
        {lblClie, dbeInscClie, btpCliente, lblNmRazClie, dbeNmRazClie,
         {"lblClie", "dbeInscClie", "btpCliente", "lblNmRazClie", "dbeNmRazClie"}, "NRINSJURNF", "NMRAZSOCCLIE",
         QStringLiteral("Cliente"), QStringLiteral("Cliente"), QStringLiteral("Razão Social"), 3},
        {lblFili, dbeFiliEmit, btpFiliEmit, lblNmFiliEmit, dbeNmFiliEmit,
         {"lblFili", "dbeFiliEmit", "btpFiliEmit", "lblNmFiliEmit", "dbeNmFiliEmit"}, "CDFILIEMIT", "NMFILIEMIT",
         QStringLiteral("Filial"), QStringLiteral("Filial Emitente"), QStringLiteral("Nome"), 0},
    };
    // Runs parallel to pages, one list for each row and read by the counter i. A fourth party page
    // needs a fourth value here, or the loop reads past the end.
    est::DataSource *lists[] = {nullptr, nullptr, &dtsFilial};
    int i = 0;
    for (PartyPage &p : pages) {
        QWidget *page = nbkFornecedor->addPage(p.pageCaption);
        auto *row = new QGridLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        p.lblCode = label(page, p.names[0], p.codeCaption);
        // Supplier and client bind to the same header field, NRINSJURNF, so the registration
        // number is one value whichever of the two pages shows it. The branch page has a field of
        // its own.
        p.code = dbEdit(page, p.names[1], &dtsPadrao, p.codeField, p.tag);
        p.search = searchButton(page, p.names[2], p.codeCaption, p.code, lists[i++]);
        p.lblName = label(page, p.names[3], p.nameCaption);
        p.name = dbEdit(page, p.names[4], &dtsPadrao, p.nameField, p.tag);
        // The name edits show the party's name from the header and cannot be typed in; the party
        // is chosen by its code.
        p.name->setEnabled(false);
        p.lblCode->setFocusControl(p.code);
        row->addWidget(p.lblCode, 0, 0);
        row->addWidget(p.lblName, 0, 2);
        row->addWidget(p.code, 1, 0);
        row->addWidget(p.search, 1, 1);
        row->addWidget(p.name, 1, 2);
        row->setColumnStretch(2, 1);
    }
    dbeFiliEmit->setMaxLength(4);
    // The notebook takes row 0 across the four columns in which the fields below are laid out.
    grid->addWidget(nbkFornecedor, 0, 0, 1, 4);

    lblEntrada = label(grbDados, "lblEntrada", QStringLiteral("Data de Entrada"));
    dbdEntrada = dbDate(grbDados, "dbdEntrada", &dtsPadrao, "DTLANCESTQ");
    lblVrDoc = label(grbDados, "lblVrDoc", QStringLiteral("Valor Documento"));
    dbeValorDoc = dbEdit(grbDados, "dbeValorDoc", &dtsPadrao, "VRNOTAFISC", 3);
    dbeValorDoc->setMaxLength(18);
    dbeValorDoc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblDtEmissao = label(grbDados, "lblDtEmissao", QStringLiteral("Data de Emissão"));
    dbdEmissao = dbDate(grbDados, "dbdEmissao", &dtsPadrao, "DTEMISSAO");
    lblNDoc = label(grbDados, "lblNDoc", QStringLiteral("Nº Documento"));
    dbeDoc = dbEdit(grbDados, "dbeDoc", &dtsPadrao, "NRNOTAFISC", 3);
    lblSerie = label(grbDados, "lblSerie", QStringLiteral("Série"));
    dlcSerie = named(new est::DbLookupCombo(grbDados), "dlcSerie");
    dlcSerie->setDataSource(&dtsPadrao);
    dlcSerie->setDataField(QStringLiteral("CDSERIEENTR"));
    dlcSerie->setListSource(&dtsSerieEntr);
    // Key and list field are the same, so the series code the operator sees is also the value
    // stored in the header.
    dlcSerie->setKeyField(QStringLiteral("CDSERIEENTR"));
    dlcSerie->setListField(QStringLiteral("CDSERIEENTR"));
    dlcSerie->Tag = 3;
    lblDesc = label(grbDados, "lblDesc", QStringLiteral("Descrição"));
    dbeDescricao = dbEdit(grbDados, "dbeDescricao", &dtsPadrao, "DSLANCESTQ", 3);

    // The order of this table decides where each field lands, so moving a pair moves it on the
    // screen.
    const std::pair<est::Label *, QWidget *> cells[] = {
        {lblEntrada, dbdEntrada}, {lblVrDoc, dbeValorDoc}, {lblDtEmissao, dbdEmissao},
        {lblNDoc, dbeDoc},        {lblSerie, dlcSerie},    {lblDesc, dbeDescricao}};
    int n = 0;
    for (const auto &[lbl, w] : cells) {
        lbl->setFocusControl(w);
        // Four fields to a line, and two grid rows to a line: the label at r, its editor at r + 1.
        // Index 3 gives row 1, column 3; index 4 wraps to row 3, column 0; index 5, the
        // description, gives row 3, column 1.
        const int r = 1 + 2 * (n / 4), c = n % 4;
        // The description takes the rest of its line: at column 1 it spans 4 - 1 = 3 columns.
        if (w == dbeDescricao) {
            grid->addWidget(lbl, r, c, 1, 4 - c);
            grid->addWidget(w, r + 1, c, 1, 4 - c);
        } else {
            grid->addWidget(lbl, r, c);
            grid->addWidget(w, r + 1, c);
        }
        ++n;
    }

    // Tab order of the header: the party, then the fields in the order shown.
    QWidget *order[] = {dbeInscForn, btpFornecedor, dbeNmRazForn, dbeInscClie, btpCliente, dbeNmRazClie,
                        dbeFiliEmit, btpFiliEmit, dbeNmFiliEmit, dbdEntrada, dbeValorDoc, dbdEmissao,
                        dbeDoc,      dlcSerie,     dbeDescricao, dbgItens};
    // Qt links tab stops in pairs, so the list is walked neighbour by neighbour, from the second
    // entry on.
    for (size_t k = 1; k < std::size(order); ++k)
        if (order[k - 1] && order[k])
            QWidget::setTabOrder(order[k - 1], order[k]);
}

void TfrmEntrEstoque::buildInstallmentPage() {
    // The base form brings the list and form pages; this third one is added here. Whether it can
    // be opened is decided later, by the branch's IDTRATAVENC parameter among other things.
    tshVencimento = named(new est::TabSheet(pgcPadrao, QStringLiteral("Vencimento")), "tshVencimento");
    auto *l = new QVBoxLayout(tshVencimento);
    l->setContentsMargins(2, 2, 2, 2);
    dbgContaPagar = named(new est::DataGrid(tshVencimento), "dbgContaPagar");
    dbgContaPagar->setDataSource(&dtsContaPagar);
    dbgContaPagar->setColor(est::color::infoBackground());
    dbgContaPagar->setOptions(est::DataGrid::Editing | est::DataGrid::Titles | est::DataGrid::ColLines |
                              est::DataGrid::RowLines | est::DataGrid::Tabs | est::DataGrid::CancelOnExit |
                              est::DataGrid::AlwaysShowSelection);
    // daysCellText looks for this column by its field name to read what is still being typed, so
    // the name must match kDaysField.
    column(dbgContaPagar, "QTDIASVENPAG").setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Due date and status cannot be typed; the days and the value of an installment can.
    column(dbgContaPagar, "DTORIGVENPAG").setReadOnly(true);
    column(dbgContaPagar, "VRORIGPAG").setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The status shows as a word: the column is as wide as the widest one.
    est::GridColumn &status = column(dbgContaPagar, "IDSTATPAG");
    status.setReadOnly(true);
    // The words come from the message list, so their width is measured and not fixed. A further
    // status word needs its key in this loop, or it may be cut off.
    int statusWidth = 0;
    for (const char *key : {"EmAberto", "Liberado", "Baixado"})
        statusWidth = qMax(statusWidth, dbgContaPagar->fontMetrics().horizontalAdvance(
                                            msgPadrao.Msg(QString::fromLatin1(key))));
    // The title counts as well. If the widest word takes 60 pixels and the title 48, the column
    // gets max(72, 60) = 72, the 12 being room around the text.
    status.setWidth(qMax(statusWidth + 12, dbgContaPagar->fontMetrics().horizontalAdvance(status.titleCaption()) + 12));
    l->addWidget(dbgContaPagar);
}

void TfrmEntrEstoque::buildMenus() {
    // The items for the list and form pages belong to the base form and only get this screen's
    // captions; the installment item is new. pgcPadraoChange moves the check mark among the three.
    mnuFolhaDados->setCaption(QStringLiteral("Ro&maneio"));
    mnuFormulario->setCaption(QStringLiteral("&Lançamento"));
    mnuVenc = named(mnuOperacao->add(QStringLiteral("&Vencimento")), "mnuVenc");

    mnuManutencao->addSeparator();
    mnuVisualizaErros = named(mnuManutencao->add(QStringLiteral("&Visualizar Erros")), "mnuVisualizaErros");
    mnuVisualizaErros->setShortCut(QStringLiteral("Ctrl+E"));
    // Starts disabled like its button. Showing the list page disables both again, so the two must
    // be switched together.
    mnuVisualizaErros->setEnabled(false);
    mnuFiltro = named(mnuManutencao->add(QStringLiteral("&Filtrar")), "mnuFiltro");
    mnuFiltro->setShortCut(QStringLiteral("Ctrl+L"));
    mnuImportarNfe = named(mnuManutencao->add(QStringLiteral("&Importar NF-e (XML)...")), "mnuImportarNfe");
    mnuImportarNfe->setEnabled(false);

    // Opened from code by sbtVisualizaErrosClick, which first decides which of its two items can
    // be chosen.
    pmnErros = named(new est::PopupMenu(this), "pmnErros");
    mnuErrosLanc = named(pmnErros->add(QStringLiteral("Erros no Lançamento")), "mnuErrosLanc");
    mnuErrosItem = named(pmnErros->add(QStringLiteral("Erros no Item")), "mnuErrosItem");
}

void TfrmEntrEstoque::wireHandlers() {
    panFiltro->OnEnter = [this] { panFiltroEnter(); };
    panFiltro->OnExit = [this] { panFiltroExit(); };
    medCdFilial->OnChange = [this] { medCdFilialChange(); };
    medCdFilial->OnExit = [this] { medCdFilialExit(); };
    // A button and its menu item run the same method here and in the pairs below, so a command
    // behaves alike from either place.
    sbtFiltro->OnClick = [this] { sbtFiltroClick(); };
    mnuFiltro->OnClick = [this] { sbtFiltroClick(); };
    sbtVisualizaErros->OnClick = [this] { sbtVisualizaErrosClick(); };
    mnuVisualizaErros->OnClick = [this] { sbtVisualizaErrosClick(); };
    mnuVenc->OnClick = [this] { mnuVencClick(); };
    sbtImportarNfe->OnClick = [this] { sbtImportarNfeClick(); };
    mnuImportarNfe->OnClick = [this] { sbtImportarNfeClick(); };
    // Errors of the entry as a whole belong to no item, so both product codes are passed empty.
    mnuErrosLanc->OnClick = [] { CriaVisualizaErros(QStringLiteral("L"), QString(), QString()); };
    mnuErrosItem->OnClick = [this] {
        // Worked out at each click, not when the handler is set, since the item rows change with
        // the entry. Without a row the codes stay empty and no field is read.
        const bool rows = cdsItensEst.active() && !cdsItensEst.isEmpty();
        CriaVisualizaErros(QStringLiteral("I"),
                           rows ? cdsItensEst.fieldByName(QStringLiteral("CDPRODMOVI")).asString() : QString(),
                           rows ? cdsItensEst.fieldByName(QStringLiteral("CDPRODUTO")).asString() : QString());
    };
    dtsRomaEntrada.onStateChange = [this](est::DataSource &) { dtsRomaEntradaStateChange(); };
    cdsRomaEntrada.afterScroll = [this](est::ClientDataSet &) { cdsRomaEntradaAfterScroll(); };
    cdsLanctoEst.afterScroll = [this](est::ClientDataSet &) { cdsLanctoEstAfterScroll(); };
    // Replaces the stored status by the text to show. The handler sits on the field itself, so the
    // fields of cdsContaPagar must be defined by the time this runs.
    cdsContaPagar.fieldByName(QStringLiteral("IDSTATPAG")).onGetText = [this](est::Field &f, QString &text,
                                                                               bool display) {
        cdsContaPagarIDSTATPAGGetText(f, text, display);
    };
    wireBrowseHandlers();
    wireHeaderHandlers();
    wireItemHandlers();
    wireInstallmentHandlers();
}

// ---- Print, error and installment-page commands ------------------------

void TfrmEntrEstoque::sbtImprimirClick() {
    // The print module reads the branch and entry shown from these properties.
    const bool listRow = cdsRomaEntrada.active() && !cdsRomaEntrada.isEmpty();
    // Both properties must be set before the module is loaded below. Their names are a contract
    // with it, and an empty list gives an empty entry number.
    setProperty("printBranch", medCdFilial->text());
    setProperty("printEntry",
                listRow ? cdsRomaEntrada.fieldByName(QStringLiteral("NRLANCESTQ")).asString() : QString());
    est::LoadBPL(QStringLiteral("Est12000"), {QStringLiteral("M")});
}

void TfrmEntrEstoque::sbtVisualizaErrosClick() {
    // The menu item runs this method too, so the button's state is tested here and decides for
    // both.
    if (!sbtVisualizaErros->isEnabled())
        return;
    const bool itemRows = cdsItensEst.active() && !cdsItensEst.isEmpty();
    mnuErrosLanc->setEnabled(ResultErroLanc());
    // The test for rows comes first and stops the expression, so the product code is not read from
    // a closed or empty dataset.
    mnuErrosItem->setEnabled(itemRows &&
                             ResultErroItem(cdsItensEst.fieldByName(QStringLiteral("CDARVPROD")).asString()));
    // pos() is relative to the button's parent, panMenu, so that panel converts it to screen
    // coordinates.
    ptMenuErros = panMenu->mapToGlobal(sbtVisualizaErros->pos());
    // Opens 21 pixels below the button's top edge: a button at screen height 100 gets its menu at
    // 121. ptMenuErros itself keeps the unshifted corner.
    pmnErros->Popup(ptMenuErros.x(), ptMenuErros.y() + 21);
}

void TfrmEntrEstoque::mnuVencClick() {
    // The insert command leaves the installment page disabled; its menu item
    // opens it once the header passes its checks.
    if (isEditing(cdsLanctoEst)) {
        // Comes before the page is opened, so a check that throws leaves the installment page as
        // it was.
        headerExitChecks();
        openInstallmentPage();
    }
    pageFromMenu(tshVencimento);
}

// Needs no check of its own: pageFromMenu goes through selectPage, where leaving the current page
// is checked.
void TfrmEntrEstoque::mnuFolhaDadosClick() { pageFromMenu(tshFolhaDados); }

void TfrmEntrEstoque::mnuFormularioClick() {
    // An installment being typed locks the form page: the menu finishes it
    // first, as leaving the page by its tab does.
    if (pgcPadrao->activePage() == tshVencimento)
        installmentLeavingCheck();
    // The installment is already posted at this point, so the same check made again on leaving the
    // page finds nothing being edited and returns at once.
    pageFromMenu(tshFormulario);
}

// The common path of the three page items. A page not yet shown is selected with the checks of a
// tab click, and a refusal ends the method before the focus moves; a page already shown is
// refreshed.
void TfrmEntrEstoque::pageFromMenu(est::TabSheet *page) {
    if (pgcPadrao->activePage() != page) {
        // As a click on the tab: the changing check may keep the page.
        if (!pgcPadrao->selectPage(page))
            return;
    } else {
        // The page shown already: nothing is left, but the menu reads it again.
        if (page == tshVencimento && isEditing(cdsLanctoEst))
            headerExitChecks();
        // No page change takes place in this case, so the change handler is called directly; while
        // nothing is being edited it loads the current entry anew.
        pgcPadraoChange();
    }
    // On the list page the focus goes to the grid, so the arrow keys move through the entries at
    // once; a disabled grid could not take it.
    if (page == tshFolhaDados && dbgPadrao->isEnabled())
        dbgPadrao->setFocus(Qt::OtherFocusReason);
}

} // namespace est11000
