/*
 * Gives the write tests a client's view of a stock entry and a direct view of the tables behind
 * the server. Entry builds or loads three linked datasets, and its confirmArgs packs their deltas
 * and a one-row key into the argument list of the call. WriteSession starts a server, connects to
 * it and opens its database, so a test can call through net and then check the result with plain
 * SQL. SecondServer puts another process on that same database. A test should look at
 * WriteSession::error first, since the constructor stores a failure there and leaves the session
 * incomplete.
 */
#pragma once
// What the write tests share: an entry edited the way the screen edits it
// (datasets of the screen's own fields, their change logs sent as deltas),
// the calls Confirmar and DelLanctoEst, and a direct connection to the
// server's database to read what was written.
#include "data/client_dataset.h"
#include "data/errors.h"
#include "db/connection.h"
#include "entry_fields.h"
#include "net/check_result.h"
#include "net/net_connection.h"
#include "support/app_server_process.h"

#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <memory>

namespace writetest {

using namespace est;

inline const QString kEntr = QStringLiteral("Est11000.rdmEntrEstoque");
// Stands in both number fields of a new header. addItem and addInstallment copy those fields from
// the header, so the three datasets share one key.
inline const QString kNovo = QStringLiteral("NOVOCODIGO");
// A month without budgets, closings or inventories of the demo.
inline QDateTime entryDate() {
    // Installments count from this date too: 30 days after 5 January 2027 is 4 February 2027.
    return QDateTime(QDate(2027, 1, 5), QTime(0, 0));
}

// An entry as the screen holds it: header, items, installments.
struct Entry {
    // Items and installments repeat the header's keys as plain values. Nothing links the datasets,
    // so changing a key in the header later does not reach rows already added.
    ClientDataSet header, items, installments;

    // The field definitions are added once here. createNew only closes and creates the datasets
    // again, relying on these definitions being there.
    Entry() {
        header.addFields(est11000::lanctoEstFields());
        items.addFields(est11000::itensEstFields());
        installments.addFields(est11000::contaPagarFields());
    }

    // A new entry of branch 0001 from supplier F00002 with a document.
    void createNew(const QString &nrNotaFisc = QStringLiteral("777001")) {
        // Closing first lets one Entry be used for several new entries in a row.
        for (ClientDataSet *ds : {&header, &items, &installments}) {
            ds->close();
            ds->createDataSet();
        }
        // The header row has to be posted before items or installments are added, because they
        // read their keys from its current record.
        header.append();
        const auto set = [&](const char *f, const QString &v) {
            header.fieldByName(QLatin1String(f)).setAsString(v);
        };
        set("CDFILIAL", QStringLiteral("0001"));
        set("CDFILIMOVI", QStringLiteral("0001"));
        set("CDFILIRECE", QStringLiteral("0001"));
        set("NRLANCESTQ", kNovo);
        set("NRLANCTONF", kNovo);
        set("NRNOTAFISC", nrNotaFisc);
        set("CDSERIEENTR", QStringLiteral("1"));
        set("IDORIGDESTNF", QStringLiteral("F"));
        set("CDFORNECED", QStringLiteral("F00002"));
        set("NRINSJURNF", QStringLiteral("61304577000181"));
        set("IDTPIJURNF", QStringLiteral("J"));
        set("IDBLOQUEADO", QStringLiteral("N"));
        set("IDENTRSAIDOP", QStringLiteral("E"));
        set("CDTIPOOPER", QStringLiteral("10"));
        set("DSLANCESTQ", QStringLiteral("Entrada de teste"));
        set("CDOPERADOR", QStringLiteral("DEMO"));
        header.fieldByName(QStringLiteral("DTLANCESTQ")).setAsDateTime(entryDate());
        header.fieldByName(QStringLiteral("DTEMISSAO")).setAsDateTime(entryDate());
        // The document value stays 0 whatever items follow, since addItem does not total into the
        // header. A test that needs a matching total must edit the header itself.
        header.fieldByName(QStringLiteral("VRNOTAFISC")).setAsFloat(0);
        header.post();
    }

    // An item of product 1011, 1012, 1021, 2011, 3011, 3012 (their own stock
    // product, factor 1) or 3013 (keeps no stock) in warehouse 000001,
    // location 000101, on a lot no demo position uses.
    void addItem(const QString &seq, const QString &product, double qty, double unit, const QString &lot) {
        // Maps a product to its CDARVPROD code. A product outside this list gets an empty code
        // from value(), with no error, so a new test product needs a line here.
        static const QHash<QString, QString> trees{
            {QStringLiteral("1011"), QStringLiteral("010101")}, {QStringLiteral("1012"), QStringLiteral("010102")},
            {QStringLiteral("1021"), QStringLiteral("010201")}, {QStringLiteral("2011"), QStringLiteral("020101")},
            {QStringLiteral("3011"), QStringLiteral("030101")}, {QStringLiteral("3012"), QStringLiteral("030102")},
            {QStringLiteral("3013"), QStringLiteral("030103")}};
        items.append();
        const auto set = [&](const char *f, const QString &v) {
            items.fieldByName(QLatin1String(f)).setAsString(v);
        };
        set("CDFILIAL", header.fieldByName(QStringLiteral("CDFILIAL")).asString());
        set("NRLANCESTQ", header.fieldByName(QStringLiteral("NRLANCESTQ")).asString());
        set("NRSEQUITEM", seq);
        set("CDARVPROD", trees.value(product));
        set("CDPRODUTO", product);
        set("CDPRODMOVI", product);
        set("CDFILIMOVI", QStringLiteral("0001"));
        set("CDALMOXARIFE", QStringLiteral("000001"));
        set("CDLOCALESTOQ", QStringLiteral("000101"));
        set("NRLOTEESTQ", lot);
        set("NRSUBLOTE", QStringLiteral("0001"));
        set("IDTIPOMOVI", QStringLiteral("2"));
        // Quantity and value are written twice, once for the entry and once for stock. With qty 10
        // and unit 2.5, both quantities are 10 and both totals 25. They agree only because the
        // conversion factor below is 1; another factor would need different stock figures.
        items.fieldByName(QStringLiteral("QTTOTLANCTO")).setAsFloat(qty);
        items.fieldByName(QStringLiteral("VRUNILANCTO")).setAsFloat(unit);
        items.fieldByName(QStringLiteral("VRTOTLANCTO")).setAsFloat(qty * unit);
        items.fieldByName(QStringLiteral("QTLANCTOEST")).setAsFloat(qty);
        items.fieldByName(QStringLiteral("VRLANCTOEST")).setAsFloat(qty * unit);
        items.fieldByName(QStringLiteral("VRFATOCONV")).setAsFloat(1);
        items.post();
    }

    // An open installment tied to the document number NRLANCTONF, not to the entry number
    // NRLANCESTQ as the items are. The same seq serves as sequence and as installment number.
    void addInstallment(const QString &seq, double value) {
        installments.append();
        const auto set = [&](const char *f, const QString &v) {
            installments.fieldByName(QLatin1String(f)).setAsString(v);
        };
        set("CDFILIAL", header.fieldByName(QStringLiteral("CDFILIAL")).asString());
        set("NRLANCTONF", header.fieldByName(QStringLiteral("NRLANCTONF")).asString());
        set("NRSEQVENPAG", seq);
        set("NRPARCELAPAG", seq);
        set("IDSTATPAG", QStringLiteral("A"));
        // The day count and the due date below say the same thing and have to be changed together.
        installments.fieldByName(QStringLiteral("QTDIASVENPAG")).setAsFloat(30);
        installments.fieldByName(QStringLiteral("DTORIGVENPAG")).setAsDateTime(entryDate().addDays(30));
        installments.fieldByName(QStringLiteral("VRORIGPAG")).setAsFloat(value);
        installments.post();
    }

    // The stored entry, as the screen loads it.
    void load(TNetConnection &net, const QString &branch, const QString &number) {
        // The header must be loaded first: the installments are looked up by the NRLANCTONF it
        // brings, while the items need only the branch and number passed in.
        header.setData(CheckResultServ(
            net.call(QStringLiteral("GetLanctoEst"), {RemoteArg::string(branch), RemoteArg::string(number)}),
            true, 0));
        items.setData(CheckResultServ(
            net.call(QStringLiteral("GetItensEst"), {RemoteArg::string(branch), RemoteArg::string(number)}),
            true, 0));
        installments.setData(CheckResultServ(
            net.call(QStringLiteral("GetContaPagar"),
                     {RemoteArg::string(branch),
                      RemoteArg::string(header.fieldByName(QStringLiteral("NRLANCTONF")).asString())}),
            true, 0));
    }

    // Leaves items on the row found, so the caller can edit or delete it at once. The match is on
    // the exact text, so "1" does not find "001". On false the cursor has run to the end and the
    // former position is lost.
    bool locateItem(const QString &seq) {
        for (items.first(); !items.eof(); items.next())
            if (items.fieldByName(QStringLiteral("NRSEQUITEM")).asString() == seq)
                return true;
        return false;
    }

    // The twelve arguments of Confirmar, by reference where the screen sends them so.
    QList<RemoteArg> confirmArgs(const QString &accepted = QStringLiteral("0")) const {
        // A dataset that is closed or has no changes is sent as a null packet instead of an empty
        // delta, so a test that edits only the header sends nulls for the other two.
        const auto delta = [](const ClientDataSet &ds) {
            const Delta d = ds.active() ? ds.delta() : Delta{};
            return d.isEmpty() ? RemoteArg::nullPacket(true) : RemoteArg::delta(d, true);
        };
        // The key is a packet of one row taken from the header's current values. The header must
        // therefore be open and on its record even when its own delta is empty.
        Packet key;
        for (const char *f :
             {"NRLANCESTQ", "DTLANCESTQ", "CDFILIAL", "NRLANCTONF", "CDTIPOOPER", "CDFILIMOVI"}) {
            const Field &src = header.fieldByName(QLatin1String(f));
            // Each key field takes its kind from the header. Strings are declared with size 10,
            // other kinds with 0.
            key.fields << PacketField{QLatin1String(f), src.kind(), src.kind() == FieldKind::String ? 10 : 0};
        }
        // The values are read by walking key.fields, which keeps the row in the same order as the
        // columns.
        Row row;
        for (const PacketField &f : key.fields)
            row << header.fieldByName(f.name).value();
        key.rows << row;
        // The arguments are positional, so their order and their by-reference flags are part of
        // the call. Only the deltas, NRINSJURNF, accepted and the key vary between tests.
        return {delta(header),
                delta(items),
                delta(installments),
                RemoteArg::string(header.fieldByName(QStringLiteral("NRINSJURNF")).asString()),
                RemoteArg::number(0, true),
                RemoteArg::string(QStringLiteral("N")),
                RemoteArg::date(QDateTime(), true),
                RemoteArg::date(QDateTime(), true),
                RemoteArg::string(accepted),
                RemoteArg::boolean(false),
                RemoteArg::string(QString(), true),
                RemoteArg::packet(key, true)};
    }
};

// The answer's error rows as "CODE:OBJECT" texts.
inline QStringList errorCodes(const Packet &p) {
    // Rows keep their order and duplicates, so a test can compare the whole list. A row with
    // CDERRO 5 and CDOBJETO 0001 gives "5:0001".
    QStringList out;
    const int e = p.indexOf(QStringLiteral("CDERRO")), o = p.indexOf(QStringLiteral("CDOBJETO"));
    for (const Row &r : p.rows)
        out << r.value(e).toString() + QLatin1Char(':') + r.value(o).toString();
    return out;
}

// Returns the CDOBJETO of the first row whose CDERRO equals code, or an empty string when no row
// has it.
inline QString numberIn(const Packet &errors, const QString &code) {
    const int e = errors.indexOf(QStringLiteral("CDERRO")), o = errors.indexOf(QStringLiteral("CDOBJETO"));
    for (const Row &r : errors.rows)
        if (r.value(e).toString() == code)
            return r.value(o).toString();
    return {};
}

// Builds the arguments of DelLanctoEst for one entry. The branch fills the first two positions,
// and number and nf are the entry and document numbers.
inline QList<RemoteArg> deleteArgs(const QString &branch, const QString &number, const QString &nf,
                                   const QString &accepted = QStringLiteral("0")) {
    return {RemoteArg::string(branch),
            RemoteArg::string(branch),
            RemoteArg::string(number),
            RemoteArg::string(nf),
            RemoteArg::string(QStringLiteral("N")),
            RemoteArg::date(QDateTime(), true),
            RemoteArg::date(QDateTime(), true),
            RemoteArg::string(accepted, true)};
}

// A second est-appserver on the database of another one: two servers of one database.
class SecondServer {
public:
    // Blocks until the new process has announced its port or the wait has given up. Port 0 on the
    // command line lets the system pick a free one, so servers running side by side do not
    // collide. The password travels in the environment, not in the arguments.
    explicit SecondServer(const test::AppServerProcess &first) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("EST_DB_PASSWORD"), first.database().password());
        m_process.setProcessEnvironment(env);
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(test::AppServerProcess::programPath(),
                        {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"),
                         first.database().url()});
        // The 20 seconds apply to each wait for output, not to the whole start. The loop also ends
        // when the process exits, which leaves m_port at 0.
        while (m_port == 0 && m_process.waitForReadyRead(20000))
            while (m_process.canReadLine()) {
                // canReadLine holds back a line that has arrived only in part. "LISTENING " is 10
                // characters long, so "LISTENING 50123" yields 50123; other lines are skipped.
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith("LISTENING "))
                    m_port = quint16(line.mid(10).toUInt());
            }
    }
    // Asks the process to end and kills it if it is still there after 10 seconds, so no server
    // outlives its test.
    ~SecondServer() {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    // Tells whether a port was announced at start. It does not notice a process that ends later.
    bool isRunning() const { return m_port != 0; }
    // Host and port are set in BeforeConnect, so the handler has to be in place before open(). It
    // captures a copy of the port and not this object, so it stays valid in a connection that
    // outlives the SecondServer.
    void attach(TNetConnection &c) const {
        c.setServerName(kEntr);
        const quint16 port = m_port;
        c.BeforeConnect = [port](TNetConnection &n) {
            n.setHost(QStringLiteral("127.0.0.1"));
            n.setPort(port);
        };
        c.open();
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// A server of its own (writes change the database) and a direct connection to its database.
struct WriteSession {
    // Members are destroyed in reverse order, so with server declared first the process is still
    // there while db and net go away.
    std::unique_ptr<test::AppServerProcess> server;
    TNetConnection net;
    QSqlDatabase db;
    QString error;
    // Qt keeps its database connections in one process-wide table by name. A random name lets
    // several sessions exist at once without replacing each other's connection.
    QString dbName = QUuid::createUuid().toString(QUuid::Id128);

    explicit WriteSession(const QString &engine) {
        test::AppServerProcess::Options o;
        o.engine = engine;
        server = std::make_unique<test::AppServerProcess>(o);
        if (!server->isRunning()) {
            error = server->errorString();
            return;
        }
        // An est Error from the attach or from the database ends up as text in error, so the
        // constructor returns normally and the test can report it.
        try {
            server->attach(net, kEntr);
            // The password is handed over apart from the URL, so it is added to the parsed
            // settings before opening.
            DbSettings settings = parseDbUrl(server->database().url());
            settings.password = server->database().password();
            db = openDatabase(settings, dbName);
        } catch (const Error &e) {
            error = e.message();
        }
    }
    ~WriteSession() {
        // The handle must be released before removeDatabase; Qt warns that the connection is still
        // in use while a copy of it exists.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(dbName);
    }

    // Runs a query with positional ? binds and returns all rows in memory. A failing statement
    // aborts the whole test program through qFatal, since it means the test's own SQL is wrong and
    // later checks would mean nothing.
    QList<QVariantList> rows(const QString &sql, const QVariantList &binds = {}) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            qFatal("%s", qPrintable(q.lastError().text()));
        for (const QVariant &v : binds)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        QList<QVariantList> out;
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i);
            out << r;
        }
        return out;
    }
    // The first column of the first row. With no row the result is an invalid QVariant, which
    // converts to 0, so callers cannot tell a missing row from a zero.
    QVariant value(const QString &sql, const QVariantList &binds = {}) {
        const auto r = rows(sql, binds);
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }
    // The table name is joined into the text because SQL takes binds for values, not for
    // identifiers.
    qint64 count(const QString &table) {
        return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    // Positions of branch 0001 whose quantity differs from the sum of their movements.
    QStringList ledgerMismatches() {
        QStringList out;
        // Column 6 is the stored quantity and column 7 the sum over movements with the same six
        // keys. Without movements the sum is NULL and reads as 0, so such a position matches only
        // if its quantity is 0 too.
        const auto positions = rows(QStringLiteral(
            "SELECT P.CDFILIAL, P.CDPRODUTO, P.CDALMOXARIFE, P.CDLOCALESTOQ, P.NRLOTEESTQ, P.NRSUBLOTE, "
            "P.QTESTOQUE,"
            " (SELECT SUM(M.QTMOVIMENTO) FROM MOVESTOQUE M WHERE M.CDFILIMOVI = P.CDFILIAL AND"
            " M.CDPRODUTO = P.CDPRODUTO AND M.CDALMOXARIFE = P.CDALMOXARIFE AND M.CDLOCALESTOQ = "
            "P.CDLOCALESTOQ"
            " AND M.NRLOTEESTQ = P.NRLOTEESTQ AND M.NRSUBLOTE = P.NRSUBLOTE) FROM POSESTOQUE P"));
        // The tolerance absorbs floating-point noise: 10 against 10.0000001 passes, 10 against 9.5
        // is listed.
        for (const QVariantList &p : positions)
            if (std::abs(p[6].toDouble() - p[7].toDouble()) > 1e-6)
                out << QStringLiteral("%1/%2/%3/%4/%5: %6 vs %7")
                           .arg(p[0].toString(), p[1].toString(), p[3].toString(), p[4].toString())
                           .arg(p[5].toString())
                           .arg(p[6].toDouble())
                           .arg(p[7].toDouble());
        return out;
    }
    // Counts and sums of every table a write changes, to show that nothing changed.
    QVariantList snapshot() {
        // Take one before and one after a refused call and compare them. Each query is an
        // aggregate and returns exactly one row, so the list has a fixed length of ten values. The
        // sum of NRULTIMO also reveals a number that was used up without a row being written. A
        // change of text in an existing row does not show.
        QVariantList out;
        for (const char *sql : {"SELECT COUNT(*) FROM LANCESTQ", "SELECT COUNT(*) FROM ITLANCESTQ",
                                "SELECT COUNT(*) FROM CONTAPAGAR", "SELECT COUNT(*) FROM MOVESTOQUE",
                                "SELECT COUNT(*) FROM OPERACAO", "SELECT SUM(NRULTIMO) FROM NUMERACAO",
                                "SELECT COUNT(*), SUM(QTESTOQUE) FROM POSESTOQUE",
                                "SELECT COUNT(*), SUM(VRREALIZADO) FROM CONSUMO"})
            for (const QVariant &v : rows(QString::fromLatin1(sql)).value(0))
                out << QString::number(v.toDouble(), 'f', 6);
        return out;
    }
    // Quantity on the warehouse, location and sublot that addItem uses. A position that does not
    // exist also gives 0.
    double position(const QString &product, const QString &lot) {
        return value(QStringLiteral(
                         "SELECT QTESTOQUE FROM POSESTOQUE WHERE CDFILIAL = '0001' AND CDPRODUTO = ?"
                         " AND CDALMOXARIFE = '000001' AND CDLOCALESTOQ = '000101' AND NRLOTEESTQ = ?"
                         " AND NRSUBLOTE = '0001'"),
                     {product, lot})
            .toDouble();
    }
};

} // namespace writetest
