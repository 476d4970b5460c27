// The date editor: reading typed dates, weekdays, the zero date, refusals,
// and what the operator sees while typing.
#include "data/errors.h"
#include "data/packet.h"
#include "vcl/colors.h"
#include "vcl/date_edit.h"
#include "vcl/date_text.h"

#include <QtTest>

using namespace est;

// Covers the parser, the weekday names and the editor widget. A _data function supplies the rows
// for the test of the same name, which runs once per row.
class TstDateEdit : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state"); // DateTextState
        QTest::addColumn<QDate>("date");
        const int E = int(DateTextState::Empty), V = int(DateTextState::Valid),
                  I = int(DateTextState::Invalid);
        QTest::newRow("full") << "18/12/2026" << V << QDate(2026, 12, 18);
        // Empty and invalid texts both expect a null date, so the state is what tells them apart.
        QTest::newRow("mask empty") << "__/__/____" << E << QDate();
        QTest::newRow("stripped empty") << "//" << E << QDate();
        QTest::newRow("blank") << "  /  /    " << E << QDate();
        QTest::newRow("nothing") << "" << E << QDate();
        // Blanks left by the mask are ignored within a part: 1_ is day 1.
        QTest::newRow("one-digit day") << "1_/02/2026" << V << QDate(2026, 2, 1);
        // Two digits get a century: 26 becomes 2026 and 98 becomes 1998. Where between them the
        // switch falls is not fixed by these rows.
        QTest::newRow("two-digit year 20xx") << "05/03/26__" << V << QDate(2026, 3, 5);
        QTest::newRow("two-digit year 19xx") << "05/03/98__" << V << QDate(1998, 3, 5);
        QTest::newRow("leap day") << "29/02/2024" << V << QDate(2024, 2, 29);
        QTest::newRow("no leap day") << "29/02/2026" << I << QDate();
        QTest::newRow("month 13") << "01/13/2026" << I << QDate();
        QTest::newRow("day 0") << "00/12/2026" << I << QDate();
        QTest::newRow("year missing") << "18/12/____" << I << QDate();
        // Three digits match neither the two-digit nor the four-digit form, so no century is
        // guessed.
        QTest::newRow("three-digit year") << "18/12/202_" << I << QDate();
        QTest::newRow("month missing") << "18/__/2026" << I << QDate();
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(int, state);
        QFETCH(QDate, date);
        const ParsedDate p = parseDateText(text);
        QCOMPARE(int(p.state), state);
        QCOMPARE(p.date, date);
    }

    void weekday_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        QTest::newRow("sun") << QDate(2026, 12, 13) << "Domingo";
        QTest::newRow("mon") << QDate(2026, 12, 14) << "Segunda";
        QTest::newRow("tue") << QDate(2026, 12, 15) << "Terça";
        QTest::newRow("wed") << QDate(2026, 12, 16) << "Quarta";
        QTest::newRow("thu") << QDate(2026, 12, 17) << "Quinta";
        QTest::newRow("fri") << QDate(2026, 12, 18) << "Sexta";
        QTest::newRow("sat") << QDate(2026, 12, 19) << "Sábado";
    }
    void weekday() {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QCOMPARE(weekdayName(date), name);
        DateEditPlus e;
        // The time of day must not affect the weekday, hence a value that is not midnight.
        e.SetDate(QDateTime(date, QTime(15, 30)));
        QCOMPARE(e.weekday(), name);
    }

    void typedByTheOperator() {
        DateEditPlus e;
        e.show();
        e.setFocus();
        // Puts the cursor on the first position of the mask, so that the keys fill the day first.
        e.home(false);
        QVERIFY(e.isEmpty());
        QCOMPARE(e.GetDate(), zeroDate());
        QVERIFY(e.fontColor() != color::validDate());
        // Leaves the year blank. That is neither empty nor valid, so GetDate throws here instead
        // of returning zeroDate() as it did for the empty editor.
        QTest::keyClicks(&e, QStringLiteral("1812"));
        QVERIFY(!e.isValidDate());
        QVERIFY_THROWS_EXCEPTION(Error, e.CheckValidDate());
        QVERIFY_THROWS_EXCEPTION(Error, e.GetDate());
        // Typing goes on where it stopped; the eighth digit completes the date, and validity,
        // weekday and colour follow at once.
        QTest::keyClicks(&e, QStringLiteral("2026"));
        QCOMPARE(e.displayText(), QStringLiteral("18/12/2026"));
        QVERIFY(e.isValidDate());
        QCOMPARE(e.weekday(), QStringLiteral("Sexta"));
        QCOMPARE(e.fontColor(), color::validDate());
        QCOMPARE(e.GetDate(), QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
        e.CheckValidDate();
        // Letters do not get in.
        e.clear();
        e.home(false);
        QTest::keyClicks(&e, QStringLiteral("ab"));
        QVERIFY(e.isEmpty());
    }

    void zeroDateMeansEmpty() {
        DateEditPlus e;
        e.SetDate(QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
        QCOMPARE(e.GetDate(), QDateTime(QDate(2026, 12, 1), QTime(0, 0))); // no time part
        e.SetDate(zeroDate());
        QVERIFY(e.isEmpty());
        QCOMPARE(e.GetDate(), zeroDate());
        e.CheckValidDate(); // empty is no refusal
        // A null QDateTime clears the editor just as zeroDate() does.
        e.SetDate(QDateTime());
        QVERIFY(e.isEmpty());
    }

    void refusalNamesTheText() {
        DateEditPlus e;
        e.setText(QStringLiteral("31/02/2026"));
        try {
            e.CheckValidDate();
            // Reached when CheckValidDate returns normally; without it a missing refusal would
            // pass unnoticed, as the message check sits in the handler.
            QFAIL("31/02/2026 was taken");
        } catch (const Error &err) {
            QCOMPARE(err.message(), QStringLiteral("'31/02/2026' não é uma data válida."));
        }
    }
};

QTEST_MAIN(TstDateEdit)
#include "tst_date_edit.moc"
