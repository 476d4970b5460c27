// The maintenance screen's datasets: their definitions as created, the list's
// caption, the items' error flag against the error rows, the installments'
// status words.
#include "records/entry_calc_fields.h"
#include "records/entry_datasets.h"
#include "records/entry_fields.h"
#include "records/error_rows.h"

#include "data/errors.h"

#include <QtTest>

using est::ClientDataSet;
using est::FieldKind;
using namespace est11000;

namespace {

// An error packet as the entry server answers it.
est::Packet errorRows(const QList<QStringList> &rows)
{
    est::Packet p;
    // The columns are the error code and two objects the error refers to. Values are placed by
    // position, so each inner list must be given in this order.
    p.fields = {{QStringLiteral("CDERRO"), FieldKind::String, 20},
                {QStringLiteral("CDOBJETO"), FieldKind::String, 200},
                {QStringLiteral("CDOBJETO2"), FieldKind::String, 200}};
    for (const QStringList &r : rows) {
        est::Row row;
        // A null string becomes a null value, while "" stays an empty string. The cases below
        // write "", so their blank objects are empty and not null.
        for (const QString &v : r)
            row << (v.isNull() ? QVariant() : QVariant(v));
        p.rows << row;
    }
    return p;
}

} // namespace

// The tests fall into two groups. Some build a whole EntryDataSets and check its definitions and
// calculated fields through the datasets; the others call the free functions entryHasErrors(),
// itemHasError() and installmentStatusKey() directly with small inputs. Each test builds its own
// datasets, so no state passes from one to the next.
class TestEntryDataSets : public QObject {
    Q_OBJECT
private slots:
    void createdState();
    void field_data();
    void field();
    void fieldOrder();
    void amountRangeStartsAtZero();
    void caption_data();
    void caption();
    void estoqueOkFollowsErrorRows();
    void itemHasError_data();
    void itemHasError();
    void statusWord_data();
    void statusWord();
    void entryHasErrors_data();
    void entryHasErrors();
};

// The entry's own errors (its error list), whatever the code's letter case.
void TestEntryDataSets::entryHasErrors_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<bool>("expected");
    QTest::newRow("no rows") << QList<QStringList>{} << false;
    QTest::newRow("registered document") << QList<QStringList>{{"EST11000_1", "", ""}} << true;
    QTest::newRow("registered document, other case") << QList<QStringList>{{"Est11000_1", "", ""}} << true;
    QTest::newRow("refused release, other case") << QList<QStringList>{{"lib00200_4", "0001", ""}} << true;
    // Errors about a product leave the entry itself without errors; they are the concern of
    // itemHasError().
    QTest::newRow("item errors only")
        << QList<QStringList>{{"EST11000_2", "1.01.001", ""}, {"LIB00200_3", "", "1.01.001"}} << false;
    // The code must match as a whole: "EST11000_10" begins with "EST11000_1" but is a different
    // error.
    QTest::newRow("a code that only starts alike") << QList<QStringList>{{"EST11000_10", "", ""}} << false;
}

// The error dataset is filled the way a server answer would fill it, by setData() with a packet,
// and the function is asked once about all its rows.
void TestEntryDataSets::entryHasErrors()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(bool, expected);
    ClientDataSet errors(QStringLiteral("cdsErrosLanc"));
    // With no rows to load, the dataset stays open without a single field, so the first case also
    // proves that the function copes when there is no CDERRO column to read.
    errors.createDataSet();
    if (!rows.isEmpty())
        errors.setData(errorRows(rows));
    // The namespace is needed: inside this class the plain name would find the test method of the
    // same name and not the function under test. The same holds for itemHasError() below.
    QCOMPARE(est11000::entryHasErrors(errors), expected);
}

// Right after construction the datasets in this list are closed and the error rows alone are open.
// Code that uses one of the others must create it or load it first.
void TestEntryDataSets::createdState()
{
    EntryDataSets d;
    for (ClientDataSet *ds : {&d.cdsRomaEntrada, &d.cdsLanctoEst, &d.cdsItensEst, &d.cdsContaPagar,
                              &d.cdsParamEstoque, &d.cdsVerLanctoEst, &d.cdsLanctoEstAux, &d.cdsErrosGop,
                              &d.cdsProdFili, &d.cdsVdProdFili, &d.cdsAuditoria})
        QVERIFY2(!ds->active(), qPrintable(ds->name()));
    // The error rows are open but have no fields yet; their columns come with the first packet.
    // Code that looks for an error, such as the calculation of EstoqueOk, therefore has to work
    // with this bare dataset too.
    QVERIFY(d.cdsErrosLanc.active());
    QCOMPARE(d.cdsErrosLanc.fieldCount(), 0);
    // Controls bound to these two sources follow the header and the items, so pointing a source at
    // another dataset would change what they show and edit.
    QCOMPARE(d.dtsPadrao.dataSet(), &d.cdsLanctoEst);
    QCOMPARE(d.dtsItemsEst.dataSet(), &d.cdsItensEst);

    // A new entry starts with no items and no installments.
    d.cdsItensEst.createDataSet();
    d.cdsContaPagar.createDataSet();
    QVERIFY(d.cdsItensEst.isEmpty());
    QVERIFY(d.cdsContaPagar.isEmpty());
}

// One row describes one field as created: kind, size, label, format, flags and range. The rows are
// a selection and not the full definition; the number of fields per dataset is checked in
// fieldOrder().
void TestEntryDataSets::field_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("name");
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("calculated");
    QTest::addColumn<bool>("inDelta");
    QTest::addColumn<double>("max"); // -1: no range

    QTest::newRow("list:NRLANCESTQ") << "cdsRomaEntrada" << "NRLANCESTQ" << FieldKind::String << 10
                                     << QStringLiteral("Nº Lanc. Estoque") << "" << true << false << true << -1.0;
    QTest::newRow("list:DTLANCESTQ") << "cdsRomaEntrada" << "DTLANCESTQ" << FieldKind::DateTime << 0
                                     << "Data de Entrada" << "" << false << false << true << -1.0;
    // The caption is calculated, yet it still counts as part of the delta. The two flags are
    // separate, and a calculated field does not lose the second by itself.
    QTest::newRow("list:DTDESC") << "cdsRomaEntrada" << "DTDESC" << FieldKind::String << 150 << "" << ""
                                 << false << true << true << -1.0;
    QTest::newRow("header:VRNOTAFISC") << "cdsLanctoEst" << "VRNOTAFISC" << FieldKind::Float << 0 << "" << "###0.00"
                                       << false << false << true << -1.0;
    QTest::newRow("header:CDFORNECED") << "cdsLanctoEst" << "CDFORNECED" << FieldKind::String << 21 << "" << ""
                                       << false << false << true << -1.0;
    QTest::newRow("header:IDSTATUS shown") << "cdsLanctoEst" << "IDSTATUS" << FieldKind::String << 1 << "" << ""
                                           << true << false << true << -1.0;
    QTest::newRow("copy:NMRAZSOCCLIE") << "cdsVerLanctoEst" << "NMRAZSOCCLIE" << FieldKind::String << 50 << "" << ""
                                       << false << false << true << -1.0;
    QTest::newRow("items:QTTOTLANCTO") << "cdsItensEst" << "QTTOTLANCTO" << FieldKind::Float << 0 << "Quantidade"
                                       << "#####0.000" << true << false << true << 999999999.0;
    QTest::newRow("items:VRUNILANCTO") << "cdsItensEst" << "VRUNILANCTO" << FieldKind::Float << 0
                                       << QStringLiteral("Valor Unitário") << "#####0.000" << true << false << true
                                       << 999999999.0;
    // The error flag is a calculated Boolean that is visible and has no label of its own here.
    QTest::newRow("items:EstoqueOk") << "cdsItensEst" << "EstoqueOk" << FieldKind::Boolean << 0 << "" << ""
                                     << true << true << true << -1.0;
    // This is the one row that expects a field outside the delta, and the one field() expects to
    // have a fixed length.
    QTest::newRow("items:IDSTATUS not sent") << "cdsItensEst" << "IDSTATUS" << FieldKind::String << 1 << "" << ""
                                             << false << false << false << -1.0;
    // The days run from 0 to 1000; the item amounts above use the much wider limit of 999999999.
    QTest::newRow("installments:QTDIASVENPAG") << "cdsContaPagar" << "QTDIASVENPAG" << FieldKind::Float << 0
                                               << QStringLiteral("Nº de Dias") << "" << true << false << true << 1000.0;
    QTest::newRow("installments:IDSTATPAG") << "cdsContaPagar" << "IDSTATPAG" << FieldKind::String << 1 << "Status"
                                            << "" << false << false << true << -1.0;
    QTest::newRow("params:DTPROCESSA") << "cdsParamEstoque" << "DTPROCESSA" << FieldKind::DateTime << 0 << "" << ""
                                       << true << false << true << -1.0;
    QTest::newRow("params:IDUTCODBARFI") << "cdsParamEstoque" << "IDUTCODBARFI" << FieldKind::String << 1 << "" << ""
                                         << false << false << true << -1.0;
    QTest::newRow("params:NRTAMNUMNFUT") << "cdsParamEstoque" << "NRTAMNUMNFUT" << FieldKind::Float << 0 << "" << ""
                                         << true << false << true << -1.0;
    QTest::newRow("budget:CDOBJETO") << "cdsErrosGop" << "CDOBJETO" << FieldKind::String << 200 << "" << ""
                                     << true << false << true << -1.0;
    // Unlike CDOBJETO, this column holds a number, so it must be read and written as Float.
    QTest::newRow("budget:CDOBJETO5") << "cdsErrosGop" << "CDOBJETO5" << FieldKind::Float << 0 << "" << ""
                                      << true << false << true << -1.0;
    QTest::newRow("audit:CDFILIAL") << "cdsAuditoria" << "CDFILIAL" << FieldKind::String << 4 << "" << ""
                                    << false << false << true << -1.0;
}

// The dataset is picked by name from a fresh EntryDataSets and the field's definition is compared
// with the row, attribute by attribute.
void TestEntryDataSets::field()
{
    QFETCH(QString, dataset);
    QFETCH(QString, name);
    QFETCH(FieldKind, kind);
    QFETCH(int, size);
    QFETCH(QString, label);
    QFETCH(QString, format);
    QFETCH(bool, visible);
    QFETCH(bool, calculated);
    QFETCH(bool, inDelta);
    QFETCH(double, max);

    EntryDataSets d;
    ClientDataSet *ds = nullptr;
    // A data row can name only the datasets in this list; another name leaves the pointer null and
    // stops at the check below. A row for a further dataset needs it added here.
    for (ClientDataSet *c : {&d.cdsRomaEntrada, &d.cdsLanctoEst, &d.cdsVerLanctoEst, &d.cdsItensEst,
                             &d.cdsContaPagar, &d.cdsParamEstoque, &d.cdsErrosGop, &d.cdsAuditoria})
        if (c->name() == dataset)
            ds = c;
    QVERIFY(ds);
    ds->createDataSet();
    const est::Field *f = ds->findField(name);
    QVERIFY(f);
    QCOMPARE(f->kind(), kind);
    // Size is compared for strings alone. The 0 in the rows of other kinds is a filler and is not
    // checked.
    if (kind == FieldKind::String)
        QCOMPARE(f->size(), size);
    QCOMPARE(f->spec().label, label);
    QCOMPARE(f->displayFormat(), format);
    QCOMPARE(f->isVisible(), visible);
    QCOMPARE(f->isCalculated(), calculated);
    QCOMPARE(f->spec().inDelta, inDelta);
    // The expected value is worked out here and not taken from a column: true for IDSTATUS of the
    // items, false for the other rows, including IDSTATUS of the header.
    QCOMPARE(f->spec().fixedLength, dataset == u"cdsItensEst" && name == u"IDSTATUS");
    // A negative maximum in the row means that the field must have no upper limit; otherwise the
    // range must start at 0 and end at the given value.
    if (max < 0) {
        QVERIFY(!f->spec().maxValue);
    } else {
        // A missing bound is read as -1, which equals neither 0 nor a maximum used here, so a
        // field without its range fails instead of passing unnoticed.
        QCOMPARE(f->spec().minValue.value_or(-1), 0.0);
        QCOMPARE(f->spec().maxValue.value_or(-1), max);
    }
}

// The counts and positions are fixed because fields can also be reached by index. A field inserted
// in the middle moves the ones after it, and this test then shows it.
void TestEntryDataSets::fieldOrder()
{
    EntryDataSets d;
    QCOMPARE(d.cdsLanctoEst.fieldCount(), 41);
    QCOMPARE(d.cdsVerLanctoEst.fieldSpecs().size(), 41);
    // The copy of the header must have the same 41 names at the same positions, so a field added
    // to one of the two has to be added to the other in the same place.
    for (int i = 0; i < 41; ++i)
        QCOMPARE(d.cdsVerLanctoEst.field(i).fieldName(), d.cdsLanctoEst.field(i).fieldName());
    QCOMPARE(d.cdsParamEstoque.fieldCount(), 27);
    QCOMPARE(d.cdsRomaEntrada.fieldCount(), 19);
    QCOMPARE(d.cdsItensEst.fieldCount(), 25);
    QCOMPARE(d.cdsContaPagar.fieldCount(), 15);
    QCOMPARE(d.cdsItensEst.field(0).fieldName(), QStringLiteral("CDARVPROD"));
    // Index 7 is the eighth field, since positions count from 0.
    QCOMPARE(d.cdsItensEst.field(7).fieldName(), QStringLiteral("EstoqueOk"));
    QCOMPARE(d.cdsLanctoEstAux.field(1).fieldName(), QStringLiteral("DTLANCESTQ"));
}

// A negative quantity typed by the operator is refused by the field itself.
void TestEntryDataSets::amountRangeStartsAtZero()
{
    EntryDataSets d;
    d.cdsItensEst.createDataSet();
    d.cdsItensEst.append();
    est::Field &qt = d.cdsItensEst.fieldByName("QTTOTLANCTO");
    qt.setAsFloat(5);
    // The refusal is an exception thrown on assignment, before any post(), and the old value 5
    // must survive it.
    QVERIFY_THROWS_EXCEPTION(est::Error, qt.setAsFloat(-1));
    QCOMPARE(qt.asFloat(), 5.0);
    // 1e9 is just one above the limit of 999999999. The limit itself is accepted by the next
    // assignment, so the range includes its upper end.
    QVERIFY_THROWS_EXCEPTION(est::Error, qt.setAsFloat(1e9));
    qt.setAsFloat(999999999);
    QCOMPARE(qt.asFloat(), 999999999.0);
}

void TestEntryDataSets::caption_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("caption");
    // At midnight the time is left out of the caption; with 14:03:09 in the next row it follows
    // the date. The date is day first, padded to two digits.
    QTest::newRow("midnight") << QDateTime(QDate(2026, 12, 18), QTime(0, 0)) << QStringLiteral("Compra de março")
                              << QStringLiteral("18/12/2026 - Compra de março");
    QTest::newRow("with time") << QDateTime(QDate(2026, 1, 5), QTime(14, 3, 9)) << "Ajuste"
                               << "05/01/2026 14:03:09 - Ajuste";
    // The separator stays even when one side is blank: an empty description leaves a blank at the
    // end, and a missing date leaves one at the start.
    QTest::newRow("empty description") << QDateTime(QDate(2026, 12, 1), QTime(0, 0)) << ""
                                       << "01/12/2026 - ";
    QTest::newRow("no date") << QDateTime() << "Sem data" << " - Sem data";
}

// Through the dataset, so DTDESC is what the navigator bar reads.
void TestEntryDataSets::caption()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, description);
    QFETCH(QString, caption);
    EntryDataSets d;
    d.cdsRomaEntrada.createDataSet();
    d.cdsRomaEntrada.append();
    d.cdsRomaEntrada.fieldByName("CDFILIAL").setAsString("0001");
    // An invalid date or an empty description is not assigned at all, so these cases test a field
    // that was never set in the new record.
    if (date.isValid())
        d.cdsRomaEntrada.fieldByName("DTLANCESTQ").setAsDateTime(date);
    if (!description.isEmpty())
        d.cdsRomaEntrada.fieldByName("DSLANCESTQ").setAsString(description);
    d.cdsRomaEntrada.post();
    QCOMPARE(d.cdsRomaEntrada.fieldByName("DTDESC").asString(), caption);
    // The caption is read in two ways, from the field at the current record and by row number.
    // Both must give the calculated text, since a list reads rows other than the current one.
    QCOMPARE(d.cdsRomaEntrada.valueAt(0, d.cdsRomaEntrada.fieldByName("DTDESC").index()).toString(), caption);
}

// Despite its name, EstoqueOk is true when the item has an error and false when it has none. The
// test takes two items through no errors, an error on the second, and no errors again.
void TestEntryDataSets::estoqueOkFollowsErrorRows()
{
    EntryDataSets d;
    d.cdsItensEst.createDataSet();
    for (const char *code : {"1.01.001", "1.01.002"}) {
        d.cdsItensEst.append();
        d.cdsItensEst.fieldByName("CDARVPROD").setAsString(QString::fromLatin1(code));
        d.cdsItensEst.post();
    }
    const int ok = d.cdsItensEst.fieldByName("EstoqueOk").index();
    for (int row = 0; row < 2; ++row)
        QCOMPARE(d.cdsItensEst.valueAt(row, ok).toBool(), false);

    // The first row carries only an entry number and touches no item. The second names 1.01.002 in
    // CDOBJETO2, so the flag must rise on row 1 and stay down on row 0.
    d.cdsErrosLanc.setData(errorRows({{"NRLANCESTQ", "0000000042", ""}, {"LIB00200_3", "", "1.01.002"}}));
    // The flag depends on rows of another dataset, so resync() on the items follows each change of
    // the error rows before the flag is read.
    d.cdsItensEst.resync();
    QCOMPARE(d.cdsItensEst.valueAt(0, ok).toBool(), false);
    QCOMPARE(d.cdsItensEst.valueAt(1, ok).toBool(), true);
    // Moving to the last item reads the flag through the current record as well, and not just by
    // row number.
    d.cdsItensEst.last();
    QCOMPARE(d.cdsItensEst.fieldByName("EstoqueOk").asBoolean(), true);
    // The error rows' cursor stays where it was.
    QCOMPARE(d.cdsErrosLanc.recNo(), 0);

    d.cdsErrosLanc.emptyDataSet();
    d.cdsItensEst.resync();
    QCOMPARE(d.cdsItensEst.valueAt(1, ok).toBool(), false);
}

// The rows fix the order of the search: the item's code in CDOBJETO2, then in CDOBJETO, and after
// that the stock description. The first row found decides, and its error code then says whether it
// counts as an item error.
void TestEntryDataSets::itemHasError_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("description"); // what the stock description lookup answers
    QTest::addColumn<bool>("expected");
    // The lookup of the description is expected only when the code itself was not found and there
    // are error rows at all; the other cases must be answered without it.
    QTest::addColumn<bool>("lookupAsked");

    // The text is 59 characters long: longer than the cut of 30 used for CDOBJETO2, shorter than
    // the cut of 100 used for CDOBJETO. One description can thus test both lengths.
    const QString desc = QStringLiteral("2.05.010  PARAFUSO SEXTAVADO ZINCADO 3/8 POLEGADA COM PORCA");
    QTest::newRow("no rows") << QList<QStringList>{} << "1.01.001" << desc << false << false;
    QTest::newRow("code in CDOBJETO2")
        << QList<QStringList>{{"EST11000_2", "x", "1.01.001"}} << "1.01.001" << desc << true << false;
    QTest::newRow("code in CDOBJETO, other case")
        << QList<QStringList>{{"Local_Erro", "1.01.00A", ""}} << "1.01.00a" << desc << true << false;
    // The code is found here, so the lookup is not asked, but a row that reports a number is not
    // an error of the item and the answer is false.
    QTest::newRow("number rows only")
        << QList<QStringList>{{"NRLANCESTQ", "1.01.001", ""}, {"NRLANCTONF", "", "1.01.001"}} << "1.01.001" << desc
        << false << false;
    QTest::newRow("number rows in any letter case")
        << QList<QStringList>{{"NrLancEstq", "1.01.001", ""}, {"nrlanctonf", "", "1.01.001"}} << "1.01.001" << desc
        << false << false;
    QTest::newRow("entry error in another letter case")
        << QList<QStringList>{{"Est11000_1", "", "1.01.001"}} << "1.01.001" << desc << false << false;
    // Both rows name the item in CDOBJETO2. The first one is an error of the entry, so the answer
    // is false and the second row, which alone would give true, is not considered.
    QTest::newRow("first match EST11000_1 hides a later row")
        << QList<QStringList>{{"EST11000_1", "", "1.01.001"}, {"LIB00200_3", "", "1.01.001"}} << "1.01.001" << desc
        << false << false;
    // CDOBJETO2 is searched through all rows before CDOBJETO is looked at. The second row is
    // therefore found before the first, although it comes later, and the answer is true.
    QTest::newRow("CDOBJETO2 searched before CDOBJETO")
        << QList<QStringList>{{"EST11000_1", "1.01.001", ""}, {"LIB00200_3", "", "1.01.001"}} << "1.01.001" << desc
        << true << false;
    // left(30) ends after the "Z" of "ZINCADO"; the looked-up description has to be cut to the
    // same length before it can match.
    QTest::newRow("stock description cut to 30 in CDOBJETO2")
        << QList<QStringList>{{"LIB00200_3", "", desc.left(30)}} << "1.01.001" << desc << true << true;
    // With 59 characters the cut to 100 changes nothing, so the whole description is expected to
    // match in CDOBJETO.
    QTest::newRow("stock description cut to 100 in CDOBJETO")
        << QList<QStringList>{{"LIB00200_3", desc, ""}} << "1.01.001" << desc << true << true;
    // All 59 characters stand in CDOBJETO2, but the search there uses the first 30, and the
    // comparison is for equality and not for a common start.
    QTest::newRow("uncut description in CDOBJETO2 is not the item")
        << QList<QStringList>{{"LIB00200_3", "", desc}} << "1.01.001" << desc << false << true;
    // An empty description would equal the blank objects of this row. It must count as no match,
    // or an item without a stock product would be marked by unrelated errors.
    QTest::newRow("no stock product matches no blank object")
        << QList<QStringList>{{"LIB00200_3", "", ""}} << "1.01.001" << "" << false << true;
    QTest::newRow("another product") << QList<QStringList>{{"EST11000_4", "1.01.002", "1.01.002"}} << "1.01.001"
                                     << "" << false << true;
}

void TestEntryDataSets::itemHasError()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, code);
    QFETCH(QString, description);
    QFETCH(bool, expected);
    QFETCH(bool, lookupAsked);

    ClientDataSet errors(QStringLiteral("cdsErrosLanc"));
    errors.createDataSet();
    if (!rows.isEmpty())
        errors.setData(errorRows(rows));
    bool asked = false;
    const auto lookup = [&](const QString &c) {
        asked = true;
        return c == code ? description : QString();
    };
    QCOMPARE(est11000::itemHasError(errors, code, lookup), expected);
    // The call itself is checked as well as the result, so a change that looks up the description
    // too early fails even when the answer stays right.
    QCOMPARE(asked, lookupAsked);
}

void TestEntryDataSets::statusWord_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("slip");
    QTest::addColumn<QString>("key");
    QTest::newRow("open") << "A" << "" << "EmAberto";
    // A slip number turns an open installment into a released one; the status letter is "A" in
    // both cases.
    QTest::newRow("released") << "A" << "0000001234" << "Liberado";
    QTest::newRow("settled") << "B" << "" << "Baixado";
    // For a settled installment the slip number makes no difference.
    QTest::newRow("settled with slip") << "B" << "77" << "Baixado";
    QTest::newRow("first character only") << "AX" << "" << "EmAberto";
    // Unlike the error codes, the status is case sensitive: "a" gives an empty key, as do an
    // unknown letter and an empty status, even with a slip number.
    QTest::newRow("lower case") << "a" << "" << "";
    QTest::newRow("other") << "C" << "" << "";
    QTest::newRow("empty") << "" << "9" << "";
}

// The function returns a message key and not the word shown. Keys such as "EmAberto" are turned
// into text by the screen's catalogue.
void TestEntryDataSets::statusWord()
{
    QFETCH(QString, status);
    QFETCH(QString, slip);
    QFETCH(QString, key);
    QCOMPARE(installmentStatusKey(status, slip), key);
}

// The tests run without an application object, so nothing called from here may depend on one, such
// as a widget or an event loop.
QTEST_APPLESS_MAIN(TestEntryDataSets)
#include "tst_entry_datasets.moc"
