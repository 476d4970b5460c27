#pragma once
// What a schema script declares: tables with their columns, keys and checks.
// The demo loader takes column kinds from it, and the tests compare the
// engines' scripts with it.
#include "connection.h"
#include "data/packet.h"

#include <QList>
#include <QStringList>

namespace est {

struct SchemaColumn {
    QString name;
    QString type; // as declared, upper case, blanks collapsed: "VARCHAR(4)"
    FieldKind kind = FieldKind::String;
    int size = 0; // strings
    bool notNull = false;
    QString defaultValue; // as written, empty when none
};

struct SchemaForeignKey {
    QStringList columns;
    QString table;
    QStringList refColumns;
    bool cascade = false;
    bool operator==(const SchemaForeignKey &) const = default;
};

struct SchemaTable {
    QString name;
    QList<SchemaColumn> columns;
    QStringList primaryKey;
    QList<QStringList> uniques;
    QList<SchemaForeignKey> foreignKeys;
    QStringList checks; // condition text, blanks collapsed
    const SchemaColumn *column(const QString &name) const;
};

struct SchemaIndex {
    QString name;
    QString table;
    QStringList columns;
};

struct SchemaCatalog {
    QList<SchemaTable> tables;
    QList<SchemaIndex> indexes;
    QStringList routines; // functions and procedures, upper case
    QStringList triggers; // upper case
    const SchemaTable *table(const QString &name) const;
};

// Throws Error on a CREATE TABLE it cannot read.
SchemaCatalog parseSchema(const QString &script);

// The engine's schema script, from the library's resources.
QString schemaScript(DbEngine engine);
const SchemaCatalog &schemaCatalog(DbEngine engine);

} // namespace est
