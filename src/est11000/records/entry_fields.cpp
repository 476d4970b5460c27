/*
 * Builds the field definitions of the entry screen's datasets, one function for each list. Every
 * entry starts from a Def factory that fixes name, kind and size, is refined by chained setters,
 * and turns into a FieldSpec as it enters the returned list. Each call builds a new list, so no
 * definitions are shared or changed afterwards. Sizes and flags here have to agree with the code
 * that fills and compares these columns, such as the calculated-field handlers and the stock date
 * window.
 */
#include "entry_fields.h"

using est::FieldKind;
using est::FieldSpec;

namespace est11000 {

namespace {

// Reads like the definition tables: Def::str("CDFILIAL", 4).hidden().
class Def {
public:
    // Only text fields take a size; the other factories pass 0. The constructor is private, so a
    // definition cannot exist without a name and a kind.
    static Def str(const char *name, int size) { return Def(name, FieldKind::String, size); }
    static Def flt(const char *name) { return Def(name, FieldKind::Float, 0); }
    static Def date(const char *name) { return Def(name, FieldKind::DateTime, 0); }
    static Def boolean(const char *name) { return Def(name, FieldKind::Boolean, 0); }

    // Labels are decoded as UTF-8 because they carry accented letters, as in "Descrição"; Latin-1
    // decoding would garble them. Like the other setters, this returns the same object so that
    // calls can be chained in any order.
    Def &label(const char *text) { m_spec.label = QString::fromUtf8(text); return *this; }
    Def &hidden() { m_spec.visible = false; return *this; }
    // Marks a value worked out on the client by an onCalcFields handler, as DTDESC and EstoqueOk
    // are.
    Def &calculated() { m_spec.calculated = true; return *this; }
    Def &fixedLength() { m_spec.fixedLength = true; return *this; }
    // Keeps the field out of the delta, so a change to it stays on the client.
    Def &notSent() { m_spec.inDelta = false; return *this; }
    Def &format(const char *displayFormat) { m_spec.displayFormat = QString::fromLatin1(displayFormat); return *this; }
    Def &width(int w) { m_spec.displayWidth = w; return *this; }
    Def &precision(int p) { m_spec.precision = p; return *this; }
    // Sets both ends of the range, not just the upper one: max(1000) means 0 to 1000, so a
    // negative value is outside it. A field that may go below zero must not use it.
    Def &max(double v) { m_spec.minValue = 0.0; m_spec.maxValue = v; return *this; }

    // Lets a finished chain stand directly in a QList<FieldSpec> initializer. The spec is copied
    // out, so the temporary Def may die at the end of the expression.
    operator FieldSpec() const { return m_spec; }

private:
    // Visibility, range, formats and the remaining settings keep FieldSpec's defaults until a
    // setter changes them.
    Def(const char *name, FieldKind kind, int size)
    {
        m_spec.name = QString::fromLatin1(name);
        m_spec.kind = kind;
        m_spec.size = size;
    }
    FieldSpec m_spec;
};

} // namespace

// DTDESC has ample room for its caption: a date with time takes 19 characters, the separator 3 and
// DSLANCESTQ up to 60, which makes 82 of the 150. Lengthening DSLANCESTQ must keep that sum within
// the size. The fields left unhidden are NRLANCESTQ, DSLANCESTQ and NRORDPROD.
QList<FieldSpec> romaEntradaFields()
{
    return {
        Def::str("CDFILIAL", 4).hidden(),
        Def::str("NRLANCESTQ", 10).label("Nº Lanc. Estoque"),
        Def::date("DTLANCESTQ").label("Data de Entrada").hidden(),
        Def::str("DSLANCESTQ", 60).label("Descrição"),
        Def::str("NRLANCTONF", 10).label("Nº Lançamento NF").hidden(),
        Def::str("NRINSJURNF", 20).label("Inscrição").hidden(),
        Def::str("NRNOTAFISC", 20).label("Nº da NF").width(20).hidden(),
        Def::date("DTEMISSAO").label("Data de Emissão").hidden(),
        Def::date("DTENTRSAID").hidden(),
        Def::str("NRPROCPROD", 10).hidden(),
        Def::str("CDSERIEENTR", 5).hidden(),
        Def::str("CDTIPOOPER", 2).hidden(),
        Def::str("IDTPIJURNF", 1).hidden(),
        Def::str("IDORIGDESTNF", 1).hidden(),
        Def::str("CDFILIMOVI", 4).hidden(),
        Def::str("DTDESC", 150).hidden().calculated(),
        Def::flt("VRNOTAFISC").hidden(),
        Def::str("NRLANESTENTR", 10).hidden(),
        Def::str("NRORDPROD", 10),
    };
}

// The record of one entry, with every field hidden except IDSTATUS. NRCHAVENFE fits exactly the 44
// digits that NfeInvoice::accessKey holds; with the "NFe" prefix a key would need 47 and no longer
// fit.
QList<FieldSpec> lanctoEstFields()
{
    return {
        Def::str("CDALMOXARIFE", 6).hidden(),
        Def::str("CDLOCALESTOQ", 6).hidden(),
        Def::str("NRLANCESTQ", 10).hidden(),
        Def::date("DTLANCESTQ").hidden(),
        Def::str("DSLANCESTQ", 60).hidden(),
        Def::date("DTEMISSAO").hidden(),
        Def::str("NRNOTAFISC", 20).width(20).hidden(),
        Def::str("CDSERIEENTR", 5).hidden(),
        Def::str("CDFILIAL", 4).hidden(),
        Def::str("IDTPLANCTO", 1).hidden(),
        Def::str("NRLANCTONF", 10).hidden(),
        Def::str("CDEMPRESA", 2).hidden(),
        Def::str("IDALTCUSMED", 1).hidden(),
        Def::str("CDINSCESTA", 16).hidden(),
        Def::str("CDINSCMUNI", 16).hidden(),
        Def::str("IDTPIJURNF", 1).hidden(),
        Def::str("NRINSJURNF", 20).hidden(),
        Def::str("IDDOCFISCAL", 1).hidden(),
        Def::str("IDDOCFINANC", 1).hidden(),
        Def::str("IDBLOQUEADO", 1).hidden(),
        Def::date("DTENTRSAID").hidden(),
        Def::str("IDENTRSAIDOP", 1).hidden(),
        Def::str("CDTIPOOPER", 2).hidden(),
        Def::str("NMRAZSOCFORN", 40).hidden(),
        Def::str("CDFORNECED", 21).hidden(),
        Def::str("CDFILIRECE", 4).hidden(),
        Def::str("CDFILIMOVI", 4).hidden(),
        Def::str("CDCLIENTE", 21).hidden(),
        Def::str("CDFILIEMIT", 4).hidden(),
        Def::str("IDORIGDESTNF", 1).hidden(),
        Def::str("CDSERIE", 5).hidden(),
        Def::str("NRAPURACFAT", 10).hidden(),
        Def::str("CDOPERADOR", 12).width(12).hidden(),
        Def::str("NMRAZSOCCLIE", 50).hidden(),
        Def::str("NMFILIEMIT", 30).hidden(),
        Def::str("NRPROCPROD", 10).hidden(),
        Def::str("NRSEQUITEM", 4).hidden(),
        Def::flt("VRPRODUTOS").width(10).precision(10).hidden(),
        Def::flt("VRNOTAFISC").format("###0.00").width(15).hidden(),
        Def::str("IDSTATUS", 1),
        // The access key of the NF-e the entry was imported from (empty when typed).
        Def::str("NRCHAVENFE", 44).hidden(),
    };
}

// CDARVPROD and CDPRODUTO share the label "Código", but only the tree code is left visible.
// Quantity, unit value and total each accept 0 to 999999999 and are formatted with three decimals;
// the format concerns display, not the stored value. EstoqueOk is calculated from the error rows,
// so it has to be recalculated when those change.
QList<FieldSpec> itensEstFields()
{
    return {
        Def::str("CDARVPROD", 20).label("Código"),
        Def::str("CDPRODUTO", 10).label("Código").hidden(),
        Def::str("NMPRODUTO", 50).label("Nome"),
        Def::str("SGUNIDADE", 10).label("UN"),
        Def::flt("QTTOTLANCTO").label("Quantidade").format("#####0.000").width(10).precision(10).max(999999999),
        Def::flt("VRUNILANCTO").label("Valor Unitário").format("#####0.000").width(10).max(999999999),
        Def::flt("VRTOTLANCTO").label("Valor Total").format("#####0.000").width(10).max(999999999),
        Def::boolean("EstoqueOk").calculated(),
        Def::str("CDFILIAL", 4).hidden(),
        Def::str("NRLANCESTQ", 10).hidden(),
        Def::str("NRSEQUITEM", 4).hidden(),
        Def::str("IDTIPOMOVI", 1).hidden(),
        Def::date("DTLANCMOVI").hidden(),
        Def::str("IDORDEMCLC", 1).hidden(),
        Def::str("CDPRODMOVI", 10).hidden(),
        Def::flt("QTLANCTOEST").width(10).precision(10).hidden(),
        Def::flt("VRLANCTOBRUT").width(10).hidden(),
        Def::flt("VRLANCTOEST").width(10).hidden(),
        Def::flt("VRFATOCONV").hidden(),
        Def::str("CDALMOXARIFE", 6).hidden(),
        Def::str("CDLOCALESTOQ", 6).hidden(),
        Def::str("NRLOTEESTQ", 20).hidden(),
        Def::str("NRSUBLOTE", 4).hidden(),
        Def::str("CDFILIMOVI", 4).hidden(),
        // "D" marks an item deleted by the operator; it never travels to the server.
        Def::str("IDSTATUS", 1).hidden().notSent().fixedLength(),
    };
}

// IDSTATPAG and NRLANBOLPAG are hidden, yet together they decide the status word: with "A", an
// empty slip number gives "EmAberto" and a filled one "Liberado". The number of days is limited to
// 0 to 1000, while VRORIGPAG has no range here.
QList<FieldSpec> contaPagarFields()
{
    return {
        Def::str("CDFILIAL", 4).hidden(),
        Def::str("NRLANCTONF", 10).hidden(),
        Def::str("NRSEQVENPAG", 2).hidden(),
        Def::str("NRPARCELAPAG", 2).width(2).hidden(),
        Def::flt("QTDIASVENPAG").label("Nº de Dias").precision(6).max(1000),
        Def::date("DTORIGVENPAG").label("Vencimento"),
        Def::flt("VRORIGPAG").label("Valor").format("###0.00"),
        Def::date("DTATUAVENPAG").hidden(),
        Def::str("IDSTATPAG", 1).label("Status").hidden(),
        Def::str("NRLANBOLPAG", 10).hidden(),
        Def::str("CDEMPRESA", 2).hidden(),
        Def::date("DTMOVFLUXO").hidden(),
        Def::str("IDMOVFLUXO", 1).hidden(),
        Def::str("CDCLASSFINA", 6).hidden(),
        Def::flt("VRATUAPAG").hidden(),
    };
}

// Holds the eight settings that StockDateSettings reads, four one-character flags and four day
// counts, beside the processing date. The counts are Float fields although the window uses them as
// whole numbers. DTPROCESSA is a DateTime, which matters because deleteStockDates compares its
// time as well as its day.
QList<FieldSpec> paramEstoqueFields()
{
    return {
        Def::str("CDFILIAL", 4),
        Def::str("IDENTRSAIDOP", 1),
        Def::str("CDTIPOOPER", 2),
        Def::str("IDCTRLESTQ", 1),
        Def::date("DTPROCESSA"),
        Def::str("IDLANCDTMEN", 1),
        Def::flt("NRDIASENTR"),
        Def::str("IDLANCDTMAI", 1),
        Def::flt("NRDIASENTRPD"),
        Def::str("IDLANCDTMENFIL", 1),
        Def::flt("NRDIASENTRFIL"),
        Def::str("IDLANCDTMAIFIL", 1),
        Def::flt("NRDIASENTRPDFIL"),
        Def::str("IDTRATAVENC", 1),
        Def::str("IDCONSFORNFJ", 1),
        Def::str("IDBLOQFORIRR", 1),
        Def::str("IDORIGDESTOP", 1),
        Def::flt("NRTAMNUMNFUT"),
        Def::str("IDESTONLINE", 1),
        Def::str("IDPERMESTNEG", 1),
        Def::str("IDUTCODBARRA", 1),
        Def::str("IDUTCODBARFI", 1).hidden(),
        Def::str("IDUTILALMOX", 1),
        Def::str("IDUTILLCESTQ", 1),
        Def::str("IDUTILLOTE", 1),
        Def::str("IDBLPRCOMEST", 1),
        Def::flt("VRPETOLEENTR"),
    };
}

// A six-field subset of lanctoEstFields with the same names, kinds and sizes. Change a size in
// both lists, or a value that fits one may not fit the other.
QList<FieldSpec> lanctoEstAuxFields()
{
    return {
        Def::str("NRLANCESTQ", 10).hidden(),
        Def::date("DTLANCESTQ").hidden(),
        Def::str("CDFILIAL", 4).hidden(),
        Def::str("NRLANCTONF", 10).hidden(),
        Def::str("CDTIPOOPER", 2).hidden(),
        Def::str("CDFILIMOVI", 4).hidden(),
    };
}

// Ten characters are just enough for codes such as "EST11000_1", "LIB00200_3" and "Almox_Erro"; a
// longer code would need a larger CDERRO. CDOBJETO5 is numeric, unlike the other object columns,
// so it cannot carry a product code as text. These definitions serve cdsErrosGop, while
// cdsErrosLanc takes its fields from the packet loaded into it.
QList<FieldSpec> errosGopFields()
{
    return {
        Def::str("CDERRO", 10),
        Def::str("CDOBJETO", 200),
        Def::str("CDOBJETO2", 30),
        Def::str("CDOBJETO3", 30),
        Def::str("CDOBJETO4", 30),
        Def::flt("CDOBJETO5"),
    };
}

QList<FieldSpec> prodFiliFields()
{
    return {Def::flt("VRLIQCMPPROD")};
}

// NMPRODUTO and CDARVPROD have the same sizes as in itensEstFields, so a name or tree code fits
// either dataset uncut.
QList<FieldSpec> vdProdFiliFields()
{
    return {
        Def::str("CDFILIAL", 4),
        Def::str("IDPRODATIV", 1),
        Def::str("NMPRODUTO", 50),
        Def::str("CDARVPROD", 20),
    };
}

// The branch is carried along hidden, and only the number is left visible.
QList<FieldSpec> auditoriaFields()
{
    return {
        Def::str("CDFILIAL", 4).hidden(),
        Def::str("NRAUDITORIA", 10),
    };
}

} // namespace est11000
