// est-appserver: the application server.
//
//   est-appserver --listen HOST:PORT --db URL [--init-demo [--demo-date YYYY-MM-DD]] [--config FILE]
//                 [--pool-size N] [--max-connections N] [--idle-timeout S] [--stall-timeout S]
//
// --init-demo fills an empty database with the demo data, dated relative to
// --demo-date (the date their day 0 stands for; by default one that follows
// from today, see est::demoBaseDateFor).
// Prints "LISTENING <port>" on stdout once bound (port 0 picks a free one),
// one line per call on stderr, and ends cleanly on SIGTERM or SIGINT.
// The database password comes from EST_DB_PASSWORD or the config file, the
// shared token from EST_SERVER_TOKEN or the config file:
//   [database]
//   password=...
//   [server]
//   token=...
//   pool_size=8          (also max_connections, idle_timeout, stall_timeout;
//                         the command line wins)
// Without a token the server binds to loopback addresses only.
#include "appserver/server_objects.h"
#include "data/errors.h"
#include "db/connection.h"
#include "db/demo_data.h"
#include "db/schema.h"
#include "db/settings_file.h"
#include "net/rpc_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QSocketNotifier>
#include <QSqlDatabase>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// End 1 is written by the signal handler and end 0 is watched by the event loop. Both stay at -1
// until main creates the pair, which it does before installing the handlers.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where Qt calls, locks and allocation are not allowed; write is
// async-signal-safe. The byte's value carries no meaning, its arrival wakes the notifier in main.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

// Keeps lines from different threads whole on stderr. It is held for the write and flush alone,
// not while the text is built.
QMutex logMutex;

// Local time as ISODateWithMs writes it. The zone's offset is asked once a
// second per thread: the C library stats the zone file on every such question,
// under a lock all the workers' log lines would queue on.
QString localStamp() {
    // The cached second and offset belong to the calling thread, so they need no lock. The initial
    // -1 matches no current time, which forces the first call to ask for the offset.
    thread_local qint64 second = -1;
    thread_local qint64 offsetMs = 0;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (ms / 1000 != second) {
        second = ms / 1000;
        offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc()) * 1000;
    }
    // Adding the offset and formatting the result as UTC prints local wall time without another
    // zone lookup. At 15:00:00.123 UTC with an offset of -10800000 ms, the text shows
    // 12:00:00.123.
    return QDateTime::fromMSecsSinceEpoch(ms + offsetMs, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Also handed to the server as its event logger, so it must remain callable from several threads
// at once. The time is taken before the lock, so lines of different threads may appear slightly
// out of time order.
void logLine(const QString &text) {
    const QByteArray line = (localStamp() + QLatin1Char(' ') + text + QLatin1Char('\n')).toUtf8();
    QMutexLocker lock(&logMutex);
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

// Code 2 marks a bad command line or configuration, code 1 a failure of the database, the signal
// channel or the server start. std::exit does not unwind the stack, so destructors of main's local
// objects do not run.
[[noreturn]] void fail(const QString &message, int code = 1) {
    logLine(QStringLiteral("est-appserver: %1").arg(message));
    std::exit(code);
}

// Splits at the last colon, so an IPv6 host can contain colons: "[::1]:5000" gives "[::1]" and
// 5000, and the brackets are then removed. Other than localhost, the host must be a numeric
// address, since no name is looked up. The port is written on success alone.
bool parseListen(const QString &text, QHostAddress &address, quint16 &port) {
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    // Refuses a text without a colon (-1) and one with no host before it, such as ":5000" (0).
    if (colon <= 0)
        return false;
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    // An empty, negative or non-numeric port clears ok, and 65536 is stopped by the range check
    // before the cast to 16 bits could turn it into 0. Port 0 itself is accepted.
    const uint p = text.mid(colon + 1).toUInt(&ok);
    if (!ok || p > 65535)
        return false;
    if (host == QLatin1String("localhost"))
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(host))
        return false;
    port = quint16(p);
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    // Each worker thread has its own SQLite connection: without memory
    // statistics, SQLite's allocations no longer share one global lock, which
    // would make the threads wait for each other.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    // Drops SQLite's own mutexes on connections and statements, so one connection must not be used
    // by two threads at the same time. Both settings take effect only before the library is
    // initialized, hence their place ahead of the first database opening.
    sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("est-appserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Servidor de aplicação do estoque."));
    parser.addHelpOption();
    const QCommandLineOption listenOption(QStringLiteral("listen"), QStringLiteral("Endereço e porta."),
                                          QStringLiteral("HOST:PORT"), QStringLiteral("127.0.0.1:0"));
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Banco de dados (URL)."),
                                      QStringLiteral("URL"));
    const QCommandLineOption demoOption(
        QStringLiteral("init-demo"),
        QStringLiteral("Cria o esquema e os dados de demonstração num banco vazio."));
    const QCommandLineOption configOption(QStringLiteral("config"),
                                          QStringLiteral("Arquivo de configuração."), QStringLiteral("FILE"));
    const QCommandLineOption poolOption(QStringLiteral("pool-size"),
                                        QStringLiteral("Conexões ao banco de dados (padrão 8)."), QStringLiteral("N"));
    const QCommandLineOption capOption(QStringLiteral("max-connections"),
                                       QStringLiteral("Conexões de clientes ao mesmo tempo (padrão: pelo limite de descritores)."),
                                       QStringLiteral("N"));
    const QCommandLineOption idleOption(QStringLiteral("idle-timeout"),
                                        QStringLiteral("Segundos sem requisições até fechar a conexão (padrão 900)."),
                                        QStringLiteral("S"));
    const QCommandLineOption stallOption(QStringLiteral("stall-timeout"),
                                         QStringLiteral("Segundos de silêncio no meio de uma mensagem (padrão 30)."),
                                         QStringLiteral("S"));
    const QCommandLineOption listRowsOption(
        QStringLiteral("max-list-rows"),
        QStringLiteral("Lançamentos que a lista de um filtro pode ter (padrão 5000000)."), QStringLiteral("N"));
        const QCommandLineOption demoDateOption(
        QStringLiteral("demo-date"), QStringLiteral("Data que o dia 0 dos dados de demonstração representa."),
        QStringLiteral("YYYY-MM-DD"));
    parser.addOptions({listenOption, dbOption, demoOption, demoDateOption, configOption, poolOption, capOption, idleOption,
                       stallOption, listRowsOption});
    // Prints the help or reports an unknown option and ends the process itself, so the code below
    // sees parsed options.
    parser.process(app);

    QHostAddress address;
    quint16 port = 0;
    if (!parseListen(parser.value(listenOption), address, port))
        fail(QStringLiteral("endereço inválido em --listen: %1").arg(parser.value(listenOption)), 2);
    if (!parser.isSet(dbOption))
        fail(QStringLiteral("falta --db URL"), 2);
    // The date is used with --init-demo alone. A --demo-date given without it is still checked for
    // validity but changes nothing.
    QDate demoBase = est::demoBaseDateFor(QDate::currentDate());
    if (parser.isSet(demoDateOption)) {
        demoBase = QDate::fromString(parser.value(demoDateOption), Qt::ISODate);
        if (!demoBase.isValid())
            fail(QStringLiteral("data inválida em --demo-date: %1").arg(parser.value(demoDateOption)), 2);
    }

    QString configToken, configPassword;
    // Each limit: the command line, else the config file's [server] key, else the default.
    QHash<QString, QString> configLimits;
    if (parser.isSet(configOption)) {
        const QString file = parser.value(configOption);
        if (!QFileInfo(file).isFile())
            fail(QStringLiteral("arquivo de configuração não encontrado: %1").arg(file), 2);
        est::SettingsFile settings;
        try {
            settings = est::SettingsFile::load(file);
        } catch (const est::Error &e) {
            fail(e.message(), 2);
        }
        configToken = settings.value(QStringLiteral("server"), QStringLiteral("token"));
        configPassword = settings.value(QStringLiteral("database"), QStringLiteral("password"));
        for (const char *key : {"pool_size", "max_connections", "idle_timeout", "stall_timeout", "max_list_rows"})
            configLimits.insert(QLatin1String(key), settings.value(QStringLiteral("server"), QLatin1String(key)));
        // The file holds the token and the password: others must not read them.
        if ((!configToken.isEmpty() || !configPassword.isEmpty()) && !settings.isPrivate())
            fail(QStringLiteral("o arquivo de configuração %1 pode ser lido por outros usuários e guarda "
                                "credenciais: use chmod 600")
                     .arg(file),
                 2);
    }
    // An option present on the command line hides the config key even when its value is empty, and
    // an empty text gives the fallback. Zero, negative numbers and non-numbers end the process.
    // Fractions are accepted, which matters for the timeouts.
    const auto limitValue = [&](const QCommandLineOption &option, const char *key, double fallback) {
        const QString text = parser.isSet(option) ? parser.value(option) : configLimits.value(QLatin1String(key));
        if (text.isEmpty())
            return fallback;
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok || v <= 0)
            fail(QStringLiteral("valor inválido para %1: %2").arg(QLatin1String(key), text), 2);
        return v;
    };
    const est::ServerLimits defaults;
    est::ServerLimits limits;
    limits.poolSize = int(limitValue(poolOption, "pool_size", defaults.poolSize));
    // The fallback 0 means that no cap was asked for, while a typed 0 is refused by limitValue.
    // The start line below logs the figure the server reports.
    limits.maxConnections = int(limitValue(capOption, "max_connections", 0));
    // Options and file give seconds, the server takes milliseconds. The product is formed before
    // the cast, so 0.5 becomes 500 rather than 0, and the default is divided by 1000.0 to pass
    // through the same conversion unchanged.
    limits.idleTimeoutMs = int(limitValue(idleOption, "idle_timeout", defaults.idleTimeoutMs / 1000.0) * 1000);
    limits.stallTimeoutMs = int(limitValue(stallOption, "stall_timeout", defaults.stallTimeoutMs / 1000.0) * 1000);
    // This limit is a process-wide value read by GetRomaEntradaPagina, not a field of
    // ServerLimits. It is set before the server starts, so the first call already sees it.
    est::appserver::setListRowLimit(
        qint64(limitValue(listRowsOption, "max_list_rows", double(est::appserver::kDefaultListRowLimit))));
    // The environment wins over the file, and a variable that is set but empty counts as absent.
    // The address check follows once both sources are known and before the database is touched.
    QString token = qEnvironmentVariable("EST_SERVER_TOKEN");
    if (token.isEmpty())
        token = configToken;
    if (!address.isLoopback() && token.isEmpty())
        fail(QStringLiteral(
                 "escutar em %1 exige uma credencial compartilhada (EST_SERVER_TOKEN ou [server] token)")
                 .arg(address.toString()),
             2);

    est::DbSettings db;
    try {
        db = est::parseDbUrl(parser.value(dbOption));
        // The config file fills in the password only when the parsed settings have none.
        if (db.password.isEmpty())
            db.password = configPassword;
        // This connection serves the startup checks alone. The handle lives inside the try block
        // so that it is destroyed before removeDatabase is called; Qt warns about a connection
        // still in use if any handle to it remains.
        QSqlDatabase first = est::openDatabase(db, QStringLiteral("est-startup"));
        if (parser.isSet(demoOption))
            est::initDemoIfEmpty(first, demoBase);
        else if (!est::schemaExists(first))
            throw est::Error(QStringLiteral("o banco não tem as tabelas do sistema (use --init-demo)"));
        first.close();
    } catch (const std::exception &e) {
        fail(QString::fromUtf8(e.what()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("est-startup"));

    // Declared before the server, and therefore destroyed after it. The methods are registered
    // before the server is built on them.
    est::Dispatcher methods;
    est::appserver::registerAllMethods(methods);
    // The lambda holds its own copy of the settings and opens a connection under the name it
    // receives. A QSqlDatabase connection may be used only in the thread that opened it, so one
    // shared handle would not serve the workers.
    est::RpcServer server(methods, [db](const QString &name) { return est::openDatabase(db, name); });
    server.setToken(token);
    server.setLimits(limits);
    server.setCallLogger([](const est::CallLog &l) {
        logLine(QStringLiteral("%1.%2 %3 ms %4 bytes %5")
                    .arg(l.object, l.method)
                    .arg(l.milliseconds, 0, 'f', 1)
                    .arg(l.answerBytes)
                    .arg(l.failed ? QStringLiteral("erro") : QStringLiteral("ok")));
    });
    server.setEventLogger(logLine);

    // Created before the handlers are installed, so onSignal has a valid descriptor to write to. A
    // signal that arrives before app.exec leaves its byte waiting here, and the notifier fires
    // once the loop runs.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        fail(QStringLiteral("socketpair falhou"));
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char c;
        // The byte must be taken out, otherwise the socket stays readable and the notifier fires
        // again.
        [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &c, 1);
        app.quit();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // System calls interrupted by the handler are restarted where the system allows it, instead of
    // failing with EINTR in code that does not expect it.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // Writing to a socket whose peer has closed then returns an error to the writer instead of
    // killing the whole process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        server.start(address, port);
    } catch (const std::exception &e) {
        fail(QString::fromUtf8(e.what()));
    }
    logLine(QStringLiteral("est-appserver em %1:%2, banco %3%4; até %5 conexões, %6 ao banco")
                .arg(address.toString())
                .arg(server.serverPort())
                .arg(est::describe(db), token.isEmpty() ? QString() : QStringLiteral(", com credencial"))
                .arg(server.limits().maxConnections)
                .arg(server.limits().poolSize));
    // The port comes from the server because the requested one may be 0. The explicit flush is
    // needed when stdout is a pipe: the line would otherwise stay in the buffer while a program
    // waiting for it gets nothing.
    std::printf("LISTENING %u\n", unsigned(server.serverPort()));
    std::fflush(stdout);

    const int rc = app.exec();
    logLine(QStringLiteral("encerrando"));
    // Called while the dispatcher, the application object and the loggers' mutex still exist,
    // rather than leaving the end of the server to the destructors.
    server.shutdown();
    return rc;
}
