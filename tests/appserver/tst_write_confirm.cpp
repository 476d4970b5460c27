// Confirmar and DelLanctoEst against a real est-appserver on every engine the
// test script started: what they write (entry, numbers, stock ledger, budget
// consumption), repeated requests, concurrent writers and malformed packets.
#include "net/framing.h"
#include "net/wire_codec.h"
#include "raw_client.h"
#include "write_client.h"

#include <QJsonArray>
#include <QThread>
#include <QtTest>

using namespace writetest;

// Each slot opens its own WriteSession, and a slot with a _data partner runs once per row.
// Expected stock and budget figures are often absolute, so they rely on lots and budget months
// that the session starts without postings for.
class TstWriteConfirm : public QObject {
    Q_OBJECT
private slots:
    void newEditDelete_data() { est::test::addEngineRows(); }
    void newEditDelete();
    void repeatedRequest_data() { est::test::addEngineRows(); }
    void repeatedRequest();
    // Has no data rows: it concerns the client's handling of operation keys and runs once, on
    // sqlite.
    void clientKeepsKeyUntilSuccess();
    void concurrentEdits_data() { est::test::addEngineRows(); }
    void concurrentEdits();
    void concurrentNewEntries_data() { est::test::addEngineRows(); }
    void concurrentNewEntries();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void acceptedNegativeStock_data() { est::test::addEngineRows(); }
    void acceptedNegativeStock();
    void accessKeyOnce_data() { est::test::addEngineRows(); }
    void accessKeyOnce();
    void scheduleReplaced_data() { est::test::addEngineRows(); }
    void scheduleReplaced();
    void malformedDeltas_data();
    void malformedDeltas();
};

// Runs a step that must not fail, failing the test with the server's message.
#define STEP(expr)                                                                                           \
    [&] {                                                                                                    \
        try {                                                                                                \
            return expr;                                                                                     \
        } catch (const Error &e_) {                                                                          \
            qFatal("%s failed: %s", #expr, qPrintable(e_.message()));                                        \
        }                                                                                                    \
    }()

// Declares both `engine` and the session in the calling slot, so it has to stand directly in the
// slot's body, and the slot's data needs an "engine" column. When the session reports an error,
// QVERIFY2 leaves the slot.
#define WRITE_SESSION(var)                                                                                   \
    QFETCH(QString, engine);                                                                                 \
    WriteSession var(engine);                                                                                \
    QVERIFY2(var.error.isEmpty(), qPrintable(var.error))

namespace {

// Elements 0, 1 and 2 of one answer. The first carries more than refusals: the numbers given to a
// new entry are read from it with numberIn(), so rows in it do not by themselves mean failure. Use
// errorCodes() to find refusals.
struct Confirmed {
    Packet errors, items, budget;
};

Confirmed confirm(TNetConnection &net, const Entry &e, const QString &accepted = QStringLiteral("0")) {
    // One call is made and its result is unpacked three times; the last argument of
    // CheckResultServ picks the element.
    QList<RemoteArg> args = e.confirmArgs(accepted);
    const RemoteResult r = net.call(QStringLiteral("Confirmar"), args);
    return {CheckResultServ(r, true, 0), CheckResultServ(r, true, 1), CheckResultServ(r, true, 2)};
}

// A new entry of two items on lot `lot` and one installment, confirmed.
QString confirmNew(TNetConnection &net, const QString &lot, const QString &document) {
    // The items come to 10 * 2.00 + 5 * 1.00 = 25, which the single installment matches. Returns
    // the entry's number as the server gave it.
    Entry e;
    e.createNew(document);
    e.addItem(QStringLiteral("0001"), QStringLiteral("1021"), 10, 2.0, lot);
    e.addItem(QStringLiteral("0002"), QStringLiteral("3012"), 5, 1.0, lot);
    e.addInstallment(QStringLiteral("01"), 25);
    return numberIn(confirm(net, e).errors, QStringLiteral("NRLANCESTQ"));
}

} // namespace

void TstWriteConfirm::newEditDelete() {
    WRITE_SESSION(s);
    // The database already holds entries, so later counts are compared with this one and not with
    // fixed figures.
    const qint64 entries = s.count(QStringLiteral("LANCESTQ"));
    const QString lastNumber =
        s.value(QStringLiteral(
                    "SELECT NRULTIMO FROM NUMERACAO WHERE CDFILIAL = '0001' AND CDNUMERACAO = 'NRLANCESTQ'"))
            .toString();

    Entry e;
    e.createNew();
    e.addItem(QStringLiteral("0001"), QStringLiteral("1021"), 10, 2.0, QStringLiteral("TL1"));
    e.addItem(QStringLiteral("0002"), QStringLiteral("3012"), 5, 1.0, QStringLiteral("TL1"));
    e.addInstallment(QStringLiteral("01"), 25);
    const Confirmed c = STEP(confirm(s.net, e));
    const QString nr = numberIn(c.errors, QStringLiteral("NRLANCESTQ"));
    const QString nf = numberIn(c.errors, QStringLiteral("NRLANCTONF"));
    // The next number, padded with zeros to ten digits: after 41 comes 0000000042.
    QCOMPARE(nr, QStringLiteral("%1").arg(lastNumber.toInt() + 1, 10, 10, QLatin1Char('0')));
    QCOMPARE(nf.size(), 10);
    // Two rows for a clean new entry: the two numbers read above.
    QCOMPARE(c.errors.rows.size(), 2);
    QCOMPARE(s.count(QStringLiteral("LANCESTQ")), entries + 1);
    // Element 1: the items as stored, with the entry's number.
    QCOMPARE(c.items.rows.size(), 2);
    for (const Row &r : c.items.rows)
        QCOMPARE(r.value(c.items.indexOf(QStringLiteral("NRLANCESTQ"))).toString(), nr);
    // Installments are found by the second number, nf, while items and stock movements go by nr.
    QCOMPARE(
        s.value(QStringLiteral("SELECT COUNT(*) FROM CONTAPAGAR WHERE CDFILIAL = '0001' AND NRLANCTONF = ?"),
                {nf})
            .toInt(),
        1);
    QCOMPARE(s.position(QStringLiteral("1021"), QStringLiteral("TL1")), 10.0);
    QCOMPARE(s.position(QStringLiteral("3012"), QStringLiteral("TL1")), 5.0);
    QVERIFY2(s.ledgerMismatches().isEmpty(), qPrintable(s.ledgerMismatches().join(u'\n')));
    // Queries again on each call, so the same lambda shows the figure after the insert, the edit
    // and the deletion. The period is fixed to January 2027.
    const auto consumption = [&](const char *kind) {
        return s
            .value(QStringLiteral("SELECT VRREALIZADO FROM CONSUMO WHERE CDFILIAL = '0001' AND NRANO = 2027"
                                  " AND NRMES = 1 AND IDTPORCAMENTO = ?"),
                   {QString::fromLatin1(kind)})
            .toDouble();
    };
    // Item 0001 is worth 10 * 2.00 = 20 and counts under C; item 0002 is worth 5 * 1.00 = 5 and
    // counts under D.
    QCOMPARE(consumption("C"), 20.0);
    QCOMPARE(consumption("D"), 5.0);

    // Edit: one item changed, one deleted, one added on another lot.
    Entry edit;
    // Read back into a fresh Entry, so that the changes sent later carry the stored values as
    // their old ones.
    STEP(edit.load(s.net, QStringLiteral("0001"), nr));
    QVERIFY(edit.locateItem(QStringLiteral("0001")));
    edit.items.edit();
    // Quantities and amounts are set by hand and must agree: 4 units at the unchanged price of
    // 2.00 make 8.
    edit.items.fieldByName(QStringLiteral("QTTOTLANCTO")).setAsFloat(4);
    edit.items.fieldByName(QStringLiteral("QTLANCTOEST")).setAsFloat(4);
    edit.items.fieldByName(QStringLiteral("VRTOTLANCTO")).setAsFloat(8);
    edit.items.fieldByName(QStringLiteral("VRLANCTOEST")).setAsFloat(8);
    edit.items.post();
    QVERIFY(edit.locateItem(QStringLiteral("0002")));
    edit.items.deleteRecord();
    edit.addItem(QStringLiteral("0003"), QStringLiteral("1021"), 6, 3.0, QStringLiteral("TL2"));
    // The header too: its old values (dates, amounts, texts) must match what is stored.
    edit.header.edit();
    edit.header.fieldByName(QStringLiteral("DSLANCESTQ")).setAsString(QStringLiteral("Entrada corrigida"));
    edit.header.post();
    const Confirmed c2 = STEP(confirm(s.net, edit));
    QCOMPARE(errorCodes(c2.errors), QStringList());
    // Items 0001 and 0003 remain; the deleted 0002 must not come back.
    QCOMPARE(c2.items.rows.size(), 2);
    // Element 1 is what a later read of the items finds.
    const Packet reread =
        CheckResultServ(s.net.call(QStringLiteral("GetItensEst"),
                                   {RemoteArg::string(QStringLiteral("0001")), RemoteArg::string(nr)}),
                        true, 0);
    QCOMPARE(c2.items.fields, reread.fields);
    QCOMPARE(c2.items.rows, reread.rows);
    QCOMPARE(s.value(QStringLiteral("SELECT DSLANCESTQ FROM LANCESTQ WHERE CDFILIAL = '0001' AND NRLANCESTQ = ?"), {nr})
                 .toString(),
             QStringLiteral("Entrada corrigida"));
    // Stock follows the edit per lot: 10 becomes 4 on TL1, product 3012 goes from 5 back to 0, and
    // the added item puts 6 on TL2.
    QCOMPARE(s.position(QStringLiteral("1021"), QStringLiteral("TL1")), 4.0);
    QCOMPARE(s.position(QStringLiteral("3012"), QStringLiteral("TL1")), 0.0);
    QCOMPARE(s.position(QStringLiteral("1021"), QStringLiteral("TL2")), 6.0);
    QVERIFY2(s.ledgerMismatches().isEmpty(), qPrintable(s.ledgerMismatches().join(u'\n')));
    // Reversal and new posting at 2.00 keep the average; the new lot takes its own cost.
    QCOMPARE(s.value(QStringLiteral(
                         "SELECT VRCUSTOMED FROM POSESTOQUE WHERE CDPRODUTO = '1021' AND NRLOTEESTQ = 'TL1'"))
                 .toDouble(),
             2.0);
    QCOMPARE(s.value(QStringLiteral(
                         "SELECT VRCUSTOMED FROM POSESTOQUE WHERE CDPRODUTO = '1021' AND NRLOTEESTQ = 'TL2'"))
                 .toDouble(),
             3.0);
    // Posted 2, then reversed 2 and posted 2 more: movements are never rewritten.
    QCOMPARE(
        s.value(QStringLiteral("SELECT COUNT(*) FROM MOVESTOQUE WHERE CDFILIAL = '0001' AND NRLANCESTQ = ?"),
                {nr})
            .toInt(),
        6);
    // The changed item counts 4 * 2.00 = 8 and the new one 6 * 3.00 = 18, together 26 under C. The
    // deleted item was the only one under D, which returns to 0.
    QCOMPARE(consumption("C"), 26.0);
    QCOMPARE(consumption("D"), 0.0);

    // Delete: every posting reversed, the entry and its rows gone.
    const Packet del = STEP(CheckResultServ(
        s.net.call(QStringLiteral("DelLanctoEst"), deleteArgs(QStringLiteral("0001"), nr, nf)), true, 0));
    QCOMPARE(errorCodes(del), QStringList());
    // Back to the count taken before the entry was created, so the deletion removed this entry and
    // no other.
    QCOMPARE(s.count(QStringLiteral("LANCESTQ")), entries);
    QCOMPARE(
        s.value(QStringLiteral("SELECT COUNT(*) FROM ITLANCESTQ WHERE CDFILIAL = '0001' AND NRLANCESTQ = ?"),
                {nr})
            .toInt(),
        0);
    QCOMPARE(s.position(QStringLiteral("1021"), QStringLiteral("TL1")), 0.0);
    QCOMPARE(s.position(QStringLiteral("1021"), QStringLiteral("TL2")), 0.0);
    QVERIFY2(s.ledgerMismatches().isEmpty(), qPrintable(s.ledgerMismatches().join(u'\n')));
    QCOMPARE(consumption("C"), 0.0);
}

void TstWriteConfirm::repeatedRequest() {
    WRITE_SESSION(s);
    Entry e;
    e.createNew();
    e.addItem(QStringLiteral("0001"), QStringLiteral("1021"), 3, 2.0, QStringLiteral("TR1"));
    // Built as a raw request because the test has to choose the operation key itself and repeat it
    // from another connection.
    WireRequest request;
    request.object = kEntr;
    request.method = QStringLiteral("Confirmar");
    request.args = e.confirmArgs();
    // The key names the operation and stays the same through all three sends, while the id changes
    // with each one.
    request.operationKey = QStringLiteral("retry-key-1");
    const qint64 entries = s.count(QStringLiteral("LANCESTQ"));

    // The first answer is lost: the client goes before reading it.
    {
        RawClient lost;
        QVERIFY(lost.connectTo(s.server->port()));
        request.id = 1;
        lost.sendFrame(encodeRequest(request));
        // With the answer left unread, the database is the only sign that the write was done. The
        // wait must end before the block does, because the client goes away there.
        QTRY_COMPARE_WITH_TIMEOUT(s.count(QStringLiteral("LANCESTQ")), entries + 1, 20000);
    }
    // The repeat is answered from the store: same numbers, nothing written again.
    RawClient client;
    QVERIFY(client.connectTo(s.server->port()));
    request.id = 2;
    client.sendFrame(encodeRequest(request));
    const QJsonObject answer = client.answer(20000);
    QVERIFY2(answer.contains(QStringLiteral("result")), QJsonDocument(answer).toJson().constData());
    const RemoteResult result = RemoteResult::fromJson(answer.value(QStringLiteral("result")));
    const QString nr = numberIn(CheckResultServ(result, true, 0), QStringLiteral("NRLANCESTQ"));
    // MAX compares text, which works as long as the numbers are padded to one width. The repeat
    // has to return the number of the entry already stored, not a new one.
    QCOMPARE(
        nr,
        s.value(QStringLiteral("SELECT MAX(NRLANCESTQ) FROM LANCESTQ WHERE CDFILIAL = '0001'")).toString());
    // The repeated answer is complete: the items come with it, not just the numbers.
    QCOMPARE(CheckResultServ(result, true, 1).rows.size(), 1);
    QCOMPARE(s.count(QStringLiteral("LANCESTQ")), entries + 1);
    QCOMPARE(s.position(QStringLiteral("1021"), QStringLiteral("TR1")), 3.0);
    QVERIFY2(s.ledgerMismatches().isEmpty(), qPrintable(s.ledgerMismatches().join(u'\n')));

    // The same key with other arguments is refused.
    request.id = 3;
    // One changed argument under an already used key is enough. Answering it from the store would
    // report success for something that was never done.
    request.args[8] = RemoteArg::string(QStringLiteral("-1"));
    client.sendFrame(encodeRequest(request));
    const QJsonObject refused = client.answer(20000);
    // This refusal arrives as an "error" object in place of "result", not as a row of the errors
    // packet.
    QVERIFY(refused.value(QStringLiteral("error"))
                .toObject()
                .value(QStringLiteral("message"))
                .toString()
                .contains(QStringLiteral("chave de operação")));
    QCOMPARE(s.count(QStringLiteral("LANCESTQ")), entries + 1);
}

void TstWriteConfirm::clientKeepsKeyUntilSuccess() {
    WriteSession s(QStringLiteral("sqlite"));
    QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
    // An error answer: the key stays for the identical repeat, and only for it.
    const QList<RemoteArg> missing =
        deleteArgs(QStringLiteral("0001"), QStringLiteral("0000009999"), QString());
    // The entry does not exist, so the server answers with an error and the call throws.
    QVERIFY_THROWS_EXCEPTION(Error, s.net.call(QStringLiteral("DelLanctoEst"), missing));
    // Asking twice gives the same key because the failed call left one behind for this method and
    // these arguments.
    const QString kept = s.net.operationKey(QStringLiteral("DelLanctoEst"), missing);
    QCOMPARE(s.net.operationKey(QStringLiteral("DelLanctoEst"), missing), kept);
    const QList<RemoteArg> other =
        deleteArgs(QStringLiteral("0001"), QStringLiteral("0000009998"), QString());
    // Other arguments get another key, and asking for it must not push out the kept one, which is
    // checked again after the server has stopped.
    QVERIFY(s.net.operationKey(QStringLiteral("DelLanctoEst"), other) != kept);
    // A transport failure keeps it too, across the reconnect.
    s.server->stop();
    QVERIFY_THROWS_EXCEPTION(Error, s.net.call(QStringLiteral("DelLanctoEst"), missing));
    QCOMPARE(s.net.operationKey(QStringLiteral("DelLanctoEst"), missing), kept);
    QVERIFY(s.server->restart());
    s.net.Reconnect();
    // A success drops it: every later call gets a key of its own.
    Entry e;
    e.createNew();
    e.addItem(QStringLiteral("0001"), QStringLiteral("1021"), 1, 1.0, QStringLiteral("TK1"));
    const QList<RemoteArg> args = e.confirmArgs();
    // The call gets a copy, so the key lookups below use the arguments exactly as they were built.
    QList<RemoteArg> sent = args;
    s.net.call(QStringLiteral("Confirmar"), sent);
    // With no failed call to repeat, two lookups for the same arguments differ. If they were
    // equal, a second identical entry would be taken for a repeat of the first.
    QVERIFY(s.net.operationKey(QStringLiteral("Confirmar"), args) !=
            s.net.operationKey(QStringLiteral("Confirmar"), args));
}

void TstWriteConfirm::concurrentEdits() {
    WRITE_SESSION(s);
    const QString nr = confirmNew(s.net, QStringLiteral("TC1"), QStringLiteral("777002"));
    QVERIFY(!nr.isEmpty());
    TNetConnection other;
    s.server->attach(other, kEntr);
    Entry mine, theirs;
    // Both sides load before either one saves, so both hold the same old values and the second
    // save is based on a state that is gone.
    mine.load(s.net, QStringLiteral("0001"), nr);
    theirs.load(other, QStringLiteral("0001"), nr);
    for (auto [entry, qty] : {std::pair{&mine, 7.0}, std::pair{&theirs, 9.0}}) {
        QVERIFY(entry->locateItem(QStringLiteral("0001")));
        entry->items.edit();
        entry->items.fieldByName(QStringLiteral("QTTOTLANCTO")).setAsFloat(qty);
        entry->items.fieldByName(QStringLiteral("QTLANCTOEST")).setAsFloat(qty);
        entry->items.post();
    }
    QCOMPARE(errorCodes(confirm(s.net, mine).errors), QStringList());
    // The later one is refused, also when it tries again, and writes nothing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            confirm(other, theirs);
            QFAIL("the second edit was saved");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains(QStringLiteral("alterado por outro usuário")),
                     qPrintable(e.message()));
        }
    }
    // The quantity of the first save; 9 would mean that the refused edit had reached the stock.
    QCOMPARE(s.position(QStringLiteral("1021"), QStringLiteral("TC1")), 7.0);
    QVERIFY2(s.ledgerMismatches().isEmpty(), qPrintable(s.ledgerMismatches().join(u'\n')));
}

void TstWriteConfirm::concurrentNewEntries() {
    WRITE_SESSION(s);
    // Half the clients go through a second server of the same database.
    const SecondServer second(*s.server);
    QVERIFY(second.isRunning());
    constexpr int kClients = 6;
    // Sized before the threads start, so each thread writes just its own element and no lock is
    // needed. The lists must not be copied, appended to or resized while the threads run.
    QStringList numbers(kClients);
    QStringList failures(kClients);
    QAtomicInt ready = 0;
    QList<QThread *> threads;
    // The index is captured by value, since the loop goes on while the threads use it; the rest is
    // captured by reference and outlives them because of the wait below.
    for (int i = 0; i < kClients; ++i)
        threads << QThread::create([&, i] {
            try {
                TNetConnection net;
                // Odd clients use the second server, so the numbering has to hold between
                // processes through the database and not just inside one server.
                if (i % 2)
                    second.attach(net);
                else
                    s.server->attach(net, kEntr);
                // A start line: each client reports that it is attached and then spins until all
                // six have, so the confirmations begin as close together as possible.
                ready.fetchAndAddOrdered(1);
                while (ready.loadAcquire() < kClients)
                    QThread::yieldCurrentThread();
                // Each client has its own lot and document number, such as TN3 and 777103, so the
                // entries compete for the numbering and not for the same lot.
                numbers[i] = confirmNew(net, QStringLiteral("TN%1").arg(i), QStringLiteral("77710%1").arg(i));
            } catch (const std::exception &e) {
                // An exception must not leave the thread function, as it would end the program.
                // Its text is kept here and checked on the main thread, where the QVERIFY macros
                // can leave the slot.
                failures[i] = QString::fromUtf8(e.what());
            }
        });
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        // The results may be read only after every thread has ended, and a thread must not be
        // deleted while it runs.
        t->wait();
        delete t;
    }
    for (const QString &f : failures)
        QVERIFY2(f.isEmpty(), qPrintable(f));
    QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), kClients);
    // Numbers are consecutive: none lost, none given twice.
    numbers.sort();
    // Sorting as text gives numeric order because of the fixed width. Six entries without a gap
    // span five steps, for example 42 to 47.
    QCOMPARE(numbers.last().toInt() - numbers.first().toInt(), kClients - 1);
    // The stored counter must stand on the last number given, or the next entry would repeat or
    // skip one.
    QCOMPARE(
        s.value(QStringLiteral(
                    "SELECT NRULTIMO FROM NUMERACAO WHERE CDFILIAL = '0001' AND CDNUMERACAO = 'NRLANCESTQ'"))
            .toInt(),
        numbers.last().toInt());
    QVERIFY2(s.ledgerMismatches().isEmpty(), qPrintable(s.ledgerMismatches().join(u'\n')));
}

void TstWriteConfirm::refusalsWriteNothing_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("code");
    // Demo entries that meet each refusal (see the rules' notes).
    const QList<std::pair<const char *, const char *>> cases{
        {"delete:0000000002", "ORA-20501"},  // a settled installment: the database refuses
        {"delete:0000000034", "LIB00200_3"}, // its lot would turn negative on 0001
        {"confirm:3013", "EST11000_4"},      // a new entry of a product that keeps no stock
    };
    for (const QString &engine : est::test::availableEngines())
        for (const auto &[call, code] : cases)
            QTest::newRow(qPrintable(engine + u':' + QLatin1String(call)))
                << engine << QString::fromLatin1(call) << QString::fromLatin1(code);
}

void TstWriteConfirm::refusalsWriteNothing() {
    QFETCH(QString, call);
    QFETCH(QString, code);
    WRITE_SESSION(s);
    // Taken before the request and compared at the end, which also catches changes that counting
    // entries would miss.
    const QVariantList before = s.snapshot();
    // Takes what follows the first colon: "delete:0000000034" gives "0000000034".
    const QString what = call.section(u':', 1);
    Packet errors;
    if (call.startsWith(u"delete")) {
        const QString nf =
            s.value(
                 QStringLiteral("SELECT NRLANCTONF FROM LANCESTQ WHERE CDFILIAL = '0001' AND NRLANCESTQ = ?"),
                 {what})
                .toString();
        // A refusal by a rule, or by the database, comes back as a row of the errors packet. An
        // exception here would therefore be a different failure, and STEP stops on it.
        errors = STEP(CheckResultServ(
            s.net.call(QStringLiteral("DelLanctoEst"), deleteArgs(QStringLiteral("0001"), what, nf)), true,
            0));
    } else {
        Entry e;
        e.createNew(QStringLiteral("777900"));
        e.addItem(QStringLiteral("0001"), what, 1, 10.0, QStringLiteral("TX1"));
        errors = STEP(confirm(s.net, e)).errors;
    }
    const QStringList codes = errorCodes(errors);
    // The code may come with others, so one match is enough. The added colon demands the whole
    // code: "EST11000_4:" does not match one that starts with "EST11000_41".
    QVERIFY2(
        std::any_of(codes.begin(), codes.end(), [&](const QString &c) { return c.startsWith(code + u':'); }),
        qPrintable(codes.join(u' ')));
    QCOMPARE(s.snapshot(), before);
}

void TstWriteConfirm::acceptedNegativeStock() {
    WRITE_SESSION(s);
    // 0002 permits negative stock; without its pending inventory the deletion
    // of 0002/0000000029 meets only the negative-stock refusal.
    s.rows(QStringLiteral("UPDATE INVENTARIO SET IDSITUINVENT = 'F' WHERE CDFILIAL = '0002'"));
    const QString nr = QStringLiteral("0000000029");
    const QString nf =
        s.value(QStringLiteral("SELECT NRLANCTONF FROM LANCESTQ WHERE CDFILIAL = '0002' AND NRLANCESTQ = ?"),
                {nr})
            .toString();
    // The first try accepts nothing and must be refused; the second differs only in the accepted
    // code, written between # marks.
    const Packet refused = STEP(CheckResultServ(
        s.net.call(QStringLiteral("DelLanctoEst"), deleteArgs(QStringLiteral("0002"), nr, nf)), true, 0));
    QVERIFY2(errorCodes(refused).join(u' ').contains(QStringLiteral("LIB00200_3")),
             qPrintable(errorCodes(refused).join(u' ')));
    const Packet accepted = STEP(CheckResultServ(
        s.net.call(QStringLiteral("DelLanctoEst"),
                   deleteArgs(QStringLiteral("0002"), nr, nf, QStringLiteral("#LIB00200_3#"))),
        true, 0));
    QCOMPARE(errorCodes(accepted), QStringList());
    QCOMPARE(
        s.value(QStringLiteral("SELECT COUNT(*) FROM LANCESTQ WHERE CDFILIAL = '0002' AND NRLANCESTQ = ?"),
                {nr})
            .toInt(),
        0);
    // Shows that the deletion really took stock below zero, so the code was accepted for a true
    // shortage. The ledger must agree with the positions even then.
    QVERIFY(
        s.value(QStringLiteral("SELECT MIN(QTESTOQUE) FROM POSESTOQUE WHERE CDFILIAL = '0002'")).toDouble() <
        0);
    QVERIFY2(s.ledgerMismatches().isEmpty(), qPrintable(s.ledgerMismatches().join(u'\n')));
}

// An imported NF-e keeps its access key with the entry; a second entry with
// the same key is refused and writes nothing.
void TstWriteConfirm::accessKeyOnce() {
    WRITE_SESSION(s);
    const QString key = QStringLiteral("35261145873291000160550010000123451405023118");
    // Both entries share the key but have different document numbers, so the refusal of the second
    // can be traced to the key alone.
    const auto imported = [&](Entry &e, const QString &document) {
        e.createNew(document);
        e.header.edit();
        e.header.fieldByName(QStringLiteral("NRCHAVENFE")).setAsString(key);
        e.header.post();
        e.addItem(QStringLiteral("0001"), QStringLiteral("1021"), 10, 2.0, QStringLiteral("TK1"));
    };
    Entry first;
    imported(first, QStringLiteral("777501"));
    const QString nr = numberIn(STEP(confirm(s.net, first)).errors, QStringLiteral("NRLANCESTQ"));
    QVERIFY(!nr.isEmpty());
    QCOMPARE(s.value(QStringLiteral("SELECT NRCHAVENFE FROM LANCESTQ WHERE CDFILIAL = '0001' AND NRLANCESTQ = ?"),
                     {nr})
                 .toString(),
             key);

    // Taken after the first entry is stored, so it covers that entry and must still match once the
    // second is refused.
    const QVariantList before = s.snapshot();
    Entry second;
    imported(second, QStringLiteral("777502"));
    const QStringList codes = errorCodes(STEP(confirm(s.net, second)).errors);
    // The full list is compared: this must be the sole refusal, and it names the key in question.
    QCOMPARE(codes, QStringList{QStringLiteral("NFE_CHAVE:") + key});
    QCOMPARE(s.snapshot(), before);
}

// A new schedule replaces the stored one under the same numbers: the
// installment deleted and inserted again in one packet is one change.
void TstWriteConfirm::scheduleReplaced() {
    WRITE_SESSION(s);
    const QString nr = confirmNew(s.net, QStringLiteral("TR1"), QStringLiteral("777004"));
    Entry edit;
    STEP(edit.load(s.net, QStringLiteral("0001"), nr));
    const QString nf = edit.header.fieldByName(QStringLiteral("NRLANCTONF")).asString();
    // confirmNew() gave the entry one installment of 25. It is deleted and 01 is added again with
    // 15, plus 02 with 10, so the total stays at 25 while the packet holds a deletion and an
    // insertion under the same number.
    edit.installments.first();
    edit.installments.deleteRecord();
    edit.addInstallment(QStringLiteral("01"), 15);
    edit.addInstallment(QStringLiteral("02"), 10);
    QCOMPARE(errorCodes(STEP(confirm(s.net, edit)).errors), QStringList());
    const auto stored = [&](const char *seq) {
        return s
            .value(QStringLiteral("SELECT VRORIGPAG FROM CONTAPAGAR WHERE CDFILIAL = '0001' AND NRLANCTONF = ? "
                                  "AND NRSEQVENPAG = ?"),
                   {nf, QString::fromLatin1(seq)})
            .toDouble();
    };
    // 15 shows that the new row took the place of the old one; 25 would mean that the insertion
    // was lost.
    QCOMPARE(stored("01"), 15.0);
    QCOMPARE(stored("02"), 10.0);
}

void TstWriteConfirm::malformedDeltas_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("breakage");
    QTest::addColumn<QString>("message");
    // Each name selects a branch in malformedDeltas(), and update-missing-row is the one that
    // falls to the final else. The messages contain accented letters, so they are read as UTF-8.
    const QList<std::pair<const char *, const char *>> cases{
        {"unknown-field", "campo desconhecido \"XPTO\""},
        {"wrong-kind", "deve ser do tipo float"},
        {"missing-key", "falta o campo de chave \"NRSEQUITEM\""},
        {"update-missing-row", "registro que não existe"},
        {"repeated-key", "item 0001 aparece mais de uma vez"},
    };
    for (const QString &engine : est::test::availableEngines())
        for (const auto &[name, message] : cases)
            QTest::newRow(qPrintable(engine + u':' + QLatin1String(name)))
                << engine << QString::fromLatin1(name) << QString::fromUtf8(message);
}

void TstWriteConfirm::malformedDeltas() {
    QFETCH(QString, breakage);
    QFETCH(QString, message);
    WRITE_SESSION(s);
    Entry e;
    e.createNew();
    e.addItem(QStringLiteral("0001"), QStringLiteral("1021"), 2, 1.0, QStringLiteral("TM1"));
    QList<RemoteArg> args = e.confirmArgs();
    // A new entry sends only insertions. This case needs an update with old values, so it first
    // stores an entry, changes one item and sends that edit's arguments instead.
    if (breakage == u"update-missing-row") {
        const QString nr = confirmNew(s.net, QStringLiteral("TM2"), QStringLiteral("777003"));
        Entry edit;
        edit.load(s.net, QStringLiteral("0001"), nr);
        QVERIFY(edit.locateItem(QStringLiteral("0001")));
        edit.items.edit();
        edit.items.fieldByName(QStringLiteral("QTTOTLANCTO")).setAsFloat(1);
        edit.items.post();
        args = edit.confirmArgs();
    }
    // The packet is altered as JSON, below the dataset, so that each fault can be put in exactly
    // where the case needs it.
    QJsonObject items = args[1].asPacketJson();
    QJsonArray fields = items.value(QStringLiteral("fields")).toArray();
    QJsonArray changes = items.value(QStringLiteral("changes")).toArray();
    // Rows are plain arrays in field order, so the index found here is also the position of the
    // value in each row. Gives -1 when no field has that name.
    const auto fieldAt = [&](const QString &name) {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].toObject().value(QStringLiteral("name")).toString() == name)
                return i;
        return -1;
    };
    // Rewrites every row list of every change.
    const auto eachRow = [&](const std::function<void(QJsonArray &)> &f) {
        // Qt's JSON values are copies, so the altered row has to be put back into its change and
        // the change back into the list. A change may lack one of the two parts, which is then
        // skipped.
        for (int c = 0; c < changes.size(); ++c) {
            QJsonObject change = changes[c].toObject();
            for (const char *part : {"old", "new"}) {
                if (!change.contains(QLatin1String(part)))
                    continue;
                QJsonArray row = change.value(QLatin1String(part)).toArray();
                f(row);
                change.insert(QLatin1String(part), row);
            }
            changes[c] = change;
        }
    };
    if (breakage == u"unknown-field") {
        // The field and its value are added together, so rows and fields keep the same length and
        // the unknown name is the one fault.
        fields.append(QJsonObject{{"name", "XPTO"}, {"type", "string"}, {"size", 5}});
        eachRow([](QJsonArray &row) { row.append(QStringLiteral("x")); });
    } else if (breakage == u"wrong-kind") {
        // Declaration and values both become strings, which makes the packet consistent in itself
        // but at odds with the type the server expects.
        const int q = fieldAt(QStringLiteral("QTTOTLANCTO"));
        fields[q] = QJsonObject{{"name", "QTTOTLANCTO"}, {"type", "string"}, {"size", 10}};
        eachRow([q](QJsonArray &row) { row[q] = QStringLiteral("2"); });
    } else if (breakage == u"missing-key") {
        const int k = fieldAt(QStringLiteral("NRSEQUITEM"));
        // The value goes from each row along with the field; otherwise the later cells would shift
        // against their fields.
        fields.removeAt(k);
        eachRow([k](QJsonArray &row) { row.removeAt(k); });
    } else if (breakage == u"repeated-key") {
        // The same insertion twice, hence item 0001 appears twice in one packet.
        changes.append(changes[0]);
    } else {
        // Old and new values both get the number 0099, so the change is still an update of one
        // item, but of one the entry does not have.
        const int k = fieldAt(QStringLiteral("NRSEQUITEM"));
        eachRow([k](QJsonArray &row) { row[k] = QStringLiteral("0099"); });
    }
    items.insert(QStringLiteral("fields"), fields);
    items.insert(QStringLiteral("changes"), changes);
    args[1] = RemoteArg::packetJson(items, true);

    // Counted after the preparation above, because the update case has already stored an entry of
    // its own.
    const qint64 entries = s.count(QStringLiteral("LANCESTQ")),
                 movements = s.count(QStringLiteral("MOVESTOQUE"));
    // The counter is watched as well: a refused packet must not use up an entry number.
    const QVariant numbering = s.value(QStringLiteral(
        "SELECT NRULTIMO FROM NUMERACAO WHERE CDFILIAL = '0001' AND CDNUMERACAO = 'NRLANCESTQ'"));
    try {
        s.net.call(QStringLiteral("Confirmar"), args);
        QFAIL("a malformed delta was accepted");
    } catch (const Error &err) {
        // A malformed packet raises an error on the call itself, unlike a rule's refusal, which
        // comes back as a row in the errors packet.
        QVERIFY2(err.message().contains(message), qPrintable(err.message()));
    }
    QCOMPARE(s.count(QStringLiteral("LANCESTQ")), entries);
    QCOMPARE(s.count(QStringLiteral("MOVESTOQUE")), movements);
    QCOMPARE(s.value(QStringLiteral(
                 "SELECT NRULTIMO FROM NUMERACAO WHERE CDFILIAL = '0001' AND CDNUMERACAO = 'NRLANCESTQ'")),
             numbering);
}

QTEST_GUILESS_MAIN(TstWriteConfirm)
#include "tst_write_confirm.moc"
