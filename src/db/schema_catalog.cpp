/*
 * Turns a schema script into lists of tables, indexes, routines and triggers by matching text
 * patterns, not with a full SQL parser. parseSchema() sorts the statements by how they begin and
 * hands each CREATE TABLE to parseTable(), which cuts the body at its outer commas and reads each
 * piece as a constraint or a column. schemaCatalog() parses the engines' scripts once and hands
 * out shared references. Names are stored in upper case, and lookups ignore case.
 */
#include "schema_catalog.h"

#include "data/errors.h"
#include "db_resources.h"
#include "sql_script.h"

#include <QFile>
#include <QRegularExpression>

namespace est {

namespace {

QString collapse(const QString &s) {
    return s.simplified().toUpper();
}

// Splits at commas that are not inside parentheses.
QStringList splitTopLevel(const QString &body) {
    QStringList parts;
    int depth = 0;
    QString cur;
    bool quoted = false;
    for (const QChar c : body) {
        // A doubled quote inside a literal flips the flag twice, so the literal goes on. Commas
        // and parentheses within it are then plain text.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted) {
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            else if (c == QLatin1Char(',') && depth == 0) {
                // For "A NUMERIC(15,2), B INTEGER" the comma in (15,2) is met at depth 1 and kept,
                // so two parts result.
                parts.append(cur.trimmed());
                cur.clear();
                continue;
            }
        }
        cur += c;
    }
    // The last part has no comma after it and is added here; a blank remainder is dropped.
    if (!cur.trimmed().isEmpty())
        parts.append(cur.trimmed());
    return parts;
}

QStringList columnList(const QString &inParens) {
    QStringList cols;
    for (const QString &c : inParens.split(QLatin1Char(','), Qt::SkipEmptyParts))
        cols.append(c.trimmed().toUpper());
    return cols;
}

// The text inside the parentheses that open at or after `from`.
QString parenthesised(const QString &s, int from, int *end = nullptr) {
    // From "CHECK (A IN (1, 2))" this returns "A IN (1, 2)". Without an opening parenthesis, or
    // without its match, the result is empty and `end` keeps the caller's value.
    const int open = s.indexOf(QLatin1Char('('), from);
    if (open < 0)
        return {};
    int depth = 0;
    for (int i = open; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('('))
            ++depth;
        else if (s[i] == QLatin1Char(')') && --depth == 0) {
            if (end)
                *end = i;
            return s.mid(open + 1, i - open - 1);
        }
    }
    return {};
}

// Sets kind, and for texts size, from c.type, which must already be in upper case. c.name must be
// set too, since the error names the column.
void kindOfType(SchemaColumn &c) {
    const QString &t = c.type;
    static const QRegularExpression size(QStringLiteral("\\((\\d+)\\)"));
    if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR"))) {
        c.kind = FieldKind::String;
        // A type without a length captures nothing, and the empty text converts to 0.
        c.size = size.match(t).captured(1).toInt();
    } else if (t.startsWith(QLatin1String("DOUBLE")) || t.startsWith(QLatin1String("FLOAT")) ||
               t.startsWith(QLatin1String("NUMERIC")) || t.startsWith(QLatin1String("DECIMAL"))) {
        c.kind = FieldKind::Float;
    } else if (t.contains(QLatin1String("INT"))) {
        // A search anywhere in the name, so that BIGINT and SMALLINT count as well as INTEGER.
        c.kind = FieldKind::Integer;
    } else if (t.startsWith(QLatin1String("TIMESTAMP")) || t.startsWith(QLatin1String("DATE"))) {
        c.kind = FieldKind::DateTime;
    } else if (t.startsWith(QLatin1String("BOOLEAN"))) {
        c.kind = FieldKind::Boolean;
    } else {
        throw Error(QStringLiteral("Tipo de coluna desconhecido: %1 %2").arg(c.name, t));
    }
}

SchemaColumn parseColumn(const QString &def) {
    // Three groups: name, type with an optional length, and the rest. DOUBLE PRECISION is tried
    // first, since the general form would take DOUBLE alone and leave PRECISION in the rest.
    static const QRegularExpression re(QStringLiteral("^(\\w+)\\s+((?:DOUBLE\\s+PRECISION)|(?:\\w+(?:\\s*\\("
                                                      "\\s*\\d+(?:\\s*,\\s*\\d+)?\\s*\\))?))(.*)$"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(def.trimmed());
    if (!m.hasMatch())
        throw Error(QStringLiteral("Coluna ilegível: %1").arg(def));
    SchemaColumn c;
    c.name = m.captured(1).toUpper();
    // Dropping the blanks makes "varchar ( 4 )" and "VARCHAR(4)" the same type; the two-word type
    // gets its blank back below.
    c.type = collapse(m.captured(2)).remove(QLatin1Char(' '));
    if (c.type == QLatin1String("DOUBLEPRECISION"))
        c.type = QStringLiteral("DOUBLE PRECISION");
    kindOfType(c);
    const QString rest = collapse(m.captured(3));
    c.notNull = rest.contains(QLatin1String("NOT NULL"));
    // The quoted form comes first so that a literal with blanks is taken whole. The quotes stay in
    // the value: DEFAULT '0001' gives '0001' with them.
    static const QRegularExpression def_(QStringLiteral("DEFAULT\\s+('[^']*'|\\S+)"));
    const auto d = def_.match(rest);
    if (d.hasMatch())
        c.defaultValue = d.captured(1);
    return c;
}

SchemaTable parseTable(const QString &stmt) {
    static const QRegularExpression head(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\s*\\("),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(stmt);
    SchemaTable t;
    t.name = m.captured(1).toUpper();
    const QString body = parenthesised(stmt, int(m.capturedEnd(1)));
    for (const QString &part : splitTopLevel(body)) {
        // The part's first words decide what it is, and collapsing them first lets a clause be
        // broken over lines. What matches no constraint is read as a column.
        const QString up = collapse(part);
        if (up.startsWith(QLatin1String("PRIMARY KEY"))) {
            t.primaryKey = columnList(parenthesised(up, 0));
        } else if (up.startsWith(QLatin1String("UNIQUE"))) {
            t.uniques.append(columnList(parenthesised(up, 0)));
        } else if (up.startsWith(QLatin1String("FOREIGN KEY"))) {
            SchemaForeignKey fk;
            int end = 0;
            // `end` is the closing parenthesis of the key's own columns, and the search for
            // REFERENCES starts there. "FOREIGN KEY (CDFILIAL) REFERENCES FILIAL (CDFILIAL)" sets
            // it to 21, then gives table FILIAL with refColumns CDFILIAL.
            fk.columns = columnList(parenthesised(up, 0, &end));
            static const QRegularExpression ref(QStringLiteral("REFERENCES\\s+(\\w+)\\s*\\("));
            const auto r = ref.match(up, end);
            fk.table = r.captured(1);
            fk.refColumns = columnList(parenthesised(up, int(r.capturedEnd(1))));
            fk.cascade = up.contains(QLatin1String("ON DELETE CASCADE"));
            t.foreignKeys.append(fk);
        } else if (up.startsWith(QLatin1String("CHECK"))) {
            t.checks.append(parenthesised(part.simplified(), 0)); // literals keep their case
        } else if (up.startsWith(QLatin1String("CONSTRAINT"))) {
            // Refused outright; otherwise CONSTRAINT would be taken for a column name.
            throw Error(QStringLiteral("Restrição nomeada não suportada: %1").arg(part));
        } else {
            t.columns.append(parseColumn(part));
        }
    }
    return t;
}

} // namespace

// The pointer refers to an item of this table's own list, so it holds only while the table lives
// and its columns are not changed. Null means there is no such column.
const SchemaColumn *SchemaTable::column(const QString &n) const {
    for (const SchemaColumn &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const SchemaTable *SchemaCatalog::table(const QString &n) const {
    for (const SchemaTable &t : tables)
        if (t.name.compare(n, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

SchemaCatalog parseSchema(const QString &script) {
    // The patterns are anchored at the start, so a CREATE INDEX inside a routine's body is not
    // counted. UNIQUE is accepted but not recorded.
    static const QRegularExpression index(
        QStringLiteral("^CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+(\\w+)\\s+ON\\s+(\\w+)\\s*\\(([^)]*)\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression routine(
        QStringLiteral("^CREATE\\s+(?:OR\\s+(?:REPLACE|ALTER)\\s+)?(?:FUNCTION|PROCEDURE)\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trigger(
        QStringLiteral("^CREATE\\s+(?:OR\\s+(?:REPLACE|ALTER)\\s+)?TRIGGER\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    SchemaCatalog cat;
    for (const QString &stmt : splitSqlScript(script)) {
        // The first 40 characters are enough to recognise a table, which spares collapsing a long
        // body.
        const QString head = collapse(stmt.left(40));
        if (head.startsWith(QLatin1String("CREATE TABLE"))) {
            cat.tables.append(parseTable(stmt));
        } else if (const auto m = index.match(stmt); m.hasMatch()) {
            cat.indexes.append({m.captured(1).toUpper(), m.captured(2).toUpper(), columnList(m.captured(3))});
        } else if (const auto r = routine.match(stmt); r.hasMatch()) {
            cat.routines.append(r.captured(1).toUpper());
        } else if (const auto t = trigger.match(stmt); t.hasMatch()) {
            // A statement that fits none of the branches is passed over without an error.
            cat.triggers.append(t.captured(1).toUpper());
        }
    }
    return cat;
}

QString schemaScript(DbEngine engine) {
    ensureDbResources();
    // Indexed by the enum's integer value, so the names must stay in DbEngine's order, and a new
    // engine needs an entry here and in schemaCatalog().
    static const char *const files[] = {"sqlite", "postgresql", "firebird"};
    QFile f(QStringLiteral(":/est/db/schema/%1.sql").arg(QLatin1String(files[int(engine)])));
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Esquema do banco ausente: %1").arg(f.fileName()));
    return QString::fromUtf8(f.readAll());
}

const SchemaCatalog &schemaCatalog(DbEngine engine) {
    // The first call parses all three scripts, whichever engine is asked for, so an error in one
    // of them stops every engine. The catalogs then stay until the program ends, which keeps
    // pointers from table() and column() valid.
    static const SchemaCatalog catalogs[] = {parseSchema(schemaScript(DbEngine::SQLite)),
                                             parseSchema(schemaScript(DbEngine::PostgreSQL)),
                                             parseSchema(schemaScript(DbEngine::Firebird))};
    return catalogs[int(engine)];
}

} // namespace est
