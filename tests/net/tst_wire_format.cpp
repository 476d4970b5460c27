// Framing, the request/answer codec and the JSON span scanner, offline.
#include "net/framing.h"
#include "net/json_scan.h"
#include "net/wire_codec.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace est;

namespace {
// A stream that hands out at most `chunk` bytes a read, of what has arrived.
class TrickleDevice : public QIODevice {
public:
    // Opened at once, because read() on a closed QIODevice fails.
    explicit TrickleDevice(qint64 chunk) : m_chunk(chunk) { open(QIODevice::ReadOnly); }
    // Adds bytes without emitting readyRead; the tests call readFrom() themselves after each
    // arrival.
    void arrive(const QByteArray &bytes) { m_data += bytes; }
    // A sequential device cannot seek, as with a socket, and a read of 0 bytes means nothing is
    // there yet.
    bool isSequential() const override { return true; }
    // QIODevice may have pulled bytes into its own buffer already. Those are past m_pos but not
    // yet read by the caller, so the base count is added.
    qint64 bytesAvailable() const override { return m_data.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    // Gives the smallest of what is asked, the chunk and what is left. With a chunk of 2 and 5
    // bytes waiting, successive calls return 2, 2, 1 and then 0.
    qint64 readData(char *data, qint64 maxSize) override {
        const qint64 n = qMin(qMin(maxSize, m_chunk), qint64(m_data.size() - m_pos));
        memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    // The base class requires this override; -1 reports an error for any write.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_chunk;
    QByteArray m_data;
    // Index of the next byte to hand out, between 0 and the size of m_data. Bytes already handed
    // out stay in m_data, so arrive() can append without moving it.
    qsizetype m_pos = 0;
};
} // namespace

// There is no shared fixture: each test builds its own readers and devices, so no state passes
// from one to the next. A slot with a _data partner runs once per row.
class TstWireFormat : public QObject {
    Q_OBJECT
private slots:
    void framesSurviveAnySplit_data();
    void framesSurviveAnySplit();
    void frameOverLimitIsRefused();
    void receiverReadsFramesInPieces_data();
    void receiverReadsFramesInPieces();
    void receiverRefusesOverLimit();
    void answerResultKeepsThePayloadBuffer();
    void requestRoundTrip();
    void malformedRequests_data();
    void malformedRequests();
    void answerWithResultKeepsItsText();
    void malformedAnswers_data();
    void malformedAnswers();
    void scannerFindsMembers_data();
    void scannerFindsMembers();
};

void TstWireFormat::framesSurviveAnySplit_data() {
    QTest::addColumn<int>("chunk");
    // The sizes sit around the 4-byte prefix: 1 and 3 cut it, 4 ends exactly with it, 5 takes one
    // payload byte along. 64 holds two whole frames and the start of the third, and 100000 takes
    // the entire stream of 70019 bytes.
    for (int c : {1, 3, 4, 5, 7, 64, 100000})
        QTest::newRow(qPrintable(QStringLiteral("chunk %1").arg(c))) << c;
}

// Three frames (one empty) cut into pieces of every size come out whole and in order.
void TstWireFormat::framesSurviveAnySplit() {
    QFETCH(int, chunk);
    const QList<QByteArray> payloads{QByteArrayLiteral("{\"a\":1}"), QByteArray(),
                                     QByteArray(70000, 'x')};
    QByteArray stream;
    for (const QByteArray &p : payloads)
        appendFrame(stream, p);
    FrameReader reader;
    QList<QByteArray> got;
    for (qsizetype i = 0; i < stream.size(); i += chunk) {
        reader.append(stream.mid(i, chunk));
        QByteArray p;
        // One piece may finish several frames, so the reader is emptied before the next piece goes
        // in.
        while (reader.next(p) == FrameReader::Status::Frame)
            got << p;
    }
    QCOMPARE(got, payloads);
    QCOMPARE(reader.pending(), 0);
}

void TstWireFormat::frameOverLimitIsRefused() {
    // Only the 4-byte prefix is needed to know the frame is too large.
    FrameReader reader;
    // One above the limit, written most significant byte first, as the framing expects.
    const quint32 len = quint32(kMaxFrameSize + 1);
    const char prefix[4] = {char(len >> 24), char(len >> 16), char(len >> 8), char(len)};
    reader.append(QByteArray(prefix, 4));
    QByteArray p;
    QCOMPARE(reader.next(p), FrameReader::Status::TooLarge);

    FrameReader atLimit;
    // The limit itself is still allowed: the reader asks for the payload instead of refusing.
    const quint32 max = quint32(kMaxFrameSize);
    const char prefix2[4] = {char(max >> 24), char(max >> 16), char(max >> 8), char(max)};
    atLimit.append(QByteArray(prefix2, 4));
    QCOMPARE(atLimit.next(p), FrameReader::Status::NeedMore);

    // The sending side enforces the same limit, so an oversized frame is stopped before it leaves.
    QVERIFY_THROWS_EXCEPTION(Error, frame(QByteArray(kMaxFrameSize + 1, ' ')));
}

void TstWireFormat::receiverReadsFramesInPieces_data() {
    QTest::addColumn<int>("arrival"); // bytes arriving at a time
    QTest::addColumn<int>("chunk");   // most bytes one read returns
    // Arrival and read size vary independently, 24 rows in all, so a frame can be cut by the
    // network, by the read or by both. The largest values deliver the whole stream in one step.
    for (int a : {1, 3, 4, 5, 4096, 1000000})
        for (int c : {1, 2, 7, 1 << 20})
            QTest::newRow(qPrintable(QStringLiteral("arrive %1, read %2").arg(a).arg(c))) << a << c;
}

// Frames (one empty) arriving in pieces, read a few bytes at a time, come out
// whole and in order; no byte of the next frame is taken with the one before.
void TstWireFormat::receiverReadsFramesInPieces() {
    QFETCH(int, arrival);
    QFETCH(int, chunk);
    // The short last frame follows the large one, so reading too far at the end of 70000 bytes
    // would damage it.
    const QList<QByteArray> payloads{QByteArrayLiteral("{\"a\":1}"), QByteArray(), QByteArray(70000, 'x'),
                                     QByteArrayLiteral("[]")};
    QByteArray stream;
    for (const QByteArray &p : payloads)
        appendFrame(stream, p);
    TrickleDevice device(chunk);
    FrameReceiver receiver;
    QList<QByteArray> got;
    for (qsizetype i = 0; i < stream.size(); i += arrival) {
        device.arrive(stream.mid(i, arrival));
        // Runs until the receiver needs more, since one arrival can complete several frames.
        // take() hands over the payload and leaves the receiver ready for the next prefix.
        while (receiver.readFrom(device) == FrameReceiver::Status::Frame) {
            got << receiver.take();
            qint64 before = 0;
            // Adds up the bytes of all frames taken so far, each with its 4-byte prefix.
            for (const QByteArray &p : got)
                before += 4 + p.size();
            // What has arrived minus what was taken must still be in the device. With everything
            // delivered at once, 70025 bytes arrived; the first frame uses 4 + 7, so 70014 must
            // remain.
            QCOMPARE(device.bytesAvailable(), qMin<qint64>(i + arrival, stream.size()) - before);
        }
    }
    QCOMPARE(got, payloads);
    // No announced length is left over after the last frame, so the receiver is between frames.
    QCOMPARE(receiver.announced(), -1);
}

// The prefix alone refuses a frame over the limit, before anything is allocated.
void TstWireFormat::receiverRefusesOverLimit() {
    TrickleDevice device(2);
    const quint32 len = quint32(kMaxFrameSize + 1);
    const char prefix[4] = {char(len >> 24), char(len >> 16), char(len >> 8), char(len)};
    // The prefix arrives in two halves: the first must not be judged as a length, and the receiver
    // has to keep it until the second comes.
    device.arrive(QByteArray(prefix, 2));
    FrameReceiver receiver;
    QCOMPARE(receiver.readFrom(device), FrameReceiver::Status::NeedMore); // half the prefix
    device.arrive(QByteArray(prefix + 2, 2));
    QCOMPARE(receiver.readFrom(device), FrameReceiver::Status::TooLarge);
    // The refusal is lasting: asking again must not read on as if a new frame began.
    QCOMPARE(receiver.readFrom(device), FrameReceiver::Status::TooLarge);

    // A receiver can carry a limit of its own. Here the whole frame has arrived and is still
    // refused, because its 11 payload bytes exceed 10.
    FrameReceiver small(10);
    TrickleDevice eleven(100);
    QByteArray s;
    appendFrame(s, QByteArray(11, 'y'));
    eleven.arrive(s);
    QCOMPARE(small.readFrom(eleven), FrameReceiver::Status::TooLarge);
}

// A payload handed over whole becomes the result without a copy; a shared one
// is left as it was.
void TstWireFormat::answerResultKeepsThePayloadBuffer() {
    const QByteArray packet = QByteArrayLiteral("{\"fields\":[],\"rows\":[]}");
    QByteArray payload = encodeAnswer(QJsonValue(3), RemoteResult::fromRawJson(packet), QJsonArray{QJsonValue(1)});
    // Where the result's text starts inside the answer. Finding it shows that the encoder embeds
    // the raw JSON unchanged.
    const qsizetype at = payload.indexOf(packet);
    QVERIFY(at > 0);
    // A second owner of the same bytes. Decoding it must leave both names with the same content,
    // which the comparison below checks.
    const QByteArray shared = payload;
    WireAnswer copied = decodeAnswer(shared);
    QCOMPARE(copied.result.rawJson(), packet);
    QCOMPARE(shared, payload);

    // The buffer is still shared at this point, so payload first gets one of its own. The address
    // is taken afterwards, as detaching changes it.
    payload.detach();
    const char *start = payload.constData();
    WireAnswer moved = decodeAnswer(std::move(payload));
    QCOMPARE(moved.result.rawJson(), packet);
    // The result begins at the very address it had inside the payload: the text was neither copied
    // nor shifted to the front of the buffer.
    QCOMPARE(moved.result.rawJson().constData(), start + at);
    QCOMPARE(moved.id, QJsonValue(3));
    QCOMPARE(moved.byRef, QJsonArray{QJsonValue(1)});
}

// Encodes one request with each kind of argument, decodes it and compares field by field, so a
// change on one side of the codec alone shows here.
void TstWireFormat::requestRoundTrip() {
    WireRequest r;
    r.id = 7;
    r.object = QStringLiteral("Est11000.rdmEntrEstoque");
    r.method = QStringLiteral("Confirmar");
    r.token = QStringLiteral("s3gredo");
    r.operationKey = QStringLiteral("0b9e8f4c-6a43-4f7e-9d55-3c2f1a7b8e21");
    Packet p;
    p.fields = {PacketField{QStringLiteral("CDFILIAL"), FieldKind::String, 4}};
    p.rows = {Row{QStringLiteral("0001")}};
    // The 250 ms are there to show that the fraction of a second survives the trip.
    const QDateTime when(QDate(2026, 12, 18), QTime(13, 45, 7, 250));
    // The string mixes a non-ASCII letter with both kinds of quotes to exercise the escaping. An
    // empty date and a null packet are included because they have no ordinary value to write, and
    // three of the arguments are by reference.
    r.args = {RemoteArg::string(QStringLiteral("ç'\"; DROP"), true), RemoteArg::number(1234.5),
              RemoteArg::date(when, true), RemoteArg::date(QDateTime()), RemoteArg::boolean(true),
              RemoteArg::packet(p, true), RemoteArg::nullPacket()};
    const WireRequest back = decodeRequest(encodeRequest(r));
    QCOMPARE(back.id.toInt(), 7);
    QCOMPARE(back.object, r.object);
    QCOMPARE(back.method, r.method);
    QCOMPARE(back.token, r.token);
    QCOMPARE(back.operationKey, r.operationKey);
    QCOMPARE(back.args.size(), r.args.size());
    for (int i = 0; i < r.args.size(); ++i) {
        QCOMPARE(back.args[i].kind(), r.args[i].kind());
        QCOMPARE(back.args[i].byRef(), r.args[i].byRef());
    }
    QCOMPARE(back.args[0].asString(), QStringLiteral("ç'\"; DROP"));
    QCOMPARE(back.args[1].asDouble(), 1234.5);
    QCOMPARE(back.args[2].asDate(), when);
    // The empty QDateTime comes back as the zero date, so it is tested through isZeroDate() and
    // not by comparison with what was sent.
    QVERIFY(isZeroDate(back.args[3].asDate()));
    QCOMPARE(back.args[4].asBoolean(), true);
    QCOMPARE(back.args[5].asPacket().rows.value(0).value(0).toString(), QStringLiteral("0001"));
    QVERIFY(back.args[6].isNullPacket());
    // The accessors do not convert between kinds: reading a string argument as a number throws.
    QVERIFY_THROWS_EXCEPTION(Error, back.args[0].asDouble());
}

void TstWireFormat::malformedRequests_data() {
    QTest::addColumn<QByteArray>("payload");
    // Tells whether the id could still be read from the broken request. With it the error can be
    // tied to the request; without it, as in the first three rows, it cannot.
    QTest::addColumn<bool>("idKnown");
    QTest::newRow("not json") << QByteArray("{\"id\": 1, \"object\"") << false;
    QTest::newRow("array") << QByteArray("[1,2]") << false;
    QTest::newRow("no id") << QByteArray(R"({"object":"a","method":"b","args":[]})") << false;
    QTest::newRow("method not text") << QByteArray(R"({"id":3,"object":"a","method":5,"args":[]})") << true;
    QTest::newRow("args not list") << QByteArray(R"({"id":3,"object":"a","method":"b","args":{}})") << true;
    QTest::newRow("unknown kind")
        << QByteArray(R"({"id":3,"object":"a","method":"b","args":[{"kind":"int","value":1}]})") << true;
    QTest::newRow("string given a number")
        << QByteArray(R"({"id":3,"object":"a","method":"b","args":[{"kind":"string","value":1}]})") << true;
    // Correct in form, but 30 February is not in the calendar, so a check of the pattern alone
    // would let it through.
    QTest::newRow("bad date")
        << QByteArray(R"({"id":3,"object":"a","method":"b","args":[{"kind":"date","value":"2026-02-30T00:00:00.000"}]})")
        << true;
    QTest::newRow("packet given text")
        << QByteArray(R"({"id":3,"object":"a","method":"b","args":[{"kind":"packet","value":"x"}]})") << true;
    QTest::newRow("byref not boolean")
        << QByteArray(R"({"id":3,"object":"a","method":"b","args":[{"kind":"boolean","value":true,"byref":1}]})")
        << true;
    QTest::newRow("operation key not text")
        << QByteArray(R"({"id":3,"object":"a","method":"b","args":[],"opkey":12})") << true;
    QTest::newRow("operation key with other characters")
        << QByteArray(R"({"id":3,"object":"a","method":"b","args":[],"opkey":"a'; DROP TABLE x"})") << true;
    // The key of 65 characters is refused by its length, as the letters themselves are ordinary;
    // the one of 36 characters in requestRoundTrip() passes.
    QTest::newRow("operation key too long")
        << (QByteArray(R"({"id":3,"object":"a","method":"b","args":[],"opkey":")") + QByteArray(65, 'k') + "\"}")
        << true;
    QTest::newRow("value missing") << QByteArray(R"({"id":3,"object":"a","method":"b","args":[{"kind":"double"}]})")
                                   << true;
}

// Only ProtocolError is caught, so another exception type fails the test. That type carries the id
// along with the message.
void TstWireFormat::malformedRequests() {
    QFETCH(QByteArray, payload);
    QFETCH(bool, idKnown);
    try {
        decodeRequest(payload);
        QFAIL("accepted");
    } catch (const ProtocolError &e) {
        QVERIFY(!e.message().isEmpty());
        // The ids in the rows are numbers, so a number means that it was recovered before the
        // fault was found.
        QCOMPARE(e.id().isDouble(), idKnown);
    }
}

void TstWireFormat::answerWithResultKeepsItsText() {
    // The cell's text holds a bracket, an escaped quote and a brace. A decoder that matched
    // brackets without tracking strings would end the result too early.
    const QByteArray packet = R"({"fields":[{"name":"A","type":"string","size":3}],"rows":[["x]\"}"]]})";
    const QByteArray payload =
        encodeAnswer(9, RemoteResult::fromRawJson(packet), QJsonArray{QStringLiteral("v"), 2.5});
    const WireAnswer a = decodeAnswer(payload);
    QCOMPARE(a.id.toInt(), 9);
    QVERIFY(!a.failed);
    QCOMPARE(a.result.rawJson(), packet);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(a.byRef, (QJsonArray{QStringLiteral("v"), 2.5}));

    // An error answer is decoded normally and marked as failed; decodeAnswer() does not throw for
    // it.
    const WireAnswer e = decodeAnswer(encodeError(9, QStringLiteral("Método desconhecido")));
    QVERIFY(e.failed);
    QCOMPARE(e.errorMessage, QStringLiteral("Método desconhecido"));
}

// Exactly one of result and error must be present, hence the rows with neither and with both. The
// last row shows that text after the closing brace is refused even when the answer before it is
// complete.
void TstWireFormat::malformedAnswers_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut") << QByteArray(R"({"id":1,"result":{"fields":[)");
    QTest::newRow("no id") << QByteArray(R"({"result":true})");
    QTest::newRow("neither") << QByteArray(R"({"id":1})");
    QTest::newRow("both") << QByteArray(R"({"id":1,"result":true,"error":{"message":"x"}})");
    QTest::newRow("error without text") << QByteArray(R"({"id":1,"error":{}})");
    QTest::newRow("byref not list") << QByteArray(R"({"id":1,"result":true,"byref":3})");
    QTest::newRow("trailing text") << QByteArray(R"({"id":1,"result":true} x)");
}

void TstWireFormat::malformedAnswers() {
    QFETCH(QByteArray, payload);
    QVERIFY_THROWS_EXCEPTION(Error, decodeAnswer(payload));
}

void TstWireFormat::scannerFindsMembers_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected"); // "key=value text"
    QTest::newRow("plain") << QByteArray(R"({"a":1,"b":"x"})") << QStringList{"a=1", "b=\"x\""};
    // Brackets within strings must not change the nesting depth, either at the top level or inside
    // a nested value.
    QTest::newRow("brackets in strings")
        << QByteArray(R"({"a":"}]{[","b":[1,{"c":"]"}]})") << QStringList{"a=\"}]{[\"", "b=[1,{\"c\":\"]\"}]"};
    // The first inner quote is escaped and does not end the string. The last one follows two
    // backslashes, which form one escaped backslash, so it does.
    QTest::newRow("escaped quotes") << QByteArray(R"({"a":"x\"y\\","b":null})")
                                    << QStringList{"a=\"x\\\"y\\\\\"", "b=null"};
    // Blanks around a value are left out of its span, and the number keeps its written form
    // instead of becoming -1500.
    QTest::newRow("blanks") << QByteArray(" { \"a\" : true , \"b\" : -1.5e3 } ") << QStringList{"a=true", "b=-1.5e3"};
}

// A span marks a place in the text and holds no bytes of its own, so it is resolved against the
// same text that was scanned.
void TstWireFormat::scannerFindsMembers() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    QList<QPair<QByteArray, JsonSpan>> members;
    QVERIFY(scanObjectMembers(text, members));
    QStringList got;
    // Keys come without their quotes while string values keep theirs, which is why the rows expect
    // b="x" and not b=x.
    for (const auto &[k, span] : members)
        got << QString::fromUtf8(k + '=' + span.in(text).toByteArray());
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TstWireFormat)
#include "tst_wire_format.moc"
