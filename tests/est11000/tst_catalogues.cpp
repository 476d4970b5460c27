// The three screens' catalogues: key order, texts that must stay exactly as
// stored, and lookups that ignore letter case.
#include "shell/catalogues.h"

#include "suite/messages.h"

#include <QtTest>

using namespace est11000;

namespace {

// Each line is cut at its first bar and the part before it is the key; a line without a bar would
// come back whole. The order of the lines is kept, so an index into the result is also the index
// of the line in the catalogue, which maintenanceKeyOrder() depends on.
QStringList keysOf(const QStringList &lines)
{
    QStringList keys;
    for (const QString &line : lines)
        keys << line.section(u'|', 0, 0);
    return keys;
}

// A screen code other than the first two falls through to the error viewer's list. A misspelled
// code in a data row is therefore not reported here; it shows up only as a count or text mismatch
// against the viewer's catalogue.
QStringList catalogue(const QString &screen)
{
    if (screen == u"EST11000")
        return msgPadraoEntrEstoque();
    if (screen == u"EST11100")
        return msgPadraoFiltroLancEnt();
    return msgPadraoVisualizaErros();
}

} // namespace

// Two views of the same lists are tested: the raw "key|text" lines for form and order, and
// est::TMessages built from them for lookup. A data row names its screen by code and catalogue()
// turns that code into the list.
class TestCatalogues : public QObject {
    Q_OBJECT
private slots:
    void wellFormed_data();
    void wellFormed();
    void maintenanceKeyOrder();
    void text_data();
    void text();
    void monthFillsPlaceholder();
};

void TestCatalogues::wellFormed_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("keys");
    // The counts are exact, so adding or removing a message in a catalogue means changing the
    // number here as well.
    QTest::newRow("maintenance") << "EST11000" << 117;
    QTest::newRow("filter") << "EST11100" << 31; // with the caption of a list's pages
    QTest::newRow("error viewer") << "EST11200" << 7;
}

// One bar per line at most in the key, no empty text, no key twice in any case.
void TestCatalogues::wellFormed()
{
    QFETCH(QString, screen);
    QFETCH(int, keys);
    const QStringList lines = catalogue(screen);
    QCOMPARE(lines.size(), keys);
    // The loaded messages must be as many as the lines; a line dropped or merged with another on
    // loading would make this count smaller.
    QCOMPARE(est::TMessages(lines).count(), keys);
    QSet<QString> seen;
    for (const QString &line : lines) {
        // The bar is counted over the whole line, so a text that itself holds a bar fails too, as
        // does a line with none.
        QVERIFY2(line.count(u'|') == 1, qPrintable(line));
        QVERIFY2(!line.section(u'|', 1).isEmpty(), qPrintable(line));
        // Keys are compared in lower case because lookups ignore case: "Prod_Inf" and "prod_inf"
        // in one list would be the same key twice.
        QVERIFY2(!seen.contains(line.section(u'|', 0, 0).toLower()), qPrintable(line));
        seen.insert(line.section(u'|', 0, 0).toLower());
    }
}

void TestCatalogues::maintenanceKeyOrder()
{
    const QStringList keys = keysOf(msgPadraoEntrEstoque());
    const QStringList head{"Excl", "Filial_N", "Prod_Inf", "Prod_Cad", "Prod_Incomp", "Quant_Inv", "Forn_Inv",
                           "Reg", "Cancel", "0", "Items"};
    QCOMPARE(keys.mid(0, head.size()), head);
    const QStringList tail{"10", "11", "12", "STATUS_A", "STATUS_C", "STATUS_E", "STATUS_F", "OpBloqAudit",
                           "OpBloqAudit_Item"};
    // The nine tail keys are compared from position size - 9; with the 117 lines that wellFormed()
    // expects, that is index 108 for "10".
    QCOMPARE(keys.mid(keys.size() - tail.size()), tail);
    // Month keys follow the budget alerts, in order.
    const qsizetype jan = keys.indexOf("1");
    // indexOf() compares whole keys, so "1" does not stop at "10". With "10" at index 108, "1"
    // stands at 99 and the budget alert at 98.
    QCOMPARE(keys.at(jan - 1), QStringLiteral("Alert_Desp"));
    for (int m = 1; m <= 12; ++m)
        QCOMPARE(keys.at(jan + m - 1), QString::number(m));
    // The two confirmation keys must be neighbours in this order. Should both be absent, the left
    // side is 0 and the right side -1, so that fails as well.
    QCOMPARE(keys.indexOf("cdsItensEst") + 1, keys.indexOf("cdsContaPagar"));
}

void TestCatalogues::text_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // The blank at the end belongs to the expected text; an editor or formatter that trims it
    // breaks the comparison.
    QTest::newRow("filter:Local_In keeps its blank")
        << "EST11100" << "Local_In" << QStringLiteral("Não há localização cadastrada para o almoxarifado ");
    QTest::newRow("filter:Clie_cad in another case")
        << "EST11100" << "Clie_cad" << QStringLiteral("Cliente não cadastrado.");
    QTest::newRow("filter:Forn_cad in another case")
        << "EST11100" << "FORN_CAD" << QStringLiteral("Fornecedor não cadastrado.");
    QTest::newRow("filter:Prod_Inf is the filter's own")
        << "EST11100" << "Prod_Inf" << QStringLiteral("Produto deve ser informado.");
    // The same key has another text in the filter's catalogue, so the lists cannot be merged into
    // one without changing what a screen says.
    QTest::newRow("maintenance:Prod_Inf is the screen's own")
        << "EST11000" << "prod_inf" << QStringLiteral("Código deve ser informado.");
    QTest::newRow("maintenance:Clie_inf") << "EST11000" << "Clie_inf" << QStringLiteral("Cliente deve ser informado.");
    QTest::newRow("maintenance:Fili_inf") << "EST11000" << "Fili_inf" << QStringLiteral("Filial deve ser informada.");
    QTest::newRow("maintenance:dataset-named key")
        << "EST11000" << "cdsItensEst" << QStringLiteral("Confirma exclusão do produto?");
    QTest::newRow("maintenance:Soma ends without a blank")
        << "EST11000" << "Soma" << QStringLiteral("A soma dos vencimentos difere do valor do documento. Diferença :");
    QTest::newRow("maintenance:Invent_Pendente")
        << "EST11000" << "Invent_Pendente" << QStringLiteral("Operação bloqueada! Inventário pendente para a filial.");
    QTest::newRow("maintenance:EmAberto") << "EST11000" << "EmAberto" << QStringLiteral("Em Aberto");
    // The expected text copies the stored spelling letter by letter. Changing it on one side only,
    // here or in the catalogue, makes the row fail.
    QTest::newRow("viewer:Invent_Pendente as stored")
        << "EST11200" << "Invent_Pendente" << QStringLiteral("Operação bloqueada! Inventário pendente para a filal.");
    QTest::newRow("viewer:Almox_Erro as stored")
        << "EST11200" << "Almox_Erro" << QStringLiteral("Almoxarifado não parametrizado para a . Produto %s.");
    QTest::newRow("viewer:Oper_Bloq is the viewer's own")
        << "EST11200" << "OPER_BLOQ"
        << QStringLiteral("A confirmação da operação fará com que a posição de estoque deste produto se torne irregular.");
}

void TestCatalogues::text()
{
    QFETCH(QString, screen);
    QFETCH(QString, key);
    QFETCH(QString, text);
    const est::TMessages msgPadrao(catalogue(screen));
    // Presence is checked first, so a missing key is reported as missing and not as a differing
    // text.
    QVERIFY(msgPadrao.contains(key));
    QCOMPARE(msgPadrao.Msg(key), text);
}

void TestCatalogues::monthFillsPlaceholder()
{
    const est::TMessages msgPadrao(msgPadraoEntrEstoque());
    // Filling the message takes two lookups: the month number is itself a key, "3" gives "março",
    // and that word is then passed as the argument for the second message.
    const QString month = msgPadrao.Msg("3");
    QCOMPARE(month, QStringLiteral("março"));
    QCOMPARE(msgPadrao.Msg("LancC_Bloq", {month}),
             QStringLiteral("Operação bloqueada! Lançamento de entrada excede valor de consumo orçado para o mês de março."));
}

QTEST_APPLESS_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
