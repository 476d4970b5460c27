// The embedded default (scripts/embedded.sh): the server comes up on a free
// loopback port over the user's demo database, the host gets its address, and
// the server ends cleanly when the host exits. A stand-in host checks that the
// port answers and exits with a code of its own.
#include "support/app_server_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TstEmbedded : public QObject {
    Q_OBJECT
private slots:
    void startsServesAndStops();
};

void TstEmbedded::startsServesAndStops() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // A build folder with the real server and a stand-in host.
    QDir build(root.filePath("build"));
    QVERIFY(build.mkpath("src/appserver") && build.mkpath("src/host"));
    QVERIFY(QFile::link(est::test::AppServerProcess::programPath(), build.filePath("src/appserver/est-appserver")));
    QFile host(build.filePath("src/host/est-host"));
    QVERIFY(host.open(QIODevice::WriteOnly));
    host.write("#!/usr/bin/env bash\n"
               "echo \"$@\" > \"$EST_HOST_ARGS\"\n"
               "stat -c '%a %U' \"$XDG_RUNTIME_DIR\" > \"$EST_HOST_ARGS.runtime\"\n"
               "echo \"$XDG_RUNTIME_DIR\" >> \"$EST_HOST_ARGS.runtime\"\n"
               "port=${2##*:}\n"
               "exec 3<>\"/dev/tcp/127.0.0.1/$port\" || exit 1\n"
               "exit 7\n");
    host.close();
    host.setPermissions(host.permissions() | QFileDevice::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", root.filePath("data"));
    env.insert("EST_HOST_ARGS", root.filePath("host-args"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("XDG_RUNTIME_DIR"); // as in a root shell: the script makes a private one
    const QString dataDir = root.filePath("data/est11000");
    for (int run = 0; run < 2; ++run) { // the second run finds the database made by the first
        QProcess script;
        script.setProcessEnvironment(env);
        script.start("bash", {EST_EMBEDDED_SCRIPT, build.absolutePath(), "--extra"});
        QVERIFY(script.waitForFinished(120000));
        QCOMPARE(script.exitCode(), 7);
        // It says what it does, the first run that it makes the database.
        const QString said = QString::fromUtf8(script.readAllStandardOutput() + script.readAllStandardError());
        QCOMPARE(said.contains("criando o banco de demonstração"), run == 0);
        QVERIFY2(said.contains("Abrindo o host") && !said.contains("QStandardPaths"), qPrintable(said));
        QFile runtime(root.filePath("host-args.runtime"));
        QVERIFY(runtime.open(QIODevice::ReadOnly));
        const QStringList runtimeLines = QString::fromUtf8(runtime.readAll()).split('\n');
        QVERIFY2(runtimeLines.value(0).startsWith("700 "), qPrintable(runtimeLines.value(0)));
        QVERIFY(!QFileInfo::exists(runtimeLines.value(1))); // removed when the run ends
        QFile args(root.filePath("host-args"));
        QVERIFY(args.open(QIODevice::ReadOnly));
        const QString line = QString::fromUtf8(args.readAll()).trimmed();
        QVERIFY2(QRegularExpression("^--server 127\\.0\\.0\\.1:[0-9]+ --db sqlite:.*/est11000/demo\\.db --extra$")
                     .match(line)
                     .hasMatch(),
                 qPrintable(line));
        QFile log(dataDir + "/appserver.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()).count("encerrando"), run + 1);
        QVERIFY(QFile::exists(dataDir + "/demo.db"));
    }
}

QTEST_GUILESS_MAIN(TstEmbedded)
#include "tst_embedded.moc"
