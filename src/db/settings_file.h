#pragma once
// The settings files of the host and of the application server, one reader
// for both. Lines are "[Section]", "key=value" or comments (starting with ';'
// or '#'). Sections and keys ignore letter case; keys and values are
// trimmed; a value in double quotes keeps what is inside them. A value is
// taken as written: ';', ',' and '%' have no special meaning inside it, so
// pictures such as 9.99.999;0;_ and secrets such as se,nha need no quoting.
#include <QHash>
#include <QString>
#include <QStringList>

namespace est {

class SettingsFile {
public:
    // A missing file is empty. Throws Error when the file exists but cannot be read.
    static SettingsFile load(const QString &path);
    static SettingsFile parse(const QString &text);

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback = {}) const;
    QStringList keys(const QString &section) const; // in file order
    bool exists() const { return m_exists; }
    // Only a file that no one but its owner can read may hold a secret (as
    // for a .pgpass file); a parsed text counts as private.
    bool isPrivate() const { return m_private; }

private:
    static QString id(const QString &section, const QString &key);
    QHash<QString, QString> m_values; // "section\nkey", both lower case
    QHash<QString, QStringList> m_keys;
    bool m_exists = false;
    bool m_private = true;
};

} // namespace est
