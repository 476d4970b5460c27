/*
 * Builds a maintenance form that shows the platform's controls filled with made-up records held in
 * memory. The constructor loads two client data sets first, then builds the branch panel, the list
 * and form pages and a third tab around them. Data-aware controls share the inherited dtsPadrao,
 * so they follow the current record of cdsLista, while the series combo takes its choices from
 * cdsSerie through dtsSerie. FormCreate later runs the base set-up and adjusts four command
 * buttons. Widgets are created with a parent, which owns them, so nothing is deleted by hand.
 */
#include "gallery_form.h"

#include "vcl/choice_controls.h"
#include "vcl/colors.h"
#include "vcl/command_glyphs.h"
#include "vcl/data_grid.h"
#include "vcl/data_grid_column.h"
#include "vcl/date_edit.h"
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
#include <QStyle>
#include <QVBoxLayout>

using namespace est;

namespace gallery {

namespace {
// Names are plain ASCII and go through Latin-1, while labels carry accents and need UTF-8. Members
// not set here keep their defaults; buildData adds a display format or an edit mask to the
// returned copy where a field needs one.
FieldSpec spec(const char *name, FieldKind kind, int size, const char *label) {
    FieldSpec f;
    f.name = QString::fromLatin1(name);
    f.kind = kind;
    f.size = size;
    f.label = QString::fromUtf8(label);
    return f;
}

// The control must already exist when its label is made, so callers create the control first and
// the label second, even where the label stands before it in the layout. An ampersand in the text
// marks the access key.
Label *labelFor(QWidget *parent, const char *text, QWidget *buddy) {
    auto *l = new Label(QString::fromUtf8(text), parent);
    l->setFocusControl(buddy);
    return l;
}

// Shows fixed text that looks like the looked-up name beside a code: disabled, painted in the
// button colour and left out of the tab order, so that the keyboard passes from one real input to
// the next.
Edit *display(QWidget *parent, const QString &text) {
    auto *e = new Edit(parent);
    e->setText(text);
    e->setEnabled(false);
    e->setColor(color::buttonFace());
    e->setTabStop(false);
    return e;
}
} // namespace

GalleryForm::GalleryForm() {
    setCaption(QStringLiteral("Galeria de Componentes "));
    lblCodTela->setCaption(QStringLiteral("GAL00000"));
    // Must come before the other build steps, so that both data sets are open and dtsPadrao points
    // at cdsLista when controls are bound to them.
    buildData();
    buildBranchPanel();
    buildFormPage();
    buildThirdPage();
}

GalleryForm::~GalleryForm() = default;

// The field names given here are repeated as strings by the grid columns and the bound controls,
// so renaming one means changing it there too. Each series code in cdsLista (1, 2 and U) also has
// a record in cdsSerie, which gives the lookup combo a description for every row.
void GalleryForm::buildData() {
    FieldSpec valor = spec("VRNOTAFISC", FieldKind::Float, 0, "Valor");
    valor.displayFormat = QStringLiteral("#,##0.00");
    FieldSpec insc = spec("NRINSJURNF", FieldKind::String, 14, "Inscrição");
    // The 0 between the semicolons keeps the punctuation out of the stored value, which is why a
    // size of 14 is enough: 11222333000181 is shown as 11.222.333/0001-81.
    insc.editMask = QStringLiteral("99.999.999/9999-99;0;_");
    cdsLista.addFields({spec("DTLANCESTQ", FieldKind::DateTime, 0, "Data"),
                        spec("DSLANCESTQ", FieldKind::String, 40, "Descrição"),
                        spec("NRLANCESTQ", FieldKind::String, 10, "Lançamento"), valor, insc,
                        spec("CDSERIEENTR", FieldKind::String, 3, "Série")});
    // The fields have to be defined before the data set is created, and it has to be created
    // before the first append.
    cdsLista.createDataSet();
    const struct {
        int day;
        const char *desc;
        const char *nr;
        double valor;
        const char *serie;
    } rows[] = {{18, "Compra de matéria-prima", "0000001234", 15320.5, "1"},
                {17, "Devolução de cliente — São Paulo", "0000001233", 980.0, "2"},
                {15, "Transferência da filial Açaí", "0000001232", 4410.75, "U"}};
    for (const auto &r : rows) {
        cdsLista.append();
        cdsLista.fieldByName("DTLANCESTQ").setAsDateTime(QDateTime(QDate(2026, 12, r.day), QTime(0, 0)));
        cdsLista.fieldByName("DSLANCESTQ").setAsString(QString::fromUtf8(r.desc));
        cdsLista.fieldByName("NRLANCESTQ").setAsString(QString::fromLatin1(r.nr));
        cdsLista.fieldByName("VRNOTAFISC").setAsFloat(r.valor);
        cdsLista.fieldByName("NRINSJURNF").setAsString(QStringLiteral("11222333000181"));
        cdsLista.fieldByName("CDSERIEENTR").setAsString(QString::fromLatin1(r.serie));
        cdsLista.post();
    }
    // Appending leaves the cursor on the last row, day 15. Going back to the first makes the form
    // open on day 18.
    cdsLista.first();
    cdsSerie.addFields({spec("CDSERIE", FieldKind::String, 3, "Série"),
                        spec("DSSERIE", FieldKind::String, 30, "Descrição")});
    cdsSerie.createDataSet();
    // Only the first element spells out std::pair: the list's element type is deduced from it, and
    // the plain braces that follow are converted to that type.
    for (const auto &[k, d] : {std::pair{"1", "Série 1 — Nota fiscal"}, {"2", "Série 2 — Devolução"},
                               {"U", "Série única"}}) {
        cdsSerie.append();
        cdsSerie.fieldByName("CDSERIE").setAsString(QString::fromLatin1(k));
        cdsSerie.fieldByName("DSSERIE").setAsString(QString::fromUtf8(d));
        cdsSerie.post();
    }
    dtsPadrao.setDataSet(&cdsLista);
    dbtNome->setDataSource(&dtsPadrao);
    dbtNome->setDataField(QStringLiteral("DSLANCESTQ"));
}

// Adds the filter row above the pages, then two commands that each appear twice, as a button on
// panMenu and as an item of the maintenance menu.
void GalleryForm::buildBranchPanel() {
    auto *pan = new Panel(this);
    pan->setObjectName(QStringLiteral("panFiltro"));
    pan->Tag = 10;
    auto *row = new QHBoxLayout(pan);
    auto *med = new MaskEdit(pan);
    // The > turns letters into capitals and each a accepts one optional letter or digit, so the
    // branch code has at most four characters. The last part makes the blank positions show as
    // spaces.
    med->setEditMask(QStringLiteral(">aaaa;0; "));
    med->setText(QStringLiteral("0001"));
    med->setFixedWidth(60);
    row->addWidget(labelFor(pan, "&Filial de Origem", med));
    row->addWidget(med);
    auto *btp = new FlatButton(pan);
    btp->setGlyph(commandGlyph(CommandGlyph::Search));
    btp->setHint(QStringLiteral("Pesquisar"));
    row->addWidget(btp);
    // The stretch of 1 gives this name all the spare width, since the code box beside it is fixed
    // at 60 pixels.
    row->addWidget(display(pan, QStringLiteral("Matriz — Comércio de Açúcar Ltda.")), 1);
    insertAbovePages(pan);

    auto *sbtFiltro = new FlatButton(panMenu);
    sbtFiltro->setObjectName(QStringLiteral("sbtFiltro"));
    sbtFiltro->setHint(QStringLiteral("Filtrar"));
    sbtFiltro->setGlyph(commandGlyph(CommandGlyph::Filter));
    sbtFiltro->setIconSize(QSize(24, 24));
    addCommand(sbtFiltro);
    auto *sbtErros = new FlatButton(panMenu);
    sbtErros->setHint(QStringLiteral("Visualizar Erros"));
    sbtErros->setGlyph(commandGlyph(CommandGlyph::Errors));
    sbtErros->setIconSize(QSize(24, 24));
    sbtErros->setEnabled(false);
    // The second argument refers to sbtFiltro, so that button has to be created before this call.
    addCommand(sbtErros, sbtFiltro);

    mnuManutencao->addSeparator();
    MenuItem *mnuErros = mnuManutencao->add(QStringLiteral("&Visualizar Erros"));
    mnuErros->setShortCut(QStringLiteral("Ctrl+E"));
    // Disabled like the button of the same command above; the two are separate objects, so a
    // change of state has to be made on both.
    mnuErros->setEnabled(false);
    MenuItem *mnuFiltro = mnuManutencao->add(QStringLiteral("&Filtrar"));
    mnuFiltro->setShortCut(QStringLiteral("Ctrl+L"));
}

// Renames the two inherited pages and their menu items, sets the list's columns, and fills the
// form page with two group boxes, one bound to the current record and one with free-standing
// controls.
void GalleryForm::buildFormPage() {
    tshFolhaDados->setCaption(QStringLiteral("Romaneio"));
    tshFormulario->setCaption(QStringLiteral("Lançamento"));
    mnuFolhaDados->setCaption(QStringLiteral("Ro&maneio"));
    mnuFormulario->setCaption(QStringLiteral("&Lançamento"));
    // Clearing first leaves exactly the four columns added below. The remaining two fields,
    // NRINSJURNF and CDSERIEENTR, are shown on the form page only.
    dbgPadrao->columns().clear();
    for (const auto &[f, w] : {std::pair{"DTLANCESTQ", 90}, {"DSLANCESTQ", 320}, {"NRLANCESTQ", 110},
                               {"VRNOTAFISC", 110}}) {
        // Taken by reference so that the name and width reach the grid's own column and not a
        // copy.
        GridColumn &c = dbgPadrao->columns().add();
        c.setFieldName(QString::fromLatin1(f));
        c.setWidth(w);
    }

    // Children belong to the scroll box's content widget, not to the box itself, so that they
    // scroll with it.
    QWidget *content = sbxFormulario->content();
    auto *col = new QVBoxLayout(content);
    auto *grb = new GroupBox(QStringLiteral(" Dados do Lançamento "), content);
    col->addWidget(grb);
    auto *g = new QGridLayout(grb);

    auto *nbk = new Notebook(grb);
    // The three pages have the same layout and bind the same field, so each shows the current
    // record's NRINSJURNF under a different label; the page title doubles as the label text.
    for (const char *page : {"Fornecedor", "Cliente", "Filial"}) {
        QWidget *p = nbk->addPage(QString::fromUtf8(page));
        auto *r = new QHBoxLayout(p);
        r->setContentsMargins(0, 0, 0, 0);
        auto *dbe = new DbEdit(p);
        dbe->setDataSource(&dtsPadrao);
        dbe->setDataField(QStringLiteral("NRINSJURNF"));
        dbe->Tag = 3;
        r->addWidget(labelFor(p, page, dbe));
        r->addWidget(dbe);
        r->addWidget(display(p, QStringLiteral("Indústria de Papéis Ipê S.A.")), 1);
    }
    // Spans the whole grid of four columns, where labels take columns 0 and 2 and editors 1 and 3.
    g->addWidget(nbk, 0, 0, 1, 4);

    auto *dbdEntrada = new DBDateEditPlus(grb);
    dbdEntrada->setDataSource(&dtsPadrao);
    dbdEntrada->setDataField(QStringLiteral("DTLANCESTQ"));
    dbdEntrada->setColor(color::requiredField());
    g->addWidget(labelFor(grb, "Data de &Entrada", dbdEntrada), 1, 0);
    g->addWidget(dbdEntrada, 1, 1);
    auto *dbeValor = new DbEdit(grb);
    dbeValor->setDataSource(&dtsPadrao);
    dbeValor->setDataField(QStringLiteral("VRNOTAFISC"));
    dbeValor->setMaxLength(18);
    dbeValor->setColor(color::requiredField());
    g->addWidget(labelFor(grb, "&Valor Documento", dbeValor), 1, 2);
    g->addWidget(dbeValor, 1, 3);
    auto *dbdEmissao = new DateEditPlus(grb);
    // Set as text because an invalid QDate could not carry these digits to the control.
    dbdEmissao->setText(QStringLiteral("31/02/2026")); // not a date: black, no weekday
    g->addWidget(labelFor(grb, "Data de Emi&ssão", dbdEmissao), 2, 0);
    g->addWidget(dbdEmissao, 2, 1);
    // Works with two sources: the list source supplies the choices, and the data source holds the
    // chosen key. For the first record CDSERIEENTR is 1, which matches CDSERIE 1 and shows "Série
    // 1 — Nota fiscal".
    auto *dlcSerie = new DbLookupCombo(grb);
    dlcSerie->setListSource(&dtsSerie);
    dlcSerie->setKeyField(QStringLiteral("CDSERIE"));
    dlcSerie->setListField(QStringLiteral("DSSERIE"));
    dlcSerie->setDataSource(&dtsPadrao);
    dlcSerie->setDataField(QStringLiteral("CDSERIEENTR"));
    g->addWidget(labelFor(grb, "Sé&rie", dlcSerie), 2, 2);
    g->addWidget(dlcSerie, 2, 3);
    auto *dbeDesc = new DbEdit(grb);
    dbeDesc->setDataSource(&dtsPadrao);
    dbeDesc->setDataField(QStringLiteral("DSLANCESTQ"));
    g->addWidget(labelFor(grb, "&Descrição", dbeDesc), 3, 0);
    g->addWidget(dbeDesc, 3, 1, 1, 3);
    auto *dbt = new DbText(grb);
    dbt->setDataSource(&dtsPadrao);
    dbt->setDataField(QStringLiteral("NRLANCESTQ"));
    // A plain label without a focus control, because the text beside it cannot be edited.
    g->addWidget(new Label(QStringLiteral("Nº Lançamento:"), grb), 4, 0);
    g->addWidget(dbt, 4, 1);

    auto *grbOpcoes = new GroupBox(QStringLiteral(" Opções "), content);
    auto *o = new QGridLayout(grbOpcoes);
    // The three buttons share grbOpcoes as parent, which makes them exclude one another.
    auto *rbTodos = new RadioButton(QStringLiteral("Todos"), grbOpcoes);
    auto *rbLista = new RadioButton(QStringLiteral("Lista"), grbOpcoes);
    auto *rbInter = new RadioButton(QStringLiteral("Intervalo"), grbOpcoes);
    rbTodos->setChecked(true);
    o->addWidget(rbTodos, 0, 0);
    o->addWidget(rbLista, 0, 1);
    o->addWidget(rbInter, 0, 2);
    auto *cbb = new ComboBox(grbOpcoes);
    cbb->setItems({QStringLiteral("Fornecedor"), QStringLiteral("Cliente"), QStringLiteral("Filial"),
                   QStringLiteral("Todos")});
    o->addWidget(labelFor(grbOpcoes, "Destinatário/Remetente", cbb), 1, 0);
    o->addWidget(cbb, 1, 1, 1, 2);
    auto *chk = new CheckBox(QStringLiteral("Controla estoque"), grbOpcoes);
    chk->setChecked(true);
    o->addWidget(chk, 2, 0, 1, 2);
    auto *lst = new ListBox(grbOpcoes);
    lst->setItems({QStringLiteral("Almoxarifado Central"), QStringLiteral("Depósito Fiscal"),
                   QStringLiteral("Expedição")});
    lst->setItemIndex(0);
    lst->setMaximumHeight(70);
    // Stands in column 3 beside the three rows of radio buttons, combo and check box; the height
    // limit above keeps it from stretching those rows.
    o->addWidget(lst, 0, 3, 3, 1);
    auto *depIni = new DateEditPlus(grbOpcoes);
    depIni->SetDate(QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    depIni->setColor(color::requiredField());
    o->addWidget(labelFor(grbOpcoes, "Inicial", depIni), 3, 0);
    o->addWidget(depIni, 3, 1);
    auto *depFim = new DateEditPlus(grbOpcoes);
    depFim->SetDate(QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
    o->addWidget(labelFor(grbOpcoes, "Final", depFim), 3, 2);
    o->addWidget(depFim, 3, 3);
    col->addWidget(grbOpcoes);
    // Takes up the spare height, so the two groups stay together at the top.
    col->addStretch(1);
}

// The new tab goes after the two inherited pages, which makes it page 2 for the --page option.
void GalleryForm::buildThirdPage() {
    auto *tsh = new TabSheet(pgcPadrao, QStringLiteral("Vencimento"));
    auto *l = new QVBoxLayout(tsh);
    l->addWidget(new Label(QStringLiteral("Os vencimentos são propostos pelo servidor."), tsh));
    l->addStretch(1);
    MenuItem *mnuVenc = mnuOperacao->add(QStringLiteral("&Vencimento"));
    mnuVenc->setCheckedMark(false);
}

// The base set-up comes first. The state-change handler is then called directly, since the
// constructor has already attached the data, and the four buttons are set last so that neither
// earlier call can override them.
void GalleryForm::FormCreate() {
    TfrmPadrao::FormCreate();
    dtsPadraoStateChange();
    for (FlatButton *b : {sbtIncluir, sbtAlterar, sbtExcluir, sbtConfirmar})
        b->setPersonal(false);
}

} // namespace gallery
