/*
 * Picks the SQL text for the connection's dialect, rewrites its named parameters as positional
 * ones, runs it and serves the rows from memory. open() ties the steps together: activeSql()
 * chooses the text, positionalSql() yields the "?" form with the names in binding order, and the
 * values kept by setParam() are bound by that order. Changing the text or the database closes the
 * query, so the rows held never belong to another text, while parameter values survive. Reading a
 * field, locate() and toPacket() need an open query and throw otherwise.
 */
#include "dialect_query.h"

#include "data/errors.h"
#include "sql_columns.h"

#include <QSqlError>
#include <QSqlQuery>

namespace est {

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

// Walks the text once, copying quoted parts and "--" comments whole so that a colon inside them is
// left alone. For instance "NVL(:P_CDFILIAL, CDFILIAL)" becomes "NVL(?, CDFILIAL)" and P_CDFILIAL
// is added to the names. A null `names` skips the listing.
QString positionalSql(const QString &text, QStringList *names) {
    QString out;
    out.reserve(text.size());
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text or identifier, with doubled quotes inside.
            int j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    // A doubled quote is an escaped one and does not end the literal: 'a'':B' is
                    // one piece, and its :B is no parameter.
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Without a closing quote j ends at n; the qMin then copies just up to the last
            // character and the outer loop stops.
            out += QStringView(text).mid(i, qMin(j, n - 1) - i + 1);
            i = j;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            const int eol = text.indexOf(QLatin1Char('\n'), i);
            const int end = eol < 0 ? n : eol;
            out += QStringView(text).mid(i, end - i);
            // One short of the line end, so that the loop's ++i lands on the newline and copies it
            // as plain text.
            i = end - 1;
            continue;
        }
        // The look-behind keeps a cast such as "X::DATE" intact: its first colon is followed by no
        // name, and its second comes right after a colon.
        if (c == QLatin1Char(':') && i + 1 < n && isNameStart(text[i + 1]) &&
            (i == 0 || (!isNameChar(text[i - 1]) && text[i - 1] != QLatin1Char(':')))) {
            int j = i + 1;
            while (j < n && isNameChar(text[j]))
                ++j;
            // Upper case here matches the keys that setParam() stores. Repeated names are kept,
            // since each "?" needs a value of its own.
            if (names)
                names->append(text.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

bool ExistParam(const QStringList &params, const QString &name) {
    return params.contains(name, Qt::CaseInsensitive);
}

DialectQuery::DialectQuery(QSqlDatabase db) : m_db(std::move(db)) {}

DialectQuery::DialectQuery(QSqlDatabase db, const QString &oracle, const QString &msSql,
                           const QString &interBase)
    : m_db(std::move(db)), m_default(oracle) {
    setSql(Dialect::MsSql, msSql);
    setSql(Dialect::InterBase, interBase);
}

void DialectQuery::setDatabase(QSqlDatabase db) {
    close();
    m_db = std::move(db);
}

void DialectQuery::setSql(const QString &text) {
    close();
    m_default = text;
    m_texts.clear();
}

void DialectQuery::setSql(Dialect dialect, const QString &text) {
    close();
    // The Oracle text lives in m_default and never in m_texts, so sql(Dialect::Oracle) finds no
    // entry and falls back to it.
    if (dialect == Dialect::Oracle)
        m_default = text;
    else if (text.isEmpty())
        m_texts.remove(int(dialect));
    else
        m_texts.insert(int(dialect), text);
}

QString DialectQuery::sql(Dialect dialect) const {
    const QString t = m_texts.value(int(dialect));
    return t.isEmpty() ? m_default : t;
}

QString DialectQuery::activeSql() const {
    // Without a valid connection the default text counts, so parameters can be listed and set
    // before a database is assigned.
    return sql(m_db.isValid() ? dialectOf(m_db) : Dialect::Oracle);
}

QStringList DialectQuery::params() const {
    QStringList all;
    positionalSql(activeSql(), &all);
    all.removeDuplicates();
    return all;
}

bool DialectQuery::ExistParam(const QString &name) const {
    return est::ExistParam(params(), name);
}

void DialectQuery::setParam(const QString &name, const QVariant &value) {
    // The check runs against the text active now, so the text, and the database that selects it,
    // must be set before the parameters.
    if (!ExistParam(name))
        throw Error(QStringLiteral("Parâmetro %1 não encontrado.").arg(name));
    m_params.insert(name.toUpper(), value);
}

QVariant DialectQuery::param(const QString &name) const {
    return m_params.value(name.toUpper());
}

void DialectQuery::open() {
    if (m_open)
        return;
    if (!m_db.isValid() || !m_db.isOpen())
        throw Error(QStringLiteral("Consulta sem conexão com o banco de dados."));
    // One name per "?", so a parameter written twice in the text is bound at both positions from
    // the same stored value.
    QStringList names;
    const QString text = positionalSql(activeSql(), &names);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(text))
        throw Error(QStringLiteral("Erro na consulta: %1").arg(q.lastError().text()));
    for (int i = 0; i < names.size(); ++i) {
        // A parameter that was never set yields an invalid QVariant here and is bound as NULL, not
        // reported.
        QVariant v = m_params.value(names[i]);
        // The texts follow Oracle, where an empty text is NULL: the filter's
        // "no restriction" is an empty parameter. Look-up parameters are
        // texts, so a null keeps that type for servers that prepare.
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
            v = QVariant();
        q.bindValue(i, v.isNull() ? nullOf(FieldKind::String) : v);
    }
    if (!q.exec())
        throw Error(QStringLiteral("Erro na consulta: %1").arg(q.lastError().text()));
    const ResultColumns cols(q);
    // Rows collect in a local list and reach the members only after the loop, so an exception on
    // the way leaves the query closed and empty.
    QList<Row> rows;
    while (q.next())
        rows.append(cols.row(q));
    m_fields = cols.fields();
    m_rows = std::move(rows);
    m_open = true;
    first();
}

// Drops rows, fields and cursor but keeps m_params, which is why reopen() runs again with the same
// values.
void DialectQuery::close() {
    m_open = false;
    m_rows.clear();
    m_fields.clear();
    m_pos = 0;
    m_eof = true;
}

void DialectQuery::reopen() {
    close();
    open();
}

void DialectQuery::first() {
    m_pos = 0;
    m_eof = m_rows.isEmpty();
}

// As the suite's datasets: moving past the last row sets eof and leaves the
// last row current.
void DialectQuery::next() {
    // With three rows m_pos goes 0, 1, 2; the next call leaves it at 2 and sets only m_eof. Thus
    // m_pos is a valid index whenever there are rows.
    if (m_pos + 1 < m_rows.size())
        ++m_pos;
    else
        m_eof = true;
}

bool DialectQuery::eof() const {
    return m_eof;
}

// Scans from the first row, whatever the cursor's place, and stops at the first match. Without a
// match the cursor and eof stay as they were.
bool DialectQuery::locate(const QString &field, const QVariant &value) {
    requireOpen("locate");
    const int f = fieldIndex(field);
    if (f < 0)
        throw Error(QStringLiteral("Campo %1 não encontrado.").arg(field));
    for (int i = 0; i < m_rows.size(); ++i) {
        const QVariant &v = m_rows[i][f];
        // If either side is a text both are compared as texts, so the number 5 matches "5".
        const bool same = value.typeId() == QMetaType::QString || v.typeId() == QMetaType::QString
                              ? v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0
                              : v == value;
        // A null and an empty text both read as "", so they match only if both sides agree on
        // being null.
        if (same && v.isNull() == value.isNull()) {
            m_pos = i;
            m_eof = false;
            return true;
        }
    }
    return false;
}

QStringList DialectQuery::fieldNames() const {
    QStringList names;
    for (const PacketField &f : m_fields)
        names.append(f.name);
    return names;
}

int DialectQuery::fieldIndex(const QString &name) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DialectQuery::requireOpen(const char *what) const {
    if (!m_open)
        throw Error(QStringLiteral("Consulta fechada (%1).").arg(QLatin1String(what)));
}

QVariant DialectQuery::fieldByName(const QString &name) const {
    requireOpen("fieldByName");
    const int f = fieldIndex(name);
    // An unknown field throws even when the result is empty; just a known field reads as null
    // there.
    if (f < 0)
        throw Error(QStringLiteral("Campo %1 não encontrado.").arg(name));
    if (m_rows.isEmpty())
        return QVariant();
    return m_rows[m_pos][f];
}

QString DialectQuery::asString(const QString &name) const {
    return fieldByName(name).toString();
}

double DialectQuery::asFloat(const QString &name) const {
    return fieldByName(name).toDouble();
}

Packet DialectQuery::toPacket() const {
    // Copies all rows, wherever the cursor stands, and does not move it.
    requireOpen("toPacket");
    Packet p;
    p.fields = m_fields;
    p.rows = m_rows;
    return p;
}

} // namespace est
