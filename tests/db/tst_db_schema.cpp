// The three schema scripts declare the same tables, columns, keys and checks,
// and hold the tables the look-ups and the application server rely on.
#include "data/errors.h"
#include "db/schema_catalog.h"

#include <QTest>

using namespace est;

// Checks the parsed schema catalogs of the three engines against each other, with SQLite's as the
// reference. A fixed list of table names tests the reference itself, since a table absent from
// every script would otherwise go unnoticed. One row per reference table and engine then compares
// columns and constraints, and another test compares table order, indexes, triggers and routines.
// The last test feeds the parser a small script with known results. The metatype declared here
// lets an engine travel through the QTest data columns.
Q_DECLARE_METATYPE(est::DbEngine)

class TstDbSchema : public QObject {
    Q_OBJECT
private slots:
    void requiredTables();
    void sameAsSqlite_data();
    void sameAsSqlite();
    void engineObjects_data();
    void engineObjects();
    void parserSeesConstraints();
};

void TstDbSchema::requiredTables() {
    const SchemaCatalog &cat = schemaCatalog(DbEngine::SQLite);
    for (const char *t :
         {"FORNECEDOR",   "CLIENTE",   "FILIAL",        "PRODUTO",    "SERIEENTR",    "ALMOXARIFADO",
          "LOCALESTOQUE", "LANCESTQ",  "ITLANCESTQ",    "CONTAPAGAR", "PARAMESTOQUE", "POSESTOQUE",
          "PRODFILI",     "AUDITORIA", "ITAUDITORIA",   "INVENTARIO", "FECHAMENTO",   "CONSUMO",
          "ORCAMENTO",    "FORMAPGTO", "FORMAPGTOPARC", "OPERALMOX",  "OPERLOCAL",    "NUMERACAO"})
        QVERIFY2(cat.table(QLatin1String(t)), t);
    // The stock parameters are read as one packet of 27 fields beside the key's two.
    const SchemaTable *param = cat.table(QStringLiteral("PARAMESTOQUE"));
    // The loop above has already found this table, and a failed QVERIFY2 leaves the test, so param
    // is not null here.
    QCOMPARE(param->columns.size(), 27);
    QCOMPARE(param->primaryKey, (QStringList{"CDFILIAL", "IDENTRSAIDOP", "CDTIPOOPER"}));
}

void TstDbSchema::sameAsSqlite_data() {
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QString>("table");
    // The rows come from the reference alone, so a table that only another engine declares gets no
    // row; the count and name checks in engineObjects() catch it.
    for (const SchemaTable &t : schemaCatalog(DbEngine::SQLite).tables) {
        QTest::newRow(qPrintable(QStringLiteral("postgresql:") + t.name)) << DbEngine::PostgreSQL << t.name;
        QTest::newRow(qPrintable(QStringLiteral("firebird:") + t.name)) << DbEngine::Firebird << t.name;
    }
}

void TstDbSchema::sameAsSqlite() {
    QFETCH(DbEngine, engine);
    QFETCH(QString, table);
    const SchemaTable *ref = schemaCatalog(DbEngine::SQLite).table(table);
    const SchemaTable *t = schemaCatalog(engine).table(table);
    QVERIFY2(t, "table missing");
    // Must come before the loop, which indexes both lists with the same i. Columns are matched by
    // position, so a reordered script fails too.
    QCOMPARE(t->columns.size(), ref->columns.size());
    for (int i = 0; i < ref->columns.size(); ++i) {
        const SchemaColumn &a = ref->columns[i], &b = t->columns[i];
        QCOMPARE(b.name, a.name);
        QCOMPARE(b.type, a.type);
        QCOMPARE(b.notNull, a.notNull);
        QCOMPARE(b.defaultValue, a.defaultValue);
    }
    QCOMPARE(t->primaryKey, ref->primaryKey);
    QCOMPARE(t->uniques, ref->uniques);
    QCOMPARE(t->foreignKeys.size(), ref->foreignKeys.size());
    // Keys are paired by position: the same foreign keys declared in another order fail.
    for (int i = 0; i < ref->foreignKeys.size(); ++i)
        QVERIFY(t->foreignKeys[i] == ref->foreignKeys[i]);
    QCOMPARE(t->checks, ref->checks);
}

void TstDbSchema::engineObjects_data() {
    QTest::addColumn<DbEngine>("engine");
    QTest::addColumn<QStringList>("routines");
    // This row compares SQLite with itself, so what it really tests is that the script has no
    // routines and does have triggers.
    QTest::newRow("sqlite") << DbEngine::SQLite << QStringList{};
    QTest::newRow("postgresql") << DbEngine::PostgreSQL << QStringList{"NVL", "CONTAPAGAR_BAIXADA"};
    QTest::newRow("firebird") << DbEngine::Firebird << QStringList{"PARAM", "NVLSTR"};
}

void TstDbSchema::engineObjects() {
    QFETCH(DbEngine, engine);
    QFETCH(QStringList, routines);
    const SchemaCatalog &cat = schemaCatalog(engine);
    QCOMPARE(cat.routines, routines);
    // Same tables in the same order (parents first), same indexes and triggers.
    const SchemaCatalog &ref = schemaCatalog(DbEngine::SQLite);
    QCOMPARE(cat.triggers, ref.triggers);
    // Without this, three catalogs with no triggers at all would compare equal and pass.
    QVERIFY(!ref.triggers.isEmpty());
    QCOMPARE(cat.tables.size(), ref.tables.size());
    for (int i = 0; i < ref.tables.size(); ++i)
        QCOMPARE(cat.tables[i].name, ref.tables[i].name);
    QCOMPARE(cat.indexes.size(), ref.indexes.size());
    for (int i = 0; i < ref.indexes.size(); ++i) {
        QCOMPARE(cat.indexes[i].name, ref.indexes[i].name);
        // Firebird caps an index at 16 columns: a wider one keeps its first 16 there.
        const qsizetype most = engine == DbEngine::Firebird ? 16 : ref.indexes[i].columns.size();
        // mid() stops at the end of the list: with a limit of 16, an 18-column index is expected
        // with 16 columns and a 3-column one with all 3.
        QCOMPARE(cat.indexes[i].columns, ref.indexes[i].columns.mid(0, most));
    }
}

// The comparison above is only as good as what the parser reads.
void TstDbSchema::parserSeesConstraints() {
    // The script mixes what could mislead a split on semicolons or commas: a semicolon in a
    // comment, routine bodies ended by ^ under SET TERM, and commas nested in parentheses.
    const SchemaCatalog cat = parseSchema(QStringLiteral(
        "-- a comment; with a semicolon\n"
        "CREATE TABLE A (X VARCHAR(4) NOT NULL, Y DOUBLE PRECISION DEFAULT 0 NOT NULL, Z TIMESTAMP,\n"
        "  PRIMARY KEY (X), UNIQUE (Y, Z), CHECK (Y >= 0 AND X IN ('a', 'b')));\n"
        "CREATE TABLE B (X VARCHAR(4), FOREIGN KEY (X) REFERENCES A (X) ON DELETE CASCADE);\n"
        "SET TERM ^ ;\nCREATE PROCEDURE P (Q INTEGER) AS BEGIN SUSPEND; END^\n"
        "CREATE TRIGGER T FOR B BEFORE DELETE AS BEGIN EXIT; END^\nSET TERM ; ^\n"
        "CREATE INDEX IX_B ON B (X);"));
    QCOMPARE(cat.tables.size(), 2);
    const SchemaTable &a = cat.tables[0];
    QCOMPARE(a.columns.size(), 3);
    QCOMPARE(a.columns[0].kind, FieldKind::String);
    QCOMPARE(a.columns[0].size, 4);
    QCOMPARE(a.columns[1].type, QStringLiteral("DOUBLE PRECISION"));
    // The default ends at 0 and must not swallow the NOT NULL that follows it.
    QCOMPARE(a.columns[1].defaultValue, QStringLiteral("0"));
    QVERIFY(a.columns[1].notNull && !a.columns[2].notNull);
    QCOMPARE(a.columns[2].kind, FieldKind::DateTime);
    QCOMPARE(a.primaryKey, QStringList{"X"});
    // One inner list per UNIQUE clause, so a two-column clause is a single entry.
    QCOMPARE(a.uniques, (QList<QStringList>{{"Y", "Z"}}));
    // The clause's outer parentheses are dropped, while the inner ones and the quotes stay.
    QCOMPARE(a.checks, QStringList{"Y >= 0 AND X IN ('a', 'b')"});
    // value(0) gives an empty key if none was parsed, so the next comparison fails instead of an
    // index going out of range.
    const SchemaForeignKey fk = cat.tables[1].foreignKeys.value(0);
    QCOMPARE(fk.table, QStringLiteral("A"));
    QVERIFY(fk.cascade);
    QCOMPARE(cat.routines, QStringList{"P"});
    QCOMPARE(cat.triggers, QStringList{"T"});
    QCOMPARE(cat.indexes.size(), 1);
}

QTEST_GUILESS_MAIN(TstDbSchema)
#include "tst_db_schema.moc"
