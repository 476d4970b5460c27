/*
 * Turns settings text into two hashes: one finds a value by section and key, the other lists the
 * keys of each section in file order. load reads the file, passes its text to parse and then adds
 * what only the disk can tell, its existence and its permissions. Storing and looking up both
 * build the hash key with id, so letter case cannot part them.
 */
#include "settings_file.h"

#include "data/errors.h"

#include <QFile>
#include <QFileInfo>

namespace est {

QString SettingsFile::id(const QString &section, const QString &key) {
    // A newline cannot occur in a parsed section or key, because parse splits on it, so two
    // different pairs never join to the same text.
    return section.toLower() + QLatin1Char('\n') + key.toLower();
}

SettingsFile SettingsFile::load(const QString &path) {
    QFile f(path);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler o arquivo de configuração %1: %2").arg(path, f.errorString()));
    SettingsFile ini = parse(QString::fromUtf8(f.readAll()));
    ini.m_exists = true;
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    // Read permission for the group or for others is enough to lose the private mark: mode 0640 is
    // not private, 0600 is.
    ini.m_private = !(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    return ini;
}

SettingsFile SettingsFile::parse(const QString &text) {
    SettingsFile ini;
    QString section;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line with no '=' or with nothing before it is skipped without an error.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Only the first '=' divides the line: "a=b=c" gives key "a" and value "b=c".
        QString value = line.mid(eq + 1).trimmed();
        // The length test keeps a value that is a single quote character from counting as both
        // opening and closing quote.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        const QString k = id(section, key);
        // A repeated key is listed once, in its first spelling, while its last value wins.
        if (!ini.m_values.contains(k))
            ini.m_keys[section.toLower()].append(key);
        ini.m_values.insert(k, value);
    }
    return ini;
}

bool SettingsFile::contains(const QString &section, const QString &key) const { return m_values.contains(id(section, key)); }

QString SettingsFile::value(const QString &section, const QString &key, const QString &fallback) const {
    return m_values.value(id(section, key), fallback);
}

QStringList SettingsFile::keys(const QString &section) const { return m_keys.value(section.toLower()); }

} // namespace est
