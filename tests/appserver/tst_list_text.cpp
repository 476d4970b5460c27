// The selection-list texts of the entry filter, parsed into values.
#include "appserver/list_text.h"
#include "data/errors.h"

#include <QtTest>

using est::appserver::parseListText;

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
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("blank") << "   " << QStringList{};
    QTest::newRow("one quoted") << "'U'" << QStringList{"U"};
    QTest::newRow("quoted list") << "'1','2','U'" << QStringList{"1", "2", "U"};
    QTest::newRow("blanks around") << " '1' , '2' " << QStringList{"1", "2"};
    QTest::newRow("plain list") << "0000000001,0000000002" << QStringList{"0000000001", "0000000002"};
    QTest::newRow("doubled quote") << "'O''X','Y'" << QStringList{"O'X", "Y"};
    QTest::newRow("comma inside quotes") << "'a,b',c" << QStringList{"a,b", "c"};
    QTest::newRow("empty values dropped") << "'1',,'',2," << QStringList{"1", "2"};
    QTest::newRow("metacharacters stay text") << "'x'' OR ''1''=''1'" << QStringList{"x' OR '1'='1"};
}

void TstListText::parses() {
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    QCOMPARE(parseListText(text), values);
}

void TstListText::refusesMalformed_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("unterminated") << "'1','2";
    QTest::newRow("text after quote") << "'1'x,'2'";
}

void TstListText::refusesMalformed() {
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(est::Error, parseListText(text));
}

QTEST_GUILESS_MAIN(TstListText)
#include "tst_list_text.moc"
