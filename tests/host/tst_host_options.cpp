// The host's state from the INI file and the command line, and est-host's
// own refusal of a bad start.
#include "data/errors.h"
#include "db/connection.h"
#include "host/host_options.h"
#include "suite/host_state.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace est;

// The settings cases go through parseHostArguments and then applyHostSettings, which writes into
// the one host state of the process; that is why init() resets it before each data row. The last
// test starts the real executable instead.
class TestHostOptions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void settings_data();
    void settings();
    void refused_data();
    void refused();
    void password_data();
    void password();
    void executableRefusesBadStart();

private:
    // The default permissions keep the file readable by its owner only, so cases that are not
    // about permissions do not depend on the umask.
    QString writeIni(const QString &text, QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner);
    QTemporaryDir m_dir;
    // Numbers the files, so that no case overwrites or reads the file of an earlier one.
    int m_files = 0;
};

namespace {

// Turns the host state and the database settings into "name=value" lines, so that a data row need
// list only the lines it cares about. The values are mostly read through the suite's own
// functions, as a screen would get them. An empty user leaves two spaces, as in "Db=sqlite
// demo.db".
QStringList render(const DbSettings &db) {
    const HostState &s = hostState();
    const auto date = [](const QDateTime &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    return {
        QStringLiteral("ModuFili=") + (ModuFili() ? QStringLiteral("S") : QStringLiteral("N")),
        QStringLiteral("FiliProc=") + FiliProc(),
        QStringLiteral("Operador=") + Operador(),
        QStringLiteral("Server=%1:%2").arg(WebURL()).arg(WebPort()),
        QStringLiteral("DataProc(0001)=") + date(DataProc(QStringLiteral("0001"))),
        QStringLiteral("DataProc(0002)=") + date(DataProc(QStringLiteral("0002"))),
        QStringLiteral("DBPict(0)=") + DBPict(0),
        QStringLiteral("Personal(3)=") + GetPersonal(3),
        QStringLiteral("Db=%1 %2 %3")
            .arg(db.engine == DbEngine::SQLite ? QStringLiteral("sqlite")
                                               : db.engine == DbEngine::PostgreSQL ? QStringLiteral("pg")
                                                                                   : QStringLiteral("fb"),
                 db.user, db.database),
        QStringLiteral("Catalogue=%1").arg(s.catalogue.size()),
    };
}

} // namespace

void TestHostOptions::init() {
    resetHostState();
    // The environment takes precedence over the file's password, so a value left by the shell or
    // by an earlier row would change the result.
    qunsetenv("EST_DB_PASSWORD");
}

void TestHostOptions::cleanup() { qunsetenv("EST_DB_PASSWORD"); }

// Writes the text as UTF-8 and sets the permissions once the file is closed. Returns an empty path
// if the file cannot be created.
QString TestHostOptions::writeIni(const QString &text, QFile::Permissions perms) {
    const QString path = m_dir.filePath(QStringLiteral("host%1.ini").arg(++m_files));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(text.toUtf8());
    f.close();
    f.setPermissions(perms);
    return path;
}

void TestHostOptions::settings_data() {
    QTest::addColumn<QString>("ini"); // empty: no file
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");
    // A server and a database are the least a start needs; refused_data() has a row for the lack
    // of each.
    const QStringList base{QStringLiteral("--server"), QStringLiteral("127.0.0.1:8090"), QStringLiteral("--db"),
                           QStringLiteral("sqlite:demo.db")};

    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QTest::newRow("defaults of a new host")
        << QString() << base
        << QStringList{"ModuFili=N", "FiliProc=0001", "Operador=DEMO", "Server=127.0.0.1:8090",
                       "DataProc(0001)=" + today, "DataProc(0002)=" + today, "DBPict(0)=99.99.99;0;_",
                       "Personal(3)=N", "Db=sqlite  demo.db", "Catalogue=5"};

    // With no arguments, everything comes from the file. Branch "2" is padded to 0002. Dates are
    // taken in both forms, year first or day first; branch 0001 has no entry and gets the Default
    // date. The semicolons inside the picture belong to the value, unlike the one that starts the
    // comment line.
    QTest::newRow("from the file")
        << "; host settings\n[Host]\nModuFili = S\nFiliProc=2\nOperador=JOAO\nWebURL=10.0.0.5\nWebPort=9001\n"
           "[DataProc]\nDefault=2026-11-30\n0002=17/12/2026\n"
           "[DBPict]\n0=9.99.999;0;_\n[Personal]\n3=S\n"
           "[Database]\nURL=postgresql://est@127.0.0.1:5432/estoque\n"
        << QStringList{}
        << QStringList{"ModuFili=S", "FiliProc=0002", "Operador=JOAO", "Server=10.0.0.5:9001",
                       "DataProc(0001)=30/11/2026", "DataProc(0002)=17/12/2026", "DBPict(0)=9.99.999;0;_",
                       "Personal(3)=S", "Db=pg est estoque"};

    // Each option beats its entry in the file: branch "3" becomes 0003 instead of 0002, and
    // --fixed-branch turns ModuFili from N to S. The brackets around the IPv6 address only set off
    // the port, so the host is stored as "::1" and the port as 9100.
    QTest::newRow("command line over the file")
        << "[Host]\nModuFili=N\nFiliProc=0002\nWebURL=10.0.0.5\nWebPort=9001\n[Database]\nURL=sqlite:other.db\n"
        << QStringList{"--branch", "3", "--fixed-branch", "--server", "[::1]:9100", "--db", "sqlite:demo.db"}
        << QStringList{"ModuFili=S", "FiliProc=0003", "Server=::1:9100", "Db=sqlite  demo.db"};

    QTest::newRow("quoted value, comments, unknown keys")
        << "# comment\n[dbpict]\n0=\"99.99.99;0;_\"\n[Host]\nOperador=MARIA\nCor=azul\n" << base
        << QStringList{"DBPict(0)=99.99.99;0;_", "Operador=MARIA"};
}

void TestHostOptions::settings() {
    QFETCH(QString, ini);
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    // --config is always given. A path with no file behind it must count as having no settings,
    // not as an error.
    const QString path = ini.isEmpty() ? m_dir.filePath(QStringLiteral("missing.ini")) : writeIni(ini);
    const HostOptions o =
        parseHostArguments(QStringList{QStringLiteral("est-host"), QStringLiteral("--config"), path} + args);
    const QStringList got = render(applyHostSettings(o, hostState()));
    // Looks for each expected line on its own, so a row may leave lines out; the failure text
    // shows all that were rendered.
    for (const QString &e : expected)
        QVERIFY2(got.contains(e), qPrintable(QStringLiteral("%1 not in %2").arg(e, got.join(QLatin1String(", ")))));
}

// Each row has a single thing wrong and the rest in order, so the message can only come from that.
// `message` is a fragment of the text, often the offending value itself: 70000 is above the
// highest port, 65535, and 31/02 is no calendar date.
void TestHostOptions::refused_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    const QStringList db{QStringLiteral("--db"), QStringLiteral("sqlite:demo.db")};
    const QStringList server{QStringLiteral("--server"), QStringLiteral("127.0.0.1:8090")};
    QTest::newRow("no server") << QString() << db << "Servidor de aplicação não informado";
    QTest::newRow("no database") << QString() << server << "Banco de dados não informado";
    QTest::newRow("server without port") << QString() << QStringList{"--server", "localhost"} + db
                                         << "Servidor inválido";
    QTest::newRow("port out of range") << QString() << QStringList{"--server", "localhost:70000"} + db
                                       << "Servidor inválido";
    QTest::newRow("unknown option") << QString() << QStringList{"--senha", "x"} + server + db << "senha";
    QTest::newRow("stray argument") << QString() << QStringList{"EST11000"} + server + db << "EST11000";
    QTest::newRow("bad flag") << "[Host]\nModuFili=talvez\n" << server + db << "ModuFili";
    QTest::newRow("bad date") << "[DataProc]\n0001=31/02/2026\n" << server + db << "31/02/2026";
    QTest::newRow("bad picture kind") << "[DBPict]\nproduto=99\n" << server + db << "produto";
}

void TestHostOptions::refused() {
    QFETCH(QString, ini);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QString path = ini.isEmpty() ? m_dir.filePath(QStringLiteral("missing.ini")) : writeIni(ini);
    // Both calls stand inside the try, since a refusal may come from reading the arguments or from
    // applying the file. Only an Error counts as a refusal.
    try {
        const HostOptions o =
            parseHostArguments(QStringList{QStringLiteral("est-host"), QStringLiteral("--config"), path} + args);
        applyHostSettings(o, hostState());
        QFAIL("accepted");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

void TestHostOptions::password_data() {
    QTest::addColumn<bool>("privateFile");
    QTest::addColumn<QString>("env");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("warned");
    // The comma, semicolon and %1 in the password must arrive unchanged, neither cut off as a list
    // or comment nor filled in as a placeholder.
    QTest::newRow("private file") << true << QString() << "se,nha;x%1" << false;
    // A password in a file that others can read is not used: it comes back empty, with a warning.
    QTest::newRow("file others can read") << false << QString() << "" << true;
    QTest::newRow("environment first") << true << "doambiente" << "doambiente" << false;
}

void TestHostOptions::password() {
    QFETCH(bool, privateFile);
    QFETCH(QString, env);
    QFETCH(QString, password);
    QFETCH(bool, warned);
    // The variable is left unset when the row has no value, so that the file's password is the one
    // in question.
    if (!env.isEmpty())
        qputenv("EST_DB_PASSWORD", env.toUtf8());
    const QFile::Permissions perms = privateFile ? QFile::ReadOwner | QFile::WriteOwner
                                                 : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                       QFile::ReadOther;
    const QString path = writeIni(
        QStringLiteral("[Host]\nWebURL=127.0.0.1\nWebPort=8090\n[Database]\nURL=postgresql://est@127.0.0.1:5432/est\n"
                       "Password=se,nha;x%1\n"),
        perms);
    QStringList warnings;
    const DbSettings s = applyHostSettings(
        parseHostArguments({QStringLiteral("est-host"), QStringLiteral("--config"), path}), hostState(), &warnings);
    QCOMPARE(s.password, password);
    QCOMPARE(!warnings.isEmpty(), warned);
    // A warning must say which file is meant but must not repeat the password, as warnings may end
    // up in logs.
    for (const QString &w : warnings) {
        QVERIFY(w.contains(path));
        QVERIFY(!w.contains(QLatin1String("se,nha")));
    }
}

// Leaves out --server, so the program must stop by itself with exit code 2 and print both the
// reason and the usage line to standard error. The output is decoded as UTF-8 because the message
// has accents.
void TestHostOptions::executableRefusesBadStart() {
    QProcess p;
    p.start(QStringLiteral(EST_HOST_EXE),
            {QStringLiteral("--config"), m_dir.filePath(QStringLiteral("missing.ini")), QStringLiteral("--db"),
             QStringLiteral("sqlite:demo.db")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("Servidor de aplicação não informado")), qPrintable(err));
    QVERIFY(err.contains(QLatin1String("uso: est-host")));
}

// No widget is created in this process, so it runs without a GUI application.
QTEST_GUILESS_MAIN(TestHostOptions)
#include "tst_host_options.moc"
