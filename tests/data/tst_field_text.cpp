// Display formats, typed numbers and edit masks.
#include "data/edit_mask.h"
#include "data/errors.h"
#include "data/field.h"

#include <QTest>

// Checks the conversions between field values and the text people see or type: numbers to text and
// back, masked strings to text and back, masks to Qt's own notation, and the sample text that
// tells how wide a column must be. The checks come in pairs: a slot ending in _data fills a table,
// and QTest runs the slot of the same base name once for each row of it. The functions under test
// get all they need as arguments, so rows share no state and may be added or reordered freely.
// Expected numbers use a decimal comma and points between thousands.
class TestFieldText : public QObject {
    Q_OBJECT
private slots:
    void formatFloat_data();
    void formatFloat();
    void parseFloat_data();
    void parseFloat();
    void masks_data();
    void masks();
    void maskedTextToValue_data();
    void maskedTextToValue();
    void qtInputMask_data();
    void qtInputMask();
    void widestDisplayText_data();
    void widestDisplayText();
};

// What a column must be wide enough for, by kind, format and range.
void TestFieldText::widestDisplayText_data() {
    // The kind travels as an int, a type QTest can already store and print, and is cast back to
    // FieldKind in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("min"); // NaN: no range
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QString>("expected");
    // A double column has no empty value, so NaN stands for "no limit". It has to be tested with
    // qIsNaN, because NaN never equals itself.
    const double none = qQNaN();
    const int flt = int(est::FieldKind::Float), dt = int(est::FieldKind::DateTime);
    // With neither range nor precision the expected sample has nine integer digits, the decimals
    // of the format, and a minus sign, as negative values can't be ruled out.
    QTest::newRow("amount with thousands, no range") << flt << "#,##0.00" << none << none << 0 << "-999.999.999,99";
    // The maximum 99999 gives five integer digits, and a minimum of zero removes the sign:
    // 99.999,99.
    QTest::newRow("amount, range") << flt << "#,##0.00" << 0.0 << 99999.0 << 0 << "99.999,99";
    // The range decides over the precision here: nine integer digits and three decimals make
    // twelve, although the precision is 10.
    QTest::newRow("quantity, range to nine digits") << flt << "#####0.000" << 0.0 << 999999999.0 << 10
                                                    << "999999999,999";
    // Decimals marked # are dropped from a value that lacks them, but the width must allow for
    // them, so three nines are expected after the comma.
    QTest::newRow("optional decimals all shown") << flt << "#,##0.###" << 0.0 << 999.0 << 0 << "999,999";
    // The precision counts digits on both sides of the comma: 6 less the 2 decimals leaves 4
    // integer digits.
    QTest::newRow("precision without range") << flt << "###0.00" << none << none << 6 << "-9999,99";
    QTest::newRow("float without format") << flt << "" << 0.0 << 100.0 << 0 << "999,99";
    // The limits of -10 and 10 give two integer digits. The negative section wins because (99,99)
    // is longer than 99,99.
    QTest::newRow("negative section") << flt << "0.00;(0.00)" << -10.0 << 10.0 << 0 << "(99,99)";
    QTest::newRow("date and time, no format") << dt << "" << none << none << 0 << "28/12/2088 23:58:58";
    // In this format mm after the day is the month and nn the minutes.
    QTest::newRow("date and time, classic format") << dt << "dd/mm/yyyy hh:nn" << none << none << 0
                                                   << "28/12/2088 23:58";
    // Empty means the format has no say, and the width has to come from the field's size.
    QTest::newRow("string: by its size") << int(est::FieldKind::String) << "" << none << none << 0 << "";
}

void TestFieldText::widestDisplayText() {
    QFETCH(int, kind);
    QFETCH(QString, format);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, precision);
    QFETCH(QString, expected);
    est::FieldSpec spec;
    spec.kind = est::FieldKind(kind);
    spec.displayFormat = format;
    // Limits are assigned only when the row gives them, as an unset limit differs from a limit of
    // zero.
    if (!qIsNaN(min))
        spec.minValue = min;
    if (!qIsNaN(max))
        spec.maxValue = max;
    spec.precision = precision;
    QCOMPARE(est::widestDisplayText(spec), expected);
}

// In a format 0 always prints a digit and # only a significant one, so "#####0.000" shows 0.25 as
// 0,250 and never pads to the left. Sections split by semicolons serve positive, negative and zero
// values.
void TestFieldText::formatFloat_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("quantity") << 12.5 << "#####0.000"
                              << "12,500";
    QTest::newRow("quantity below one") << 0.25 << "#####0.000"
                                        << "0,250";
    QTest::newRow("quantity zero") << 0.0 << "#####0.000"
                                   << "0,000";
    QTest::newRow("quantity rounds") << 1.0005 << "#####0.000"
                                     << "1,001";
    QTest::newRow("quantity big, no grouping") << 1234567.0 << "#####0.000"
                                               << "1234567,000";
    QTest::newRow("value") << 1234.5 << "###0.00"
                           << "1234,50";
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2,67. The expected 2,68 needs rounding by the decimal digits. The same goes for 1.005 in the
    // next row.
    QTest::newRow("value rounds half up") << 2.675 << "###0.00"
                                          << "2,68";
    QTest::newRow("value rounds 1.005") << 1.005 << "###0.00"
                                        << "1,01";
    QTest::newRow("value negative") << -3.1 << "###0.00"
                                    << "-3,10";
    // A value that rounds to zero must lose its sign, or the text would be -0,00.
    QTest::newRow("value negative to zero") << -0.001 << "###0.00"
                                            << "0,00";
    // Rounding carries into the integer part and adds a digit there.
    QTest::newRow("value carry") << 9.999 << "###0.00"
                                 << "10,00";
    QTest::newRow("grouped") << 1234.5 << "#,##0.00"
                             << "1.234,50";
    QTest::newRow("grouped millions") << 1234567.891 << "#,##0.00"
                                      << "1.234.567,89";
    QTest::newRow("grouped small") << 12.0 << "#,##0.00"
                                   << "12,00";
    QTest::newRow("grouped negative") << -1000.0 << "#,##0.00"
                                      << "-1.000,00";
    QTest::newRow("optional decimals") << 1.5 << "0.##"
                                       << "1,5";
    // With no decimals left the comma goes too.
    QTest::newRow("optional decimals integral") << 2.0 << "0.##"
                                                << "2";
    QTest::newRow("literal text") << 5.0 << "R$ #,##0.00"
                                  << "R$ 5,00";
    // The negative section receives the value without its sign. The parentheses take the place of
    // the minus.
    QTest::newRow("negative section") << -5.0 << "0.00;(0.00)"
                                      << "(5,00)";
    // Quoted text in a section is copied without its quotes.
    QTest::newRow("zero section") << 0.0 << "0.00;-0.00;\"zero\""
                                  << "zero";
    QTest::newRow("no format") << 1234.5 << ""
                               << "1234,5";
    // The sum is 0.30000000000000004 as a double. Without a format the text must still hide that
    // binary noise.
    QTest::newRow("no format sum") << 0.1 + 0.2 << ""
                                   << "0,3";
    // Very small and very large values switch to an exponent, written without a plus sign or
    // leading zeros.
    QTest::newRow("no format small") << 0.00001 << ""
                                     << "1E-5";
    QTest::newRow("no format huge") << 1e20 << ""
                                    << "1E20";
}

void TestFieldText::formatFloat() {
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(est::formatFloat(value, format), expected);
}

// What a point means depends on the rest of the text. Next to a comma it groups thousands, as in
// 1.234,50; alone it is the decimal separator, as in 1234.5; several of them group again, as in
// 1.234.567. For invalid rows the expected number is not used.
void TestFieldText::parseFloat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");
    QTest::newRow("grouped with comma") << "1.234,50" << true << 1234.5;
    QTest::newRow("comma") << "1234,5" << true << 1234.5;
    QTest::newRow("point as decimal") << "1234.5" << true << 1234.5;
    QTest::newRow("several points group") << "1.234.567" << true << 1234567.0;
    QTest::newRow("blanks") << "  12,75 " << true << 12.75;
    QTest::newRow("signs") << "-0,5" << true << -0.5;
    QTest::newRow("plus") << "+3" << true << 3.0;
    QTest::newRow("letters") << "12a" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
}

void TestFieldText::parseFloat() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, expected);
    // Invalid text is reported by an exception, not by a zero result. The return keeps the
    // comparison below from parsing the text again outside the macro that catches it.
    if (!valid) {
        QVERIFY_THROWS_EXCEPTION(est::Error, est::parseFloat(text));
        return;
    }
    QCOMPARE(est::parseFloat(text), expected);
}

// A mask has three parts split by semicolons: the pattern, 0 or 1 for whether literals are saved
// with the value, and the character shown at blank positions.
void TestFieldText::masks_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("formatted");
    QTest::addColumn<QString>("valueBack");
    // > turns what follows into upper case, and the value taken back keeps that case. The fourth
    // position stays blank without leaving a trailing space in either text.
    QTest::newRow("branch") << ">aaaa;0; "
                            << "ab1"
                            << "AB1"
                            << "AB1";
    QTest::newRow("branch full") << ">aaaa;0; "
                                 << "0001"
                                 << "0001"
                                 << "0001";
    QTest::newRow("warehouse") << ">aaaaaa;0; "
                               << "alm01x"
                               << "ALM01X"
                               << "ALM01X";
    QTest::newRow("document number") << "9999999;0; "
                                     << "123"
                                     << "123"
                                     << "123";
    QTest::newRow("CNPJ") << "99.999.999/9999-99;0;_"
                          << "11222333000181"
                          << "11.222.333/0001-81"
                          << "11222333000181";
    // Here the blank character is visible, so open positions and the literals between them are
    // shown. Both vanish on the way back, leaving the four digits.
    QTest::newRow("CNPJ partial") << "99.999.999/9999-99;0;_"
                                  << "1122"
                                  << "11.22_.___/____-__"
                                  << "1122";
    QTest::newRow("CPF") << "999.999.999-99;0;_"
                         << "12345678909"
                         << "123.456.789-09"
                         << "12345678909";
    // With 1 in the second part the value already contains its slashes. They must neither be
    // doubled when formatting nor removed when reading.
    QTest::newRow("value saved with literals") << "99/99/9999;1;_"
                                               << "18/12/2026"
                                               << "18/12/2026"
                                               << "18/12/2026";
    QTest::newRow("lower case") << "<llll;0; "
                                << "ABcD"
                                << "abcd"
                                << "abcd";
    // <> ends the case rule, so the first letter becomes A and the second stays as typed.
    QTest::newRow("case switched off") << ">l<>l;0; "
                                       << "ab"
                                       << "Ab"
                                       << "Ab";
    // The C++ literal holds a single backslash, which makes A plain text rather than a position to
    // fill. Being a literal, it is not part of the value.
    QTest::newRow("escaped literal") << "\\A-99;0;_"
                                     << "12"
                                     << "A-12"
                                     << "12";
    QTest::newRow("no mask") << ""
                             << "free text"
                             << "free text"
                             << "free text";
}

void TestFieldText::masks() {
    QFETCH(QString, mask);
    QFETCH(QString, value);
    QFETCH(QString, formatted);
    QFETCH(QString, valueBack);
    QCOMPARE(est::FormatMaskText(mask, value), formatted);
    // Reads back the expected text rather than the result of the line above, so this direction is
    // checked on its own input.
    QCOMPARE(est::maskedTextToValue(mask, formatted), valueBack);
}

// Covers texts an editor may hand over that formatting would not produce: untouched masks, missing
// literals and trailing blanks.
void TestFieldText::maskedTextToValue_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::newRow("blank CNPJ") << "99.999.999/9999-99;0;_"
                                << "__.___.___/____-__"
                                << "";
    QTest::newRow("typed without literals") << "999.999.999-99;0;_"
                                            << "12345678909"
                                            << "12345678909";
    QTest::newRow("branch with blanks") << ">aaaa;0; "
                                        << "ab  "
                                        << "AB";
    // Literals alone do not make a value. Although this mask saves its slashes, an untouched
    // editor must yield an empty text.
    QTest::newRow("blank date saved with literals") << "99/99/9999;1;_"
                                                    << "__/__/____"
                                                    << "";
}

void TestFieldText::maskedTextToValue() {
    QFETCH(QString, mask);
    QFETCH(QString, text);
    QFETCH(QString, value);
    QCOMPARE(est::maskedTextToValue(mask, text), value);
}

// The two notations clash: in these masks 9 is an optional digit and 0 a required one, while in Qt
// it is the other way round, so the characters have to be swapped. Likewise a becomes n and L
// becomes A. Qt has no counterpart to the middle part, so it is dropped and the blank character
// moves up.
void TestFieldText::qtInputMask_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("qt");
    QTest::newRow("branch") << ">aaaa;0; "
                            << ">nnnn; ";
    QTest::newRow("CNPJ") << "99.999.999/9999-99;0;_"
                          << "00.000.000/0000-00;_";
    QTest::newRow("required digits and letters") << "00LL;0;_"
                                                 << "99AA;_";
    // A is a position character in Qt as well and would ask for a letter if the backslash were
    // lost.
    QTest::newRow("special literal escaped") << "99\\A;0;_"
                                             << "00\\A;_";
}

void TestFieldText::qtInputMask() {
    QFETCH(QString, mask);
    QFETCH(QString, qt);
    QCOMPARE(est::EditMask(mask).toQtInputMask(), qt);
}

QTEST_GUILESS_MAIN(TestFieldText)
#include "tst_field_text.moc"
