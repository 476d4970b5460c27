// Every server method fed hostile input, one argument at a time, against a
// real est-appserver on every engine: SQL metacharacters in strings, dates at
// the ends of the wire's range, huge and negative numbers, packets of the
// wrong shape and deltas naming columns that do not exist. Each call must get
// an answer (a result or an error with a message) on a link that stays open,
// nothing may be written, and the server must go on serving.
#include "net/wire_codec.h"
#include "raw_client.h"
#include "write_client.h"

#include <QJsonArray>
#include <QtTest>
#include <functional>
#include <map>

using namespace writetest;

namespace {

const QString kStock = QStringLiteral("Est00000.rdmEstoque");

struct Method {
    QString object, name;
    QList<RemoteArg> args; // a call that writes nothing whatever one argument holds
};

RemoteArg s(const char *v) { return RemoteArg::string(QString::fromLatin1(v)); }
// Midnight in local time, so the benign dates carry no time of day.
RemoteArg d(int y, int m, int day) { return RemoteArg::date(QDateTime(QDate(y, m, day), QTime(0, 0))); }

// Confirmar of a new entry the rules refuse (3013 keeps no stock), so that no
// single argument can make it write.
QList<RemoteArg> refusedConfirmation() {
    Entry e;
    e.createNew(QStringLiteral("778001"));
    e.addItem(QStringLiteral("0001"), QStringLiteral("3013"), 1, 10.0, QStringLiteral("TH1"));
    e.addInstallment(QStringLiteral("01"), 10);
    return e.confirmArgs();
}

// Builds the benign calls that hostileArgument then spoils one position at a time. Arguments go by
// position, so their order and kinds must match the server method. A new method takes part as soon
// as it has an entry here, but its benign call must write nothing.
QList<Method> methods(const QString &settledNf) {
    // GetRomaEntrada takes 21 arguments: 8 strings, 4 dates, 9 strings. A string variant therefore
    // makes 17 calls of this method and a date variant 4.
    QList<RemoteArg> roma;
    for (const char *v : {"0001", "T", "", "T", "", "T", "", "T"})
        roma << s(v);
    roma << d(2020, 1, 1) << d(2030, 1, 1) << RemoteArg::date(QDateTime()) << RemoteArg::date(QDateTime());
    for (const char *v : {"S", "T", "T", "", "T", "", "", "", "T"})
        roma << s(v);
    return {
        {kEntr, QStringLiteral("GetRomaEntrada"), roma},
        {kEntr, QStringLiteral("GetLanctoEst"), {s("0001"), s("0000000001")}},
        {kEntr, QStringLiteral("GetItensEst"), {s("0001"), s("0000000001")}},
        {kEntr, QStringLiteral("GetContaPagar"), {s("0001"), s("0000000001")}},
        {kEntr, QStringLiteral("Verif_Liberacao"), {s("0001"), d(2027, 1, 5)}},
        {kEntr, QStringLiteral("Confirmar"), refusedConfirmation()},
        // 0000000002 has a settled installment: the database refuses its deletion.
        {kEntr, QStringLiteral("DelLanctoEst"), deleteArgs(QStringLiteral("0001"), QStringLiteral("0000000002"), settledNf)},
        {kEntr, QStringLiteral("CriaVencimentos"),
         {s("F00002"), RemoteArg::number(100), d(2027, 1, 5), d(2027, 1, 5), s("F"), s("")}},
        {kEntr, QStringLiteral("GetProdFili"), {s("0001"), s("1021")}},
        {kEntr, QStringLiteral("getVdProdFili"), {s("0001"), s("010201")}},
        {kEntr, QStringLiteral("GetAuditoria"), {s("0001"), s("1021"), s("L1"), s("0001"), s("0001"), s("0000000001")}},
        {kEntr, QStringLiteral("GetMaxData"), {s("0001")}},
        {kEntr, QStringLiteral("GetNumeroDocumento"), {s("0001")}},
        {kStock, QStringLiteral("GetParamEstoque"), {s("0001"), s("E"), s("10")}},
        {kStock, QStringLiteral("GetAlmoxOper"), {s("0001"), s("DEMO"), s("000001")}},
        {kStock, QStringLiteral("GetLocalOper"), {s("0001"), s("DEMO"), s("000001"), s("000101")}},
        {kStock, QStringLiteral("GetInventPendente"), {s("0001"), d(2027, 1, 5)}},
        {kStock, QStringLiteral("GetSetupEstoque"), {s("0001")}},
        {kStock, QStringLiteral("GetAlmoxProduto"), {s("0001"), s("1021"), s("E"), s("10")}},
        {kStock, QStringLiteral("GetLocalProduto"), {s("0001"), s("1021"), s("000001"), s("E"), s("10")}},
        {kStock, QStringLiteral("GetLoteProduto"),
         {s("0001"), s("1021"), s("000001"), s("000101"), s("E"), d(2027, 1, 5), d(2027, 1, 5)}},
    };
}

// Rewrites every old and new row of a delta.
void eachRow(QJsonObject &delta, const std::function<void(QJsonArray &)> &f) {
    // QJsonArray and QJsonObject hand out copies, so an edited row has to be put back level by
    // level: row into change, change into changes, changes into delta. A packet without changes
    // has no row to rewrite here and leaves with an empty changes list.
    QJsonArray changes = delta.value(QStringLiteral("changes")).toArray();
    for (int c = 0; c < changes.size(); ++c) {
        QJsonObject change = changes[c].toObject();
        // A part that is absent is left absent; a change with just a new row does not gain an
        // empty old one.
        for (const char *part : {"old", "new"})
            if (change.contains(QLatin1String(part))) {
                QJsonArray row = change.value(QLatin1String(part)).toArray();
                f(row);
                change.insert(QLatin1String(part), row);
            }
        changes[c] = change;
    }
    delta.insert(QStringLiteral("changes"), changes);
}

// Adds the column consistently: one more field and one more value in the rows of either packet
// form. With 3 fields and 3 values the result has 4 and 4, so the widths still agree and the name
// is what the server has to refuse. p is a copy, so the benign packet stays as it was.
QJsonObject withColumn(QJsonObject p, const QString &name) {
    QJsonArray fields = p.value(QStringLiteral("fields")).toArray();
    fields.append(QJsonObject{{"name", name}, {"type", "string"}, {"size", 5}});
    p.insert(QStringLiteral("fields"), fields);
    eachRow(p, [](QJsonArray &row) { row.append(QStringLiteral("x")); });
    QJsonArray rows = p.value(QStringLiteral("rows")).toArray();
    for (int i = 0; i < rows.size(); ++i) {
        QJsonArray r = rows[i].toArray();
        r.append(QStringLiteral("x"));
        rows[i] = r;
    }
    // Put back just when the key was there, or a change log would also gain a rows list.
    if (p.contains(QStringLiteral("rows")))
        p.insert(QStringLiteral("rows"), rows);
    return p;
}

// One hostile value for one kind of argument: the argument's JSON form, made
// from the benign one. `mustRefuse`: the call has to be answered with an error.
struct Variant {
    // Selects the arguments this variant replaces; hostileArgument skips the positions of another
    // kind.
    ArgKind kind;
    std::function<QJsonValue(const QJsonValue &benign)> make;
    bool mustRefuse = false;
};

// The keys are both the test row names and the way hostileArgument finds a variant again, so they
// must be unique: std::map keeps the first of two equal keys and drops the other without a word.
// The prefix before the colon is a label; the kind in the Variant decides where it is used.
std::map<QString, Variant> variants() {
    const auto str = [](QString v) { return Variant{ArgKind::String, [v](const QJsonValue &) { return QJsonValue(v); }}; };
    const auto num = [](double v) { return Variant{ArgKind::Double, [v](const QJsonValue &) { return QJsonValue(v); }}; };
    // The lambda keeps the bare pointer, so v must be a string literal or something else that
    // outlives the variant.
    const auto date = [](const char *v) {
        return Variant{ArgKind::Date, [v](const QJsonValue &) { return QJsonValue(QLatin1String(v)); }};
    };
    // Unlike the other helpers, this one passes on the benign value, since most packet variants
    // damage a well-formed packet in one place. It also sets mustRefuse, which the string, number
    // and date variants leave false.
    const auto packet = [](std::function<QJsonValue(QJsonObject)> f) {
        return Variant{ArgKind::Packet, [f](const QJsonValue &b) { return f(b.toObject()); }, true};
    };
    return {
        {"string:quote-or", str(QStringLiteral("0001' OR '1'='1"))},
        {"string:drop-table", str(QStringLiteral("x'); DROP TABLE LANCESTQ; --"))},
        {"string:comment", str(QStringLiteral("0001'--"))},
        {"string:block-comment", str(QStringLiteral("0001/*"))},
        {"string:double-quote", str(QStringLiteral("\"LANCESTQ\""))},
        {"string:backslash", str(QStringLiteral("\\'; SELECT 1; --"))},
        {"string:wildcards", str(QStringLiteral("%_%"))},
        {"string:hash-list", str(QStringLiteral("#'#LIB00200_3#'"))},
        {"string:control", str(QString::fromUtf8("\x01\t\r\n\x7f"))},
        {"string:nul", str(QStringLiteral("00") + QChar(0) + QStringLiteral("01"))},
        {"string:unicode", str(QString::fromUtf8("ção\xF0\x9F\x98\x80"))},
        {"string:huge", str(QString(200000, u'A') + u'\'')},
        {"date:year-1", date("0001-01-01T00:00:00.000")},
        {"date:year-9999", date("9999-12-31T23:59:59.999")},
        {"date:zero", date("1899-12-30T00:00:00.000")},
        {"double:huge", num(1.7e308)},
        {"double:huge-negative", num(-1.7e308)},
        {"double:negative", num(-1)},
        {"double:denormal", num(4.9e-324)},
        {"packet:unknown-column", packet([](QJsonObject p) { return withColumn(p, QStringLiteral("XPTO")); })},
        {"packet:column-injection",
         packet([](QJsonObject p) { return withColumn(p, QStringLiteral("CDFILIAL = CDFILIAL; DROP TABLE LANCESTQ; --")); })},
        {"packet:short-rows", packet([](QJsonObject p) {
             // The fields stay, so a row of 3 fields now has 2 values. Rows must not be empty, as
             // removeLast needs a value to remove.
             eachRow(p, [](QJsonArray &row) { row.removeLast(); });
             return p;
         })},
        {"packet:long-rows", packet([](QJsonObject p) {
             // The opposite case: a value past the last field, with no column to belong to.
             eachRow(p, [](QJsonArray &row) { row.append(1); });
             return p;
         })},
        {"packet:wrong-kind-values", packet([](QJsonObject p) {
             // The width stays right while each value becomes a JSON list, so a check of the row
             // length alone would let it through.
             eachRow(p, [](QJsonArray &row) {
                 for (int i = 0; i < row.size(); ++i)
                     row[i] = QJsonArray{1, 2};
             });
             return p;
         })},
        {"packet:delta-as-rows", packet([](QJsonObject p) {
             // A plain packet where a change log belongs (and the other way round).
             if (p.contains(QStringLiteral("rows")))
                 return QJsonValue(QJsonObject{{"fields", p.value(QStringLiteral("fields"))},
                                               {"changes", p.value(QStringLiteral("rows"))}});
             // A change log keeps its fields but trades its changes for one row holding the single
             // value 1, however many fields there are.
             return QJsonValue(QJsonObject{{"fields", p.value(QStringLiteral("fields"))}, {"rows", QJsonArray{QJsonArray{1}}}});
         })},
        {"packet:empty-object", packet([](QJsonObject) { return QJsonValue(QJsonObject{}); })},
        {"packet:fields-not-list", packet([](QJsonObject p) {
             p.insert(QStringLiteral("fields"), QStringLiteral("CDFILIAL"));
             return p;
         })},
        {"packet:not-object", packet([](QJsonObject) { return QJsonValue(QJsonArray{1, 2, 3}); })},
    };
}

} // namespace

// Runs each variant as a test row per engine, while the rows of one engine share a single
// WriteSession. A write let through by one row would stay in the data for the rows after it, which
// is why each row takes its own snapshot before it starts.
class TstHostileInput : public QObject {
    Q_OBJECT
private slots:
    void hostileArgument_data();
    void hostileArgument();
    // Qt Test calls this once after the last row, so the sessions end here and not with the test
    // object.
    void cleanupTestCase() { m_sessions.clear(); }

private:
    // Starts the engine's session at its first use. The map lookup inserts a null pointer for a
    // new engine, and null means not started yet. A session that reports an error is kept too, so
    // later rows of that engine fail on the same error without another start.
    WriteSession &session(const QString &engine) {
        auto &slot = m_sessions[engine];
        if (!slot)
            slot = std::make_unique<WriteSession>(engine);
        return *slot;
    }
    std::map<QString, std::unique_ptr<WriteSession>> m_sessions;
};

// Crosses engines with variants: 28 variants on two engines give 56 rows, named like
// "postgresql:string:nul". The row carries the variant's name, not its function, and
// hostileArgument looks it up.
void TstHostileInput::hostileArgument_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("variant");
    for (const QString &engine : est::test::availableEngines())
        for (const auto &[name, v] : variants())
            QTest::newRow(qPrintable(engine + u':' + name)) << engine << name;
}

// Sends the calls of one row over a single link, one after the other, so an answer that fails to
// come or a closed link shows at the call that caused it. The first failed check returns from the
// function and leaves the remaining methods of this row untried.
void TstHostileInput::hostileArgument() {
    QFETCH(QString, engine);
    QFETCH(QString, variant);
    WriteSession &ws = session(engine);
    QVERIFY2(ws.error.isEmpty(), qPrintable(ws.error));
    // Copied on purpose: variants() returns a temporary map, and a reference into it would dangle
    // after this statement.
    const Variant v = variants().at(variant);
    // The benign delete call needs the NRLANCTONF stored with entry 0000000002, so it is read from
    // this engine's database before methods() builds the calls.
    const QString settledNf =
        ws.value(QStringLiteral("SELECT NRLANCTONF FROM LANCESTQ WHERE CDFILIAL = '0001' AND NRLANCESTQ = '0000000002'"))
            .toString();
    // Has to come before the first hostile call, as the comparison after the loop is what shows
    // that nothing was written.
    const QVariantList before = ws.snapshot();

    RawClient client;
    QVERIFY(client.connectTo(ws.server->port()));
    // The id is raised before use, so the first request has id 1. That matters because a missing
    // id reads as 0: the empty object that answer() returns on a timeout can then never match.
    int id = 0, tried = 0;
    for (const Method &m : methods(settledNf)) {
        for (int pos = 0; pos < m.args.size(); ++pos) {
            if (m.args[pos].kind() != v.kind)
                continue;
            // Built anew from the benign arguments for each position, so a hostile value from the
            // previous position does not linger and a failure points to one argument.
            QJsonArray args;
            for (const RemoteArg &a : m.args)
                args.append(a.toJson());
            // Just the value is replaced. The rest of the argument's JSON stays as toJson made it,
            // so the server meets a bad value under the right kind.
            QJsonObject arg = args[pos].toObject();
            arg.insert(QStringLiteral("value"), v.make(arg.value(QStringLiteral("value"))));
            args[pos] = arg;
            QJsonObject req = request(++id, m.object, m.name, args);
            req.insert(QStringLiteral("opkey"), QStringLiteral("hostile-%1-%2").arg(engine).arg(id));
            client.sendJson(req);
            const QJsonObject answer = client.answer(60000);
            const QString where = QStringLiteral("%1 argument %2").arg(m.name).arg(pos + 1);
            QVERIFY2(answer.value(QStringLiteral("id")).toInt() == id, qPrintable(where + QStringLiteral(": no answer")));
            const QString error = answer.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString();
            // A blank message does not count as an error: the operator would have nothing to read.
            QVERIFY2(answer.contains(QStringLiteral("result")) || !error.trimmed().isEmpty(),
                     qPrintable(where + QStringLiteral(": ") + QString::fromUtf8(QJsonDocument(answer).toJson())));
            // An unread key packet may be ignored; a change log never.
            if (v.mustRefuse && m.args[pos].asPacketJson().contains(QStringLiteral("changes")))
                QVERIFY2(!error.isEmpty(), qPrintable(where + QStringLiteral(": accepted: ") +
                                                      QString::fromUtf8(QJsonDocument(answer).toJson())));
            // A quote that ended the text early would widen a read: it must read
            // what a plain unknown value reads.
            if (variant == u"string:quote-or" && answer.contains(QStringLiteral("result"))) {
                // Repeats the call with a plain unknown value in the same position. If the text
                // 0001' OR '1'='1 were cut at its quote, the condition would hold for many rows
                // where ZZZZ finds none, and the two counts would differ. args is rebuilt for the
                // next position, so it may be overwritten here.
                arg.insert(QStringLiteral("value"), QStringLiteral("ZZZZ"));
                args[pos] = arg;
                client.sendJson(request(++id, m.object, m.name, args));
                const QJsonObject plain = client.answer(60000);
                // Packets may echo the argument: the rows must be as many.
                const auto rowsOf = [](const QJsonObject &a) {
                    // A result that is not a packet has no rows to count, so its value is compared
                    // as text; it is wrapped in a list because QJsonDocument holds just an object
                    // or a list.
                    const QJsonValue r = a.value(QStringLiteral("result"));
                    if (!r.isObject())
                        return QString::fromUtf8(QJsonDocument(QJsonArray{r}).toJson());
                    // Decodes the packet as a client would and gives its row count as text, so
                    // that both branches return a QString.
                    return QString::number(CheckResultServ(RemoteResult::fromJson(r), true, 0).rows.size());
                };
                QVERIFY2(plain.contains(QStringLiteral("result")) && rowsOf(plain) == rowsOf(answer),
                         qPrintable(where + QStringLiteral(": another read: ") + rowsOf(plain) + u' ' + rowsOf(answer) +
                                    QString::fromUtf8(QJsonDocument(plain).toJson(QJsonDocument::Compact))));
            }
            // Counts spoiled arguments, not requests: the plain repeat above raises id but not
            // this.
            ++tried;
        }
    }
    // Without this, a variant whose kind no method takes would pass without having sent anything.
    QVERIFY(tried > 0);
    // Compared once per row, after its last call. A difference tells which variant wrote but not
    // which method; to find that, compare inside the loop.
    QCOMPARE(ws.snapshot(), before);
    // Still serving: on the same link and on a new one.
    client.sendJson(request(++id, kEntr, QStringLiteral("GetMaxData"), QJsonArray{strArg(QStringLiteral("0001"))}));
    // A result is required here, not just an answer, since the call is a benign one.
    QVERIFY(client.answer(20000).contains(QStringLiteral("result")));
    // The new link goes through the real client class instead of the raw socket. Entry 0000000001
    // must come back as exactly one row, which also shows that it is still in the database.
    TNetConnection fresh;
    ws.server->attach(fresh, kEntr);
    QCOMPARE(CheckResultServ(fresh.call(QStringLiteral("GetLanctoEst"),
                                        {RemoteArg::string(QStringLiteral("0001")),
                                         RemoteArg::string(QStringLiteral("0000000001"))}),
                             true, 0)
                 .rows.size(),
             1);
}

// Runs on a QCoreApplication, which is enough for the sockets and needs no display. The moc
// include after it is required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstHostileInput)
#include "tst_hostile_input.moc"
