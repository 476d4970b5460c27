// The client connection against an in-process server (real sockets on
// loopback, real threads): by-reference values, error answers, every kind of
// transport failure, Reconnect, the token, one transaction per call and
// concurrent connections.
#include "net/check_result.h"
#include "net/framing.h"
#include "net/net_connection.h"
#include "net/rpc_server.h"
#include "net/wire_codec.h"

#include <QAtomicInt>
#include <QMutex>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace est;

namespace {

// Every handler below is registered under this name, and the raw requests carry it too, so an
// unknown-method error can only come from the method name.
const QString kObject = QStringLiteral("Test.rdmTeste");

// The server's workers share one database, as the real server's do: a file
// per server, so each test starts empty.
QString g_databaseFile;

// Handed to the server as its way to open a database under a given connection name. The path is
// read from g_databaseFile at the time of the call, so the variable must be set before a server
// opens anything. Names have to differ between open connections, because addDatabase() replaces an
// existing connection of the same name.
QSqlDatabase openShared(const QString &name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(g_databaseFile);
    if (!db.open())
        throw Error(db.lastError().text());
    // Several connections open the same file, so only the first of them finds the table absent.
    QSqlQuery(db).exec(QStringLiteral("CREATE TABLE IF NOT EXISTS T (V VARCHAR(10))"));
    return db;
}

// COUNT(*) gives one row even for an empty table, so next() lands on a value and an empty T reads
// as 0.
int countRows(QSqlDatabase &db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM T"));
    q.next();
    return q.value(0).toInt();
}

QAtomicInt inside;
// Holds one permit per call that has entered Rendezvous. Permits outlive the calls, which is why
// the test that uses it drains it first.
QSemaphore gathered;
// Counts the runs of Touch, so a test can prove that a request was never carried out, whatever the
// client was told.
QAtomicInt touched;

// One dispatcher serves every server of the run. The flag keeps a second init() from registering
// the methods again; the first call comes from the test thread, before any server has started.
Dispatcher &testMethods() {
    static Dispatcher d;
    static bool ready = false;
    if (ready)
        return d;
    ready = true;
    // Puts the first argument in a packet of one row, then changes both arguments. Only an
    // argument sent by reference may show its change at the caller.
    d.add(kObject, QStringLiteral("Echo"), {ArgKind::String, ArgKind::Double}, [](CallContext &c) {
        Packet p;
        p.fields = {PacketField{QStringLiteral("V"), FieldKind::String, 30}};
        p.rows = {Row{c.str(0)}};
        // The row already holds the original text, so this change can reach the caller only
        // through the argument itself.
        c.args[0].setString(QStringLiteral("changed, but sent by value"));
        c.args[1].setDouble(c.dbl(1) * 2);
        return RemoteResult::fromPacket(p);
    });
    d.add(kObject, QStringLiteral("Fail"), {}, [](CallContext &) -> RemoteResult {
        throw Error(QStringLiteral("Recusado pelo servidor."));
    });
    // Writes first and fails afterwards when asked to, so that there is a row for the rollback to
    // undo.
    d.add(kObject, QStringLiteral("Insert"), {ArgKind::Boolean}, [](CallContext &c) {
        QSqlQuery q(c.db);
        q.exec(QStringLiteral("INSERT INTO T VALUES ('x')"));
        if (c.boolean(0))
            throw Error(QStringLiteral("Falhou depois de gravar."));
        return RemoteResult::fromBool(true);
    });
    d.add(kObject, QStringLiteral("Count"), {}, [](CallContext &c) {
        return RemoteResult::fromJson(countRows(c.db));
    });
    // Gives a text of the requested length made of one letter, so a test can tell by size and
    // content whether an answer arrived whole.
    d.add(kObject, QStringLiteral("Big"), {ArgKind::Double}, [](CallContext &c) {
        return RemoteResult::fromJson(QString(qsizetype(c.dbl(0)), QLatin1Char('b')));
    });
    d.add(kObject, QStringLiteral("Touch"), {}, [](CallContext &) {
        touched.fetchAndAddOrdered(1);
        return RemoteResult::fromBool(true);
    });
    d.add(kObject, QStringLiteral("Slow"), {}, [](CallContext &) {
        // The length matters to two tests: it must exceed the 50 ms timer in
        // callWhileCallingIsRefused() and the 150 ms idle limit in
        // aCallLongerThanTheIdleTimeIsNotCut().
        QThread::msleep(300);
        return RemoteResult::fromBool(true);
    });
    // Answers true only when `n` calls are inside at the same time.
    d.add(kObject, QStringLiteral("Rendezvous"), {ArgKind::Double}, [](CallContext &c) {
        const int n = int(c.dbl(0));
        inside.fetchAndAddOrdered(1);
        // Each call adds one permit and then asks for n at once. With n = 6 nobody passes until
        // the sixth call has entered; a call that waits 10 s in vain answers false.
        gathered.release(1);
        const bool all = gathered.tryAcquire(n, 10000);
        // The permits go back so the next waiter can take all n as well. Without this one call
        // would pass and the others would time out.
        if (all)
            gathered.release(n);
        return RemoteResult::fromBool(all);
    });
    return d;
}

// A server that misbehaves in one way, for the transport failures.
class FakeServer : public QTcpServer {
public:
    enum class Mode { Silent, CloseOnRequest, Garbage, WrongId, TooLarge };
    // Listens on a free port picked by the system. The object lives on the test thread, so it
    // reacts only while the client's wait lets that thread handle events.
    explicit FakeServer(Mode mode) : m_mode(mode) {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *s = nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, s, [this, s] { onRequest(s); });
        });
    }

private:
    // The request is drained but not parsed: the reaction depends on the mode alone, not on what
    // was asked.
    void onRequest(QTcpSocket *s) {
        s->readAll();
        switch (m_mode) {
        // The link stays open without an answer, so only the client's read timeout can end the
        // call.
        case Mode::Silent: break;
        case Mode::CloseOnRequest: s->close(); break;
        // The frame itself is well formed, so the failure comes from decoding the payload and not
        // from the framing.
        case Mode::Garbage: s->write(frame(QByteArrayLiteral("{not json"))); break;
        // A complete, valid answer except for its id, which does not belong to the client's first
        // request.
        case Mode::WrongId: s->write(frame(QByteArrayLiteral("{\"id\":999,\"result\":true,\"byref\":[]}"))); break;
        case Mode::TooLarge: {
            // The length goes out in big-endian order, one above the limit, and no payload
            // follows. The client has to refuse on these four bytes; waiting for the rest would
            // end in the timeout message instead.
            const quint32 len = quint32(kMaxFrameSize + 1);
            const char prefix[4] = {char(len >> 24), char(len >> 16), char(len >> 8), char(len)};
            s->write(prefix, 4);
            break;
        }
        }
    }
    Mode m_mode;
};

} // namespace

// QTest runs init() before and cleanup() after each test function, and for each data row, so every
// one of them gets a fresh server and database file.
class TstNetConnection : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void callWritesByRefBack();
    void errorAnswerKeepsTheConnection();
    void transportFailures_data();
    void transportFailures();
    void refusedConnection();
    void droppedConnectionAndReconnect();
    void callWhileCallingIsRefused();
    void tokenIsChecked();
    void requestsAfterARefusalAreNotServed();
    void eachCallIsOneTransaction();
    void connectionsAreServedConcurrently();
    void answersKeepTheirOrderPastTheSocketBuffer();
    void aCallLongerThanTheIdleTimeIsNotCut();

private:
    void attach(TNetConnection &c, RpcServer &s);
    std::unique_ptr<RpcServer> m_server;
    // The directory and its files go away with the test object; by then cleanup() has already
    // released the server that used them.
    QTemporaryDir m_dir;
    // Raised before use, so the files are t1.db, t2.db and so on, and no test sees rows from
    // another.
    int m_serial = 0;
};

// Also called by hand in droppedConnectionAndReconnect() to bring up a second server. The path is
// set first because openShared() reads it when the server opens a connection.
void TstNetConnection::init() {
    g_databaseFile = m_dir.filePath(QStringLiteral("t%1.db").arg(++m_serial));
    m_server = std::make_unique<RpcServer>(testMethods(), openShared);
    // Port 0 lets the system choose a free port; tests ask serverPort() for the real one.
    m_server->start(QHostAddress::LocalHost, 0);
}

void TstNetConnection::cleanup() { m_server.reset(); }

// Opens the client towards the given server. The address is supplied only in the BeforeConnect
// hook, so a successful open also shows that the hook ran before connecting. The port is copied,
// which leaves the hook independent of the server's lifetime.
void TstNetConnection::attach(TNetConnection &c, RpcServer &s) {
    c.setServerName(kObject);
    const quint16 port = s.serverPort();
    c.BeforeConnect = [port](TNetConnection &conn) {
        conn.setHost(QStringLiteral("127.0.0.1"));
        conn.setPort(port);
    };
    c.open();
}

void TstNetConnection::callWritesByRefBack() {
    TNetConnection c;
    attach(c, *m_server);
    // The list needs a name because call() writes the returned by-reference values into it. Only
    // the number is marked by reference.
    QList<RemoteArg> args{RemoteArg::string(QStringLiteral("olá")), RemoteArg::number(21, true)};
    const Packet p = CheckResultServ(c.call(QStringLiteral("Echo"), args), true, 0);
    QCOMPARE(p.rows.value(0).value(0).toString(), QStringLiteral("olá"));
    // Echo doubles 21 on the server and the new value lands in the caller's list.
    QCOMPARE(args[1].asDouble(), 42.0);
    QCOMPARE(args[0].asString(), QStringLiteral("olá")); // by value: not written back
}

// A handler that throws and a method that does not exist both come back as error answers. The same
// connection must survive both, which the final Count shows.
void TstNetConnection::errorAnswerKeepsTheConnection() {
    TNetConnection c;
    attach(c, *m_server);
    try {
        c.call(QStringLiteral("Fail"), {});
        QFAIL("no error");
    } catch (const TransportError &) {
        QFAIL("an error answer is not a transport failure");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Recusado pelo servidor."));
    }
    QVERIFY(c.connected());
    QVERIFY_THROWS_EXCEPTION(Error, c.call(QStringLiteral("NoSuchMethod"), {}));
    QVERIFY(c.call(QStringLiteral("Count"), {}).toJson().isDouble());
}

// Each row pairs a misbehaviour with a fragment of the message it must produce, so the kinds of
// failure stay distinguishable to the user. The mode travels as an int and is cast back in
// transportFailures().
void TstNetConnection::transportFailures_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    QTest::newRow("silent") << int(FakeServer::Mode::Silent) << "não respondeu";
    QTest::newRow("dropped") << int(FakeServer::Mode::CloseOnRequest) << "foi interrompida";
    QTest::newRow("garbage") << int(FakeServer::Mode::Garbage) << "Resposta inválida";
    QTest::newRow("wrong id") << int(FakeServer::Mode::WrongId) << "identificador";
    QTest::newRow("too large") << int(FakeServer::Mode::TooLarge) << "excede o limite";
}

void TstNetConnection::transportFailures() {
    QFETCH(int, mode);
    QFETCH(QString, message);
    FakeServer fake{FakeServer::Mode(mode)};
    TNetConnection c;
    c.setServerName(kObject);
    c.setHost(QStringLiteral("127.0.0.1"));
    c.setPort(fake.serverPort());
    // Bounds the silent row, where nothing else would end the wait. The other rows fail as soon as
    // the server reacts.
    c.setReadTimeout(300);
    c.open();
    try {
        c.call(QStringLiteral("Count"), {});
        QFAIL("no error");
    } catch (const TransportError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // Every kind of failure ends the link, even the wrong id, where the bytes themselves were
    // readable.
    QVERIFY(!c.connected());
    // The next call reports the broken link instead of reading a stale answer.
    QVERIFY_THROWS_EXCEPTION(TransportError, c.call(QStringLiteral("Count"), {}));
}

void TstNetConnection::refusedConnection() {
    QTcpServer probe;
    // Binding to port 0 and closing again gives a port number that was free a moment ago, so
    // connecting to it is refused.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close(); // nothing listens there now
    TNetConnection c;
    c.setHost(QStringLiteral("127.0.0.1"));
    c.setPort(port);
    try {
        c.open();
        QFAIL("connected");
    } catch (const TransportError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("Não foi possível conectar")), qPrintable(e.message()));
        // The message has to name the port that was tried, so a wrong setting can be recognised
        // from the text.
        QVERIFY(e.message().contains(QString::number(port)));
    }
    QVERIFY(!c.connected());
    QVERIFY_THROWS_EXCEPTION(TransportError, c.call(QStringLiteral("Count"), {}));
}

void TstNetConnection::droppedConnectionAndReconnect() {
    TNetConnection c;
    c.setServerName(kObject);
    int attempts = 0;
    quint16 port = m_server->serverPort();
    // Captures by reference on purpose: the count is read after each step, and a later change of
    // port must reach the next attempt.
    c.BeforeConnect = [&](TNetConnection &conn) {
        ++attempts;
        conn.setHost(QStringLiteral("127.0.0.1"));
        conn.setPort(port);
    };
    c.open();
    QCOMPARE(attempts, 1);
    QVERIFY(c.call(QStringLiteral("Count"), {}).toJson().isDouble());

    m_server.reset(); // the server goes away with the link open
    // The closed link is found before the request is written: one attempt to
    // open it again, which finds no server.
    try {
        c.call(QStringLiteral("Count"), {});
        QFAIL("no error");
    } catch (const TransportError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("Não foi possível conectar")), qPrintable(e.message()));
    }
    // One attempt from open() and one from the failed call: the call tries to connect again once
    // and does not loop.
    QCOMPARE(attempts, 2);

    init(); // a new server, on another port
    port = m_server->serverPort();
    // Runs the hook again, which now reads the new port; this is the third attempt.
    c.Reconnect();
    QCOMPARE(attempts, 3);
    QVERIFY(c.connected());
    QVERIFY(c.call(QStringLiteral("Count"), {}).toJson().isDouble());
}

// call() handles events while it waits, so a timer can enter it a second time. The inner call must
// be refused without disturbing the outer one.
void TstNetConnection::callWhileCallingIsRefused() {
    TNetConnection c;
    attach(c, *m_server);
    QString nested;
    // Fires at 50 ms, well inside the 300 ms that Slow takes.
    QTimer::singleShot(50, &c, [&] {
        // The exception is caught here because it must not pass through the event loop. If the
        // timer never fired, the text would stay empty and the check below would fail too.
        try {
            c.call(QStringLiteral("Count"), {});
            nested = QStringLiteral("accepted");
        } catch (const Error &e) {
            nested = e.message();
        }
    });
    QVERIFY(c.call(QStringLiteral("Slow"), {}).toBool());
    QVERIFY2(nested.contains(QStringLiteral("em andamento")), qPrintable(nested));
    // The refused call must leave nothing behind on the link, such as an answer that the next call
    // would take for its own.
    QVERIFY(c.call(QStringLiteral("Count"), {}).toJson().isDouble());
}

void TstNetConnection::tokenIsChecked() {
    // Set on the running server before the first client connects; the three clients differ only in
    // the token they carry.
    m_server->setToken(QStringLiteral("segredo-compartilhado"));
    TNetConnection without;
    without.setToken(QString());
    attach(without, *m_server);
    try {
        without.call(QStringLiteral("Count"), {});
        QFAIL("accepted without token");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("Acesso negado")), qPrintable(e.message()));
    }
    TNetConnection wrong;
    wrong.setToken(QStringLiteral("segredo-errado"));
    // Opening succeeds even with a wrong token: the refusal arrives with the first call.
    attach(wrong, *m_server);
    QVERIFY_THROWS_EXCEPTION(Error, wrong.call(QStringLiteral("Count"), {}));

    TNetConnection right;
    right.setToken(QStringLiteral("segredo-compartilhado"));
    attach(right, *m_server);
    QVERIFY(right.call(QStringLiteral("Count"), {}).toJson().isDouble());
}

// Requests already sent behind a refused one are dropped with the connection,
// even one that carries the token.
void TstNetConnection::requestsAfterARefusalAreNotServed() {
    m_server->setToken(QStringLiteral("segredo"));
    // The counter is global, so it starts from a known value here.
    touched = 0;
    // A plain socket is used because TNetConnection refuses a second call while one is pending and
    // so cannot queue two requests.
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    QVERIFY(raw.waitForConnected(5000));
    QByteArray burst;
    // The first request lacks the token and the second carries the right one. Both leave in one
    // write, so the second is already on its way when the first is refused.
    for (const QString &token : {QString(), QStringLiteral("segredo")})
        appendFrame(burst, QStringLiteral(R"({"id":1,"object":"%1","method":"Touch","args":[],"token":"%2"})")
                               .arg(kObject, token)
                               .toUtf8());
    raw.write(burst);
    QByteArray received;
    // Each poll collects what has arrived and then tests whether the server has closed the link.
    QTRY_VERIFY_WITH_TIMEOUT((received += raw.readAll(), raw.state() == QAbstractSocket::UnconnectedState), 10000);
    // Takes whatever came in between the last poll's read and the close.
    received += raw.readAll();
    FrameReader reader;
    reader.append(received);
    QByteArray answer;
    QCOMPARE(reader.next(answer), FrameReader::Status::Frame);
    QVERIFY(answer.contains("Acesso negado"));
    QCOMPARE(reader.next(answer), FrameReader::Status::NeedMore); // one answer only
    // Neither request ran, not even the one with the valid token behind the refused one.
    QCOMPARE(touched.loadRelaxed(), 0);
}

void TstNetConnection::eachCallIsOneTransaction() {
    TNetConnection c;
    attach(c, *m_server);
    QCOMPARE(c.call(QStringLiteral("Count"), {}).toJson().toInt(), 0);
    // The row was inserted before the handler threw, so the unchanged count below proves an undo
    // and not a missing write.
    QVERIFY_THROWS_EXCEPTION(Error, c.call(QStringLiteral("Insert"), {RemoteArg::boolean(true)}));
    QCOMPARE(c.call(QStringLiteral("Count"), {}).toJson().toInt(), 0); // rolled back
    QVERIFY(c.call(QStringLiteral("Insert"), {RemoteArg::boolean(false)}).toBool());
    QCOMPARE(c.call(QStringLiteral("Count"), {}).toJson().toInt(), 1); // committed
}

void TstNetConnection::connectionsAreServedConcurrently() {
    constexpr int n = 6;
    inside = 0;
    // Leftover permits would let a call pass without its partners, so the semaphore is emptied
    // before any thread starts.
    gathered.acquire(gathered.available());
    const quint16 port = m_server->serverPort();
    QList<QThread *> threads;
    QAtomicInt met;
    QStringList errors;
    QMutex errorsMutex;
    for (int i = 0; i < n; ++i) {
        // The connection is created inside the thread because a socket belongs to the thread that
        // made it.
        threads << QThread::create([&, port] {
            try {
                TNetConnection c;
                c.setServerName(kObject);
                c.setHost(QStringLiteral("127.0.0.1"));
                c.setPort(port);
                c.open();
                if (c.call(QStringLiteral("Rendezvous"), {RemoteArg::number(n)}).toBool())
                    met.fetchAndAddOrdered(1);
            } catch (const Error &e) {
                // Six threads may append at once, and QStringList has no locking of its own.
                QMutexLocker lock(&errorsMutex);
                errors << e.message();
            }
        });
        threads.last()->start();
    }
    // The listener lives on this thread: keep its event loop running.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(threads.begin(), threads.end(), [](QThread *t) { return t->isFinished(); }),
                             30000);
    // Reached only when all have finished; destroying a running QThread aborts the program.
    qDeleteAll(threads);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    // If calls were served one after another, the first five would each wait in vain and at most
    // the sixth would find six permits, so the full count proves overlap.
    QCOMPARE(met.loadRelaxed(), n);
}

// Answers larger than the socket takes at once are finished by the socket
// thread; the next answer must wait for them, whole and in order.
void TstNetConnection::answersKeepTheirOrderPastTheSocketBuffer() {
    QTcpSocket raw;
    // Qt stops reading from the system once 64 KiB are held, so the pressure travels back to the
    // server's sends.
    raw.setReadBufferSize(64 * 1024);
    raw.connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    QVERIFY(raw.waitForConnected(5000));
    // Short answers follow long ones, so a short one that overtook an unfinished long one would
    // show up as a wrong id or broken framing.
    const QList<int> sizes{3 * 1024 * 1024, 10, 2 * 1024 * 1024, 0, 5};
    QByteArray burst;
    for (int i = 0; i < sizes.size(); ++i)
        appendFrame(burst, QStringLiteral(R"({"id":%1,"object":"%2","method":"Big","args":[{"kind":"double","value":%3}]})")
                               .arg(i + 1)
                               .arg(kObject)
                               .arg(sizes[i])
                               .toUtf8());
    raw.write(burst);
    FrameReader reader;
    QList<WireAnswer> answers;
    QElapsedTimer waited;
    waited.start();
    while (answers.size() < sizes.size() && waited.elapsed() < 30000) {
        // Slow reads, so the server's sends find the socket full; the
        // listener shares this thread.
        QTest::qWait(5);
        // At most 16 KiB per pass: the roughly 5 MiB of answers take some 320 passes of at least 5
        // ms each.
        reader.append(raw.read(16 * 1024));
        QByteArray payload;
        // One read can complete several of the short answers, so frames are taken until none is
        // whole.
        while (reader.next(payload) == FrameReader::Status::Frame)
            answers << decodeAnswer(payload);
    }
    QCOMPARE(answers.size(), sizes.size());
    for (int i = 0; i < sizes.size(); ++i) {
        QCOMPARE(answers[i].id.toInt(), i + 1);
        QVERIFY(!answers[i].failed);
        const QString text = answers[i].result.toJson().toString();
        QCOMPARE(text.size(), sizes[i]);
        // The size alone would not reveal foreign bytes mixed into the text, so the letters are
        // counted as well.
        QCOMPARE(text.count(QLatin1Char('b')), sizes[i]);
    }
    QCOMPARE(reader.pending(), 0);
}

// The idle time runs from the last answer: a call that outlasts it is
// answered, and the connection is cut only once idle after it.
void TstNetConnection::aCallLongerThanTheIdleTimeIsNotCut() {
    // A server of its own, so the limit is in place before it starts. It uses the same database
    // file as the one from init().
    RpcServer server(testMethods(), openShared);
    ServerLimits limits;
    limits.idleTimeoutMs = 150; // Slow takes 300 ms
    server.setLimits(limits);
    QMutex cutsMutex;
    int cuts = 0;
    server.setEventLogger([&](const QString &event) {
        QMutexLocker lock(&cutsMutex);
        // Only events about idleness count; other log lines leave the number unchanged.
        cuts += event.contains(QStringLiteral("sem requisições")) ? 1 : 0;
    });
    const auto cutCount = [&] {
        QMutexLocker lock(&cutsMutex);
        return cuts;
    };
    server.start(QHostAddress::LocalHost, 0);
    TNetConnection c;
    attach(c, server);
    QVERIFY(c.call(QStringLiteral("Slow"), {}).toBool());
    QVERIFY(c.call(QStringLiteral("Slow"), {}).toBool());
    // The two calls take 600 ms together, four times the limit, yet no cut may have happened.
    QCOMPARE(cutCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(cutCount(), 1, 5000);
    // Polled separately, since the log entry and the drop in the connection count need not happen
    // at the same moment.
    QTRY_COMPARE_WITH_TIMEOUT(server.connectionCount(), 0, 5000);
}

QTEST_GUILESS_MAIN(TstNetConnection)
#include "tst_net_connection.moc"
