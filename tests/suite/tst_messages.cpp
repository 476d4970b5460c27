// The message catalogue: keys without regard to case, %s formatting, texts
// kept exactly, missing keys, and ShowMsg's answer.
#include "suite/messages.h"
#include "suite/scripted_dialogs.h"

#include <QtTest>

using namespace est;

namespace {
// Each line is split at its first bar, so "Bar|a|b" has the key Bar and the text a|b. The lines
// also hold two keys that differ in case alone, a line with no bar, and a text that ends in a
// blank.
TMessages catalogue() {
    return TMessages(QStringList{
        QStringLiteral("Clie_Cad|Cliente não cadastrado."),
        QStringLiteral("Local_In|Não há localização cadastrada para o almoxarifado "),
        QStringLiteral("LancC_Bloq|Operação bloqueada! Lançamento de entrada excede valor de consumo orçado para o mês de %s."),
        QStringLiteral("Alert_Cons|Atenção! Filial %s já atingiu %s %s do valor orçado para o consumo do mês."),
        QStringLiteral("3|março"),
        QStringLiteral("0|Confirma operação?"),
        QStringLiteral("Dup|primeiro"),
        QStringLiteral("dup|segundo"),
        QStringLiteral("Bar|a|b"),
        QStringLiteral("sem barra"),
        QStringLiteral("Vazio|"),
    });
}
} // namespace

class TstMessages : public QObject {
    Q_OBJECT
private slots:
    void lookup_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("exact") << "Clie_Cad" << "Cliente não cadastrado.";
        QTest::newRow("other case") << "Clie_cad" << "Cliente não cadastrado.";
        QTest::newRow("upper") << "CLIE_CAD" << "Cliente não cadastrado.";
        QTest::newRow("trailing blank kept") << "Local_In" << "Não há localização cadastrada para o almoxarifado ";
        QTest::newRow("numeric key") << "3" << "março";
        // "DUP" matches both Dup and dup when case is ignored. The earlier line in the list gives
        // the answer.
        QTest::newRow("first of two wins") << "DUP" << "primeiro";
        QTest::newRow("bar inside text") << "bar" << "a|b";
        QTest::newRow("empty text") << "Vazio" << "";
        // A key that is not found comes back in square brackets, so the gap shows on screen and
        // cannot be mistaken for a key whose text is empty.
        QTest::newRow("missing") << "ValorInvalido" << "[ValorInvalido]";
        // A line without a bar defines no key, not even its own whole text.
        QTest::newRow("line without bar") << "sem barra" << "[sem barra]";
    }
    void lookup() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(catalogue().Msg(key), text);
    }

    void format_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("text");
        const TMessages m = catalogue();
        // The month is itself a catalogue entry: Msg("3") gives "março", which then takes the
        // place of %s in the second text.
        QTest::newRow("month into LancC_Bloq")
            << "LancC_Bloq" << QStringList{m.Msg("3")}
            << "Operação bloqueada! Lançamento de entrada excede valor de consumo orçado para o mês de março.";
        // Arguments fill the %s marks from left to right. The third value is a percent sign, which
        // must go in as plain text and not be read as the start of another mark.
        QTest::newRow("three in order") << "Alert_Cons" << QStringList{"0001", "95,00", "%"}
                                        << "Atenção! Filial 0001 já atingiu 95,00 % do valor orçado para o consumo do mês.";
        // A mark with no argument left for it stays in the text as %s.
        QTest::newRow("too few args stay") << "LancC_Bloq" << QStringList{}
                                           << "Operação bloqueada! Lançamento de entrada excede valor de consumo orçado para o mês de %s.";
    }
    void format() {
        QFETCH(QString, key);
        QFETCH(QStringList, args);
        QFETCH(QString, text);
        QCOMPARE(catalogue().Msg(key, args), text);
    }

    void formatFunction() {
        // A doubled percent sign gives a single one and uses up no argument, so "10" is still
        // there for the %s.
        QCOMPARE(Format(QStringLiteral("100%% de %s"), {QStringLiteral("10")}), QStringLiteral("100% de 10"));
        // Two marks take "a" and "b"; the surplus "c" is dropped.
        QCOMPARE(Format(QStringLiteral("%s-%s"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
                 QStringLiteral("a-b"));
        // A percent sign at the very end has nothing after it to form a mark with, and is kept.
        QCOMPARE(Format(QStringLiteral("fim %"), {}), QStringLiteral("fim %"));
    }

    void showMsgAnswers() {
        ScriptedDialogs d;
        DialogsScope scope(d);
        d.answerYes().answerNo();
        const TMessages m = catalogue();
        // ShowMsg looks up the text for key "0" and returns the button chosen. The two calls are
        // identical and differ in result because each takes the next queued answer. The enum value
        // is cast because QCOMPARE wants both sides of one type.
        QCOMPARE(m.ShowMsg("0", MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No, 0), int(mrYes));
        QCOMPARE(m.ShowMsg("0", MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No, 0), int(mrNo));
        QCOMPARE(d.texts(DialogKind::Confirmation), (QStringList{"Confirma operação?", "Confirma operação?"}));
        EST_VERIFY_DIALOGS(d);
    }
};

QTEST_MAIN(TstMessages)
#include "tst_messages.moc"
