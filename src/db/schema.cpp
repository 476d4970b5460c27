/*
 * Creates the tables, fills them with the demo rows and checks what a database already holds. What
 * should be there comes from the schema catalog of the connection's engine, and the demo rows are
 * checked against that catalog before they are inserted. initDemoIfEmpty() puts the steps in
 * order, while createSchema() and loadDemoData() each run in a transaction of their own, so a
 * failed step throws and its changes are rolled back.
 */
#include "schema.h"

#include "connection.h"
#include "data/errors.h"
#include "demo_data.h"
#include "schema_catalog.h"
#include "sql_script.h"

#include <QSqlError>
#include <QSqlQuery>

namespace est {

namespace {

// Rolls back unless committed.
class Transaction {
public:
    // If the start fails, the constructor throws and the destructor does not run, so nothing is
    // rolled back that never began. The connection is held by reference and must outlive this
    // object.
    explicit Transaction(QSqlDatabase &db) : m_db(db) {
        if (!m_db.transaction())
            throw Error(
                QStringLiteral("Não foi possível iniciar a transação: %1").arg(m_db.lastError().text()));
    }
    ~Transaction() {
        if (m_open)
            m_db.rollback();
    }
    void commit() {
        m_open = false;
        if (!m_db.commit())
            throw Error(QStringLiteral("Não foi possível gravar: %1").arg(m_db.lastError().text()));
    }

private:
    QSqlDatabase &m_db;
    bool m_open = true;
};

QStringList userTables(const QSqlDatabase &db) {
    QStringList names;
    // A driver may put a schema name in front: "public.filial" becomes "FILIAL", the form the
    // catalog's names have.
    for (const QString &t : db.tables(QSql::Tables))
        names.append(t.section(QLatin1Char('.'), -1).toUpper());
    return names;
}

} // namespace

// Compares table names only: other tables are ignored, and columns are not looked at.
bool schemaExists(QSqlDatabase &db) {
    const QStringList present = userTables(db);
    for (const SchemaTable &t : schemaCatalog(engineOf(db)).tables)
        if (!present.contains(t.name))
            return false;
    return true;
}

void createSchema(QSqlDatabase &db) {
    // Read and split before the transaction starts, so a missing script fails without touching the
    // database.
    const QStringList statements = splitSqlScript(schemaScript(engineOf(db)));
    Transaction tx(db);
    for (const QString &stmt : statements) {
        // The query lives for one pass of the loop, so it is gone before the commit or a rollback.
        QSqlQuery q(db);
        if (!q.exec(stmt))
            throw Error(
                QStringLiteral("Erro ao criar o esquema: %1\n%2").arg(q.lastError().text(), stmt.left(200)));
    }
    tx.commit();
}

void loadDemoData(QSqlDatabase &db, const QDate &base) {
    const SchemaCatalog &catalog = schemaCatalog(engineOf(db));
    Transaction tx(db);
    for (const DemoTable &t : demoData()) {
        const SchemaTable *table = catalog.table(t.name);
        if (!table)
            throw Error(QStringLiteral("Dados de demonstração para tabela inexistente: %1").arg(t.name));
        // Kinds, marks and t.columns run in parallel: entry i of each describes the same column,
        // and so does value i of a row.
        QList<FieldKind> kinds;
        QStringList marks;
        for (const QString &c : t.columns) {
            const SchemaColumn *col = table->column(c);
            if (!col)
                throw Error(QStringLiteral("Dados de demonstração: coluna %1.%2 inexistente").arg(t.name, c));
            kinds.append(col->kind);
            marks.append(QStringLiteral("?"));
        }
        QSqlQuery q(db);
        // Names cannot be bound, so they go into the text, but only after the catalog lookups
        // above have found them. Two columns A and B give "(A, B) VALUES (?, ?)".
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table->name, t.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        if (!q.prepare(sql))
            throw Error(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
        // One prepared statement serves all rows of the table. The number in the error counts rows
        // within that table from 1, not lines of the file.
        for (int r = 0; r < t.rows.size(); ++r) {
            for (int i = 0; i < kinds.size(); ++i)
                q.bindValue(i, demoValue(t.rows[r][i], kinds[i], base));
            if (!q.exec())
                throw Error(QStringLiteral("Dados de demonstração, %1 linha %2: %3")
                                .arg(t.name)
                                .arg(r + 1)
                                .arg(q.lastError().text()));
        }
    }
    tx.commit();
}

bool schemaHoldsNoRows(QSqlDatabase &db) {
    for (const SchemaTable &t : schemaCatalog(engineOf(db)).tables) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT 1 FROM %1").arg(t.name)))
            throw Error(QStringLiteral("Erro ao ler %1: %2").arg(t.name, q.lastError().text()));
        // The first row found settles the answer, so a large table is not read through.
        if (q.next())
            return false;
    }
    return true;
}

void initDemoIfEmpty(QSqlDatabase &db, const QDate &base) {
    // Only a database without tables gets the schema. One that holds some of the schema's tables
    // but not all is refused like a foreign one.
    if (userTables(db).isEmpty())
        createSchema(db);
    else if (!schemaExists(db))
        throw Error(QStringLiteral("O banco de dados tem tabelas, mas não as do sistema."));
    // Schema and data are two transactions (Firebird cannot fill a table in
    // the transaction that creates it): a set-up cut short between them
    // leaves tables without a row, and this start loads the data then.
    if (schemaHoldsNoRows(db))
        loadDemoData(db, base);
}

} // namespace est
