// The JSON reader on texts it did not write: Qt's writer (which writes the
// server's answers) and hand-written texts with the forms other writers
// choose. Qt's own reader is the reference for what each text means.
#include "data/errors.h"
#include "data/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <limits>

using est::JsonReader;

namespace {

// One value read through JsonReader into Qt's types, to compare meanings.
QJsonValue readValue(JsonReader &r) {
    // peek() only tells the kind of the next value; the branch chosen then reads it. Arrays and
    // objects call this function again for what they contain.
    switch (r.peek()) {
    case JsonReader::Kind::Null:
        r.readNull();
        return QJsonValue::Null;
    case JsonReader::Kind::Boolean:
        return r.readBool();
    case JsonReader::Kind::Number: {
        // The position is kept because the same digits may be read up to three times: as text, as
        // an integer and as a double.
        const std::size_t at = r.position();
        const std::string_view t = r.readNumberText();
        // Without a point or exponent the number is tried as an integer first, which keeps
        // 9007199254740993 exact; a double would round it to 9007199254740992.
        if (t.find_first_of(".eE") == std::string_view::npos) {
            r.seek(at);
            try {
                return r.readInt64();
            } catch (const est::Error &) {
                // Past the range of qint64: a double, as Qt reads it.
            }
        }
        // Goes back to the first digit, whether the integer attempt failed or was never made. The
        // 30-digit number in the test data takes this path after readInt64 refuses it.
        r.seek(at);
        return r.readDouble();
    }
    case JsonReader::Kind::String:
        return r.readString();
    case JsonReader::Kind::Array: {
        QJsonArray a;
        r.expect('[');
        // The empty array is settled first, since the loop reads a value before it looks for a
        // separator. nextItem then tells whether another value follows or the closer was reached.
        if (!r.consume(']'))
            do
                a.append(readValue(r));
            while (r.nextItem(']'));
        return a;
    }
    case JsonReader::Kind::Object: {
        QJsonObject o;
        r.expect('{');
        if (!r.consume('}'))
            do {
                const QString key = r.readString();
                r.expect(':');
                o.insert(key, readValue(r));
            } while (r.nextItem('}'));
        return o;
    }
    case JsonReader::Kind::End:
        r.fail("unexpected end");
    }
    return {};
}

// Reads one value and insists that nothing follows it; readValue alone would stop after the first
// value and leave the rest unnoticed.
QJsonValue readWhole(const QByteArray &text) {
    JsonReader r(text);
    const QJsonValue v = readValue(r);
    if (!r.atEnd())
        r.fail("text after the value");
    return v;
}

// Both readings in one canonical form: Qt's compact text of [value].
QByteArray canonical(const QJsonValue &v) { return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact); }

// A document holds an array or an object at its top, so v must be one of them: any other kind
// would come out as an empty object.
QByteArray qtText(const QJsonValue &v, QJsonDocument::JsonFormat format = QJsonDocument::Compact) {
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(format) : QJsonDocument(v.toObject()).toJson(format);
}

// Wraps inner in depth levels, arrays and objects by turns from the inside out. Depth 2 gives
// {"k":[inner,0]}; the counter beside each array's value makes the reader go on correctly after
// closing a level.
QJsonValue nested(int depth, const QJsonValue &inner) {
    QJsonValue v = inner;
    for (int i = 0; i < depth; ++i)
        v = i % 2 ? QJsonValue(QJsonObject{{QStringLiteral("k"), v}}) : QJsonValue(QJsonArray{v, i});
    return v;
}

} // namespace

class TestJsonText : public QObject {
    Q_OBJECT
private slots:
    void readsOtherWriters_data();
    void readsOtherWriters();
    void refusesMalformed_data();
    void refusesMalformed();
    void depthLimit_data();
    void depthLimit();
};

// The "qt:" rows are made by Qt's writer from values built here; the others are written by hand to
// use forms that Qt's writer would not choose.
void TestJsonText::readsOtherWriters_data() {
    QTest::addColumn<QByteArray>("text");

    // Collects U+0000 to U+001F, the characters that JSON allows in a string only as escapes.
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls.append(QChar(c));
    // Covers each UTF-8 length and its edges: U+07FF is the last character of two bytes, U+0800
    // and U+FFFF bound those of three, and U+10FFFF is the last code point. The last member has an
    // empty key and an empty value.
    const QJsonObject strings{
        {QStringLiteral("controls"), controls},
        {QStringLiteral("quotes"), QStringLiteral("\"a\\b/c\u007f")},
        {QStringLiteral("latin"), QStringLiteral("Feijão, maçã, açúcar")},
        {QStringLiteral("astral"), QStringLiteral("caixa \U0001F4E6 ok \U0010FFFF")},
        {QStringLiteral("bmp edge"), QStringLiteral("\uFFFD\uFFFF\u0800\u07FF")},
        {QString(), QString()},
    };
    QTest::newRow("qt: strings, compact") << qtText(strings);
    QTest::newRow("qt: strings, indented") << qtText(strings, QJsonDocument::Indented);

    // Holds both ends of qint64, 2^53 + 1, which a double cannot hold, and the largest, smallest
    // normal and smallest subnormal doubles.
    const QJsonArray numbers{0,
                             -1,
                             std::numeric_limits<qint64>::max(),
                             std::numeric_limits<qint64>::min(),
                             qint64(9007199254740993),
                             0.1,
                             1722.63,
                             -123456789.123456789,
                             1e300,
                             5e-324,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min()};
    QTest::newRow("qt: long numbers") << qtText(numbers);
    QTest::newRow("qt: nested 100") << qtText(nested(100, QStringLiteral("fundo")));
    // One level short of maxDepth, because the test wraps the text in one more array before giving
    // it to Qt's reader.
    QTest::newRow("qt: nested to the limit")
        << qtText(nested(JsonReader::maxDepth - 1, QJsonValue::Null), QJsonDocument::Indented);
    QTest::newRow("qt: packet") << qtText(QJsonObject{
        {QStringLiteral("fields"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("VRTOTAL")},
                                                          {QStringLiteral("type"), QStringLiteral("float")}}}},
        {QStringLiteral("rows"), QJsonArray{QJsonArray{1722.63}, QJsonArray{QJsonValue::Null}, QJsonArray{}}}});

    QTest::newRow("escaped surrogate pair") << QByteArray(R"(["\ud83d\ude00", "\uD83D\uDE00x"])");
    QTest::newRow("every escape") << QByteArray(R"(["\"\\\/\b\f\n\r\t", "\u0000\u001F\u00e7\u00C7\u20ac"])");
    QTest::newRow("number forms") << QByteArray("[-0, 1E+2, 1e-2, 2.50, 0.0e0, 123456789012345678901234567890]");
    // Plain decimals about the limits of converting by one exact division.
    QTest::newRow("decimals at 2^53 digits") << QByteArray(
        "[900719925474099.2, 900719925474099.3, 9007199254740.993, 123456789012345.67, -2.675]");
    QTest::newRow("decimals with long fractions")
        << QByteArray("[0.0000000000000000000001, 0.00000000000000000000001, 1.2345678901234567890123, "
                      "0.30000000000000004, -0.0]");
    // Uses all four JSON blanks before, between and after tokens. Those after the closing brace
    // must not count as text after the value.
    QTest::newRow("blanks everywhere") << QByteArray(" \t\r\n{ \"a\" :\n[ true , false , null ] }\n");
    QTest::newRow("top-level scalar") << QByteArray("  \"só\"  ");
}

// Qt's reading of the text is the expected value. Both results are written out again by Qt and
// compared as bytes.
void TestJsonText::readsOtherWriters() {
    QFETCH(QByteArray, text);
    QJsonParseError err;
    // The added brackets let a top-level scalar be parsed as a document too; first() takes the
    // value out again.
    const QJsonValue expected = QJsonDocument::fromJson("[" + text + "]", &err).array().first();
    QVERIFY2(err.error == QJsonParseError::NoError, qPrintable(err.errorString()));
    try {
        QCOMPARE(canonical(readWhole(text)), canonical(expected));
    } catch (const est::Error &e) {
        QFAIL(qPrintable(e.message()));
    }
    // Skipping accepts exactly the same text.
    JsonReader r(text);
    r.skipValue();
    QVERIFY(r.atEnd());
}

// The bytes are spelled as hex escapes because they are not valid UTF-8. Every row must fail both
// when read and when skipped.
void TestJsonText::refusesMalformed_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("utf8: lone continuation") << QByteArray("[\"a\x80\"]");
    // C0 AF would decode to "/", a character that must take one byte; the next row spells the same
    // character in three.
    QTest::newRow("utf8: overlong slash") << QByteArray("[\"\xC0\xAF\"]");
    QTest::newRow("utf8: overlong three bytes") << QByteArray("[\"\xE0\x80\xAF\"]");
    // ED A0 80 would be U+D800, half of a surrogate pair, and F4 90 80 80 in the next row would be
    // U+110000, one past the last code point.
    QTest::newRow("utf8: encoded surrogate") << QByteArray("[\"\xED\xA0\x80\"]");
    QTest::newRow("utf8: past U+10FFFF") << QByteArray("[\"\xF4\x90\x80\x80\"]");
    QTest::newRow("utf8: invalid lead") << QByteArray("[\"\xFF\"]");
    // E2 announces three bytes, but the closing quote stands where the third belongs. The decoder
    // must not swallow the quote, nor read past the end in the row after this one.
    QTest::newRow("utf8: cut at the quote") << QByteArray("[\"\xE2\x82\"]");
    QTest::newRow("utf8: cut at the end") << QByteArray("[\"\xE2\x82");
    QTest::newRow("utf8: in a key") << QByteArray("{\"\xC3\":1}");
    QTest::newRow("bad escape") << QByteArray(R"(["\x"])");
    QTest::newRow("short \\u") << QByteArray(R"(["\u12"])");
    QTest::newRow("raw control character") << QByteArray("[\"a\tb\"]");
    QTest::newRow("unterminated string") << QByteArray(R"(["abc)");
    QTest::newRow("leading zero") << QByteArray("[01]");
    QTest::newRow("bare point") << QByteArray("[1.]");
    QTest::newRow("trailing comma") << QByteArray("[1,]");
    QTest::newRow("member without value") << QByteArray(R"({"a"})");
    QTest::newRow("unclosed array") << QByteArray("[1, 2");
    QTest::newRow("mismatched closer") << QByteArray("[1}");
}

void TestJsonText::refusesMalformed() {
    // Malformed by the JSON grammar; Qt's reader lets some of these through.
    QFETCH(QByteArray, text);
    QVERIFY_THROWS_EXCEPTION(est::Error, readWhole(text));
    // A new reader starts again from the first byte. Skipping must check as strictly as reading,
    // or errors in members that nobody reads would pass.
    JsonReader r(text);
    QVERIFY_THROWS_EXCEPTION(est::Error, r.skipValue());
}

void TestJsonText::depthLimit_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");
    // With closed false the text ends after its openers, so it has no closers at all.
    const auto arrays = [](int depth, bool closed) {
        return QByteArray(depth, '[') + (closed ? QByteArray(depth, ']') : QByteArray());
    };
    // Depth 2 gives {"k":{"k":0}}: the number sits inside the last object and adds no level of its
    // own.
    const auto objects = [](int depth) {
        return QByteArray("{\"k\":").repeated(depth) + "0" + QByteArray(depth, '}');
    };
    // maxDepth itself is still accepted and one level more is refused, for arrays and objects
    // alike.
    QTest::newRow("arrays at the limit") << arrays(JsonReader::maxDepth, true) << true;
    QTest::newRow("arrays past the limit") << arrays(JsonReader::maxDepth + 1, true) << false;
    QTest::newRow("objects at the limit") << objects(JsonReader::maxDepth) << true;
    QTest::newRow("objects past the limit") << objects(JsonReader::maxDepth + 1) << false;
    // Depth this large must end in an est::Error and not in an exhausted call stack.
    QTest::newRow("200,000 deep") << arrays(200000, true) << false;
    QTest::newRow("200,000 open") << arrays(200000, false) << false;
}

void TestJsonText::depthLimit() {
    QFETCH(QByteArray, text);
    QFETCH(bool, accepted);
    JsonReader r(text);
    if (accepted) {
        r.skipValue();
        QVERIFY(r.atEnd());
    } else {
        QVERIFY_THROWS_EXCEPTION(est::Error, r.skipValue());
    }
}

QTEST_APPLESS_MAIN(TestJsonText)
#include "tst_json_text.moc"
