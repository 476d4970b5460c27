#pragma once
// A real est-appserver for a test: started on 127.0.0.1:0 over a fresh
// database (created with the demo data), stopped with SIGTERM when the object
// goes. The port is read from the server's "LISTENING <port>" line; the
// server's log (stderr) is kept in a file that log() reads.
//
//   est::test::AppServerProcess server;                      // SQLite, demo data
//   QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
//   est::TNetConnection net;
//   server.attach(net, QStringLiteral("Est11000.rdmEntrEstoque"));   // opens it
//
// Per engine, in a data-driven test:
//   void tst::reads_data() { est::test::addEngineRows(); }
//   void tst::reads() {
//       QFETCH(QString, engine);
//       est::test::AppServerProcess *server = est::test::AppServerProcess::shared(engine);
//       QVERIFY2(server->isRunning(), qPrintable(server->errorString()));
//       ...
//   }
// shared() keeps one server per engine for the whole test program: use it
// for tests that only read; a test that writes starts its own.
#include "db/demo_data.h"
#include "support/scratch_database.h"

#include <QDate>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace est {
class TNetConnection;
}

namespace est::test {

class AppServerProcess {
public:
    struct Options {
        QString engine = QStringLiteral("sqlite");
        bool initDemo = true;
        QDate demoDate = demoBaseDate(); // the date the demo data's day 0 stands for; null: the server's own
        QString listen = QStringLiteral("127.0.0.1:0"); // host() stays 127.0.0.1 for clients
        QString token;         // EST_SERVER_TOKEN given to the server (clients must present it)
        QStringList extraArgs; // appended to the command line
    };

    AppServerProcess() : AppServerProcess(Options{}) {}
    explicit AppServerProcess(Options options);
    ~AppServerProcess();
    AppServerProcess(const AppServerProcess &) = delete;
    AppServerProcess &operator=(const AppServerProcess &) = delete;

    bool isRunning() const;
    QString errorString() const { return m_error; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }
    qint64 processId() const;
    const ScratchDatabase &database() const { return *m_db; }
    QString log() const; // the server's stderr so far

    // Points the connection at this server (through its BeforeConnect
    // handler, so Reconnect finds it again), sets the token and opens it.
    void attach(TNetConnection &connection, const QString &serverName) const;

    // SIGTERM, then waits; true when the server ended by itself with code 0.
    bool stop(int timeoutMs = 15000);
    // Starts the server again on the same database (a new port).
    bool restart();

    static AppServerProcess *shared(const QString &engine = QStringLiteral("sqlite"));
    static QString programPath();

private:
    bool start();

    Options m_options;
    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_logDir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace est::test
