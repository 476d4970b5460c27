/*
 * Turns the command line and the INI file into host state and database settings.
 * parseHostArguments comes first and only fills a HostOptions; applyHostSettings then loads the
 * file that names, writes its values into the state, lays the options over them and checks that a
 * server and a database are known. Malformed values throw an Error with a Portuguese text. The
 * state is written step by step, so it may be partly changed when a later value throws.
 */
#include "host/host_options.h"

#include "data/errors.h"
#include "db/settings_file.h"
#include "suite/consiste.h"
#include "suite/host_state.h"

#include <QCommandLineParser>
#include <QDir>
#include <QProcessEnvironment>

namespace est {

// An empty XDG_CONFIG_HOME counts as unset, and the .config folder in the home directory is used
// instead.
QString defaultHostConfigPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(base).filePath(QStringLiteral("est11000/host.ini"));
}

namespace {

// Splits at the last colon, so an IPv6 address in brackets works: "[::1]:8080" gives host "::1"
// and port 8080. A text with no colon, or whose only colon comes first, leaves ok false and
// throws. The results are assigned only after the checks, so a throw leaves the caller's values as
// they were.
void parseServer(const QString &text, QString &host, int &port) {
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int p = colon > 0 ? text.mid(colon + 1).toInt(&ok) : 0;
    QString h = colon > 0 ? text.left(colon) : QString();
    if (h.startsWith(QLatin1Char('[')) && h.endsWith(QLatin1Char(']')))
        h = h.mid(1, h.size() - 2);
    if (!ok || p < 1 || p > 65535 || h.isEmpty())
        throw Error(QStringLiteral("Servidor inválido \"%1\": use HOST:PORTA.").arg(text));
    host = h;
    port = p;
}

// Case and surrounding blanks are ignored. Any other word, an empty value included, throws instead
// of counting as no.
bool parseFlag(const QString &section, const QString &key, const QString &value) {
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("s") || v == QLatin1String("sim") || v == QLatin1String("true") || v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("n") || v == QLatin1String("nao") || v == QStringLiteral("não") ||
        v == QLatin1String("false") || v == QLatin1String("0"))
        return false;
    throw Error(QStringLiteral("Valor inválido para %1/%2: \"%3\" (use S ou N).").arg(section, key, value));
}

// ISO is tried first and keeps a time if one is given. "18/12/2026" fails there and is read by the
// second format, at midnight. An invalid date makes an invalid QDateTime, so the last check covers
// both attempts.
QDateTime parseDate(const QString &key, const QString &value) {
    QDateTime d = QDateTime::fromString(value, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime(QDate::fromString(value, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
    if (!d.isValid())
        throw Error(QStringLiteral("Data de processamento inválida para %1: \"%2\".").arg(key, value));
    return d;
}

// The whole key must be a number: "3" passes, while "3a" throws.
int parseNumberKey(const QString &section, const QString &key) {
    bool ok = false;
    const int n = key.toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("Chave inválida em [%1]: \"%2\" (use um número).").arg(section, key));
    return n;
}

// For the [Host] keys, one that is absent leaves the state's value alone, so the defaults set
// before this call survive.
void applyIni(const SettingsFile &ini, HostState &state) {
    const QString host = QStringLiteral("Host");
    if (ini.contains(host, QStringLiteral("ModuFili")))
        state.moduFili = parseFlag(host, QStringLiteral("ModuFili"), ini.value(host, QStringLiteral("ModuFili")));
    if (ini.contains(host, QStringLiteral("FiliProc")))
        state.filiProc = Ajusta(ini.value(host, QStringLiteral("FiliProc")), 4);
    state.operador = ini.value(host, QStringLiteral("Operador"), state.operador);
    // Either key is enough to enter here; without WebURL the state's current host is used. The two
    // are joined so that parseServer applies the same checks as for --server: "srv" and "8080"
    // become "srv:8080" and are split again.
    if (ini.contains(host, QStringLiteral("WebURL")) || ini.contains(host, QStringLiteral("WebPort"))) {
        const QString url = ini.value(host, QStringLiteral("WebURL"), state.webUrl);
        parseServer(url + QLatin1Char(':') + ini.value(host, QStringLiteral("WebPort")), state.webUrl, state.webPort);
    }

    const QString dates = QStringLiteral("DataProc");
    // "Default", in any case, sets the date for branches without their own. Other keys are branch
    // codes and go through Ajusta with 4, as FiliProc does, so both have the same form.
    for (const QString &key : ini.keys(dates)) {
        const QDateTime d = parseDate(key, ini.value(dates, key));
        if (key.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
            state.defaultDataProc = d;
        else
            state.dataProc.insert(Ajusta(key, 4), d);
    }
    const QString pict = QStringLiteral("DBPict");
    for (const QString &key : ini.keys(pict))
        state.dbPict.insert(parseNumberKey(pict, key), ini.value(pict, key));
    const QString personal = QStringLiteral("Personal");
    for (const QString &key : ini.keys(personal))
        state.personal.insert(parseNumberKey(personal, key), ini.value(personal, key));
}

} // namespace

// Written by hand rather than taken from the parser, so a change to the options below must be
// repeated here.
QString hostUsage() {
    return QStringLiteral("uso: est-host --server HOST:PORTA --db URL [--config ARQUIVO] [--open EST11000]\n"
                          "                [--branch 0001] [--fixed-branch]\n"
                          "URL: sqlite:CAMINHO | postgresql://USUARIO@HOST:PORTA/BANCO | firebird://USUARIO@HOST:PORTA/CAMINHO\n"
                          "A senha do banco vem de EST_DB_PASSWORD ou do arquivo de configuração.\n");
}

HostOptions parseHostArguments(const QStringList &arguments) {
    QCommandLineParser p;
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Servidor de aplicação."),
                                    QStringLiteral("HOST:PORT"));
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("Banco de dados."), QStringLiteral("URL"));
    const QCommandLineOption config(QStringLiteral("config"), QStringLiteral("Arquivo de configuração."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption open(QStringLiteral("open"), QStringLiteral("Tela a abrir."), QStringLiteral("CODE"));
    const QCommandLineOption branch(QStringLiteral("branch"), QStringLiteral("Filial."), QStringLiteral("CODE"));
    const QCommandLineOption fixed(QStringLiteral("fixed-branch"), QStringLiteral("Trabalha só na filial."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra o uso."));
    p.addOptions({server, db, config, open, branch, fixed, help});
    // parse() only reports a failure, where process() would print a message and end the program.
    // It takes the first argument as the program name and skips it.
    if (!p.parse(arguments))
        throw Error(p.errorText());
    if (!p.positionalArguments().isEmpty())
        throw Error(QStringLiteral("Argumento inesperado: %1").arg(p.positionalArguments().first()));

    HostOptions o;
    // The help option is only noted in the result. The other values are still checked, so a
    // malformed server throws even when help is asked for.
    o.configFile = p.isSet(config) ? p.value(config) : defaultHostConfigPath();
    if (p.isSet(server))
        parseServer(p.value(server), o.serverHost, o.serverPort);
    // An option that was not given yields an empty string, which applyHostSettings reads as not
    // set. When repeated, the last value counts, except for --open, which keeps them all in order.
    o.dbUrl = p.value(db);
    o.branch = p.value(branch);
    o.fixedBranch = p.isSet(fixed);
    o.open = p.values(open);
    o.help = p.isSet(help);
    return o;
}

// The order sets the precedence: today's date as default, then the file, then the options. Moving
// applyIni below the options would let the file win over the command line.
DbSettings applyHostSettings(const HostOptions &options, HostState &state, QStringList *warnings) {
    const SettingsFile ini = SettingsFile::load(options.configFile);
    // A branch whose date neither the settings nor its stock set-up give works today.
    state.defaultDataProc = QDateTime(QDate::currentDate(), QTime(0, 0));
    applyIni(ini, state);

    // A non-empty host means parseServer accepted the pair, so the port needs no check of its own.
    if (!options.serverHost.isEmpty()) {
        state.webUrl = options.serverHost;
        state.webPort = options.serverPort;
    }
    if (!options.branch.isEmpty())
        state.filiProc = Ajusta(options.branch, 4);
    // The option can only switch this on; leaving it out keeps what the file says.
    if (options.fixedBranch)
        state.moduFili = true;

    // Checked only now, when both sources have had their turn. An accepted port is at least 1, so
    // zero means that none was given.
    if (state.webPort <= 0)
        throw Error(QStringLiteral("Servidor de aplicação não informado: use --server HOST:PORTA "
                                   "ou WebURL e WebPort em [Host] de %1.").arg(options.configFile));
    const QString database = QStringLiteral("Database");
    const QString url = options.dbUrl.isEmpty() ? ini.value(database, QStringLiteral("URL")) : options.dbUrl;
    if (url.isEmpty())
        throw Error(QStringLiteral("Banco de dados não informado: use --db URL ou URL em [Database] de %1.")
                        .arg(options.configFile));

    DbSettings s = parseDbUrl(url);
    // The file's password is used only when parseDbUrl returned none, and only from a private
    // file. Otherwise the password stays empty and the call goes on, with a warning if the caller
    // passed a list for it.
    if (s.password.isEmpty() && ini.contains(database, QStringLiteral("Password"))) {
        if (ini.isPrivate())
            s.password = ini.value(database, QStringLiteral("Password"));
        else if (warnings)
            warnings->append(QStringLiteral("A senha de %1 foi ignorada: o arquivo pode ser lido por outros usuários "
                                            "(use chmod 600 ou EST_DB_PASSWORD).").arg(options.configFile));
    }
    return s;
}

} // namespace est
