// The selection-list texts the entry filter sends, as the server reads them
// into values to bind.
#include "data/errors.h"
#include "net/list_text.h"

#include <QtTest>

// Checks parseListText in both directions: well-formed texts must give exactly the listed values,
// and malformed ones must throw est::Error. Each _data slot fills a table and the slot of the same
// name runs once per row.
class TstListText : public QObject {
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void refusesMalformed_data();
    void refusesMalformed();
};

void TstListText::parses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("nothing chosen") << "" << QStringList{};
    QTest::newRow("one") << "'U'" << QStringList{"U"};
    QTest::newRow("several") << "'1','2','U'" << QStringList{"1", "2", "U"};
    QTest::newRow("blanks around") << " '1' , '2' " << QStringList{"1", "2"};
    // Two quotes inside a literal stand for one, so 'D''AGUA' gives D'AGUA and the list goes on to
    // 'Y'.
    QTest::newRow("doubled quote") << "'D''AGUA','Y'" << QStringList{"D'AGUA", "Y"};
    QTest::newRow("comma inside quotes") << "'a,b','c'" << QStringList{"a,b", "c"};
    QTest::newRow("metacharacters stay text") << "'x'' OR ''1''=''1'" << QStringList{"x' OR '1'='1"};
    // The value made of one blank must survive the trip, so blanks are dropped between literals
    // but kept inside them.
    QTest::newRow("round trip") << est::formatListText({"0001", "O'X", " "}) << QStringList{"0001", "O'X", " "};
}

void TstListText::parses() {
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    QCOMPARE(est::parseListText(text), values);
}

void TstListText::refusesMalformed_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("unterminated") << "'1','2";
    QTest::newRow("text after quote") << "'1'x,'2'";
    QTest::newRow("unquoted") << "1,2";
    QTest::newRow("closing paren") << "'1') OR (1=1";
}

void TstListText::refusesMalformed() {
    QFETCH(QString, text);
    // Another exception type, or a partial list returned without one, fails the row.
    QVERIFY_THROWS_EXCEPTION(est::Error, est::parseListText(text));
}

QTEST_GUILESS_MAIN(TstListText)
#include "tst_list_text.moc"
