#pragma once
// A small INI reader for the host's settings file. Lines are "[Section]",
// "key=value" or comments (starting with ';' or '#'). Keys and values are
// trimmed; a value in double quotes keeps what is inside them. A value is
// taken as written: ';', ',' and '%' have no special meaning inside it, so
// pictures such as 9.99.999;0;_ need no quoting.
#include <QHash>
#include <QString>
#include <QStringList>

namespace est {

class HostIni {
public:
    // A missing file is empty. Throws Error when the file exists but cannot be read.
    static HostIni load(const QString &path);
    static HostIni parse(const QString &text);

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback = {}) const;
    QStringList keys(const QString &section) const; // in file order
    bool exists() const { return m_exists; }

private:
    static QString id(const QString &section, const QString &key);
    QHash<QString, QString> m_values; // "section\nkey", both lower case
    QHash<QString, QStringList> m_keys;
    bool m_exists = false;
};

} // namespace est
