#include "appserver/sql_util.h"

#include "data/errors.h"
#include "data/packet.h"

#include "db/connection.h"
#include "net/dispatcher.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace est::appserver {

QVariant textValue(const QString &s) {
    return s.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
}

bool hasDate(const QDateTime &d) {
    return d.isValid() && !isZeroDate(d);
}

QDateTime dayStart(const QDateTime &d) {
    if (!d.isValid())
        return zeroDate();
    return QDateTime(d.date(), QTime(0, 0));
}

QDateTime nextDayStart(const QDateTime &d) {
    if (!d.isValid())
        return QDateTime(zeroDate().date().addDays(1), QTime(0, 0));
    // After the last day the date fields accept there is no midnight SQLite
    // can compare (it keeps dates as texts of four-digit years): the last
    // millisecond of that day bounds it instead, the same on every engine.
    static const QDate lastDay(9999, 12, 31);
    if (d.date() >= lastDay)
        return QDateTime(lastDay, QTime(23, 59, 59, 999));
    return QDateTime(d.date().addDays(1), QTime(0, 0));
}

QString placeholders(qsizetype n) {
    QString s;
    s.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i)
        s += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return s;
}

namespace {

// Up to this many values a plain IN list is cheap to prepare and plans best.
constexpr qsizetype kPlainList = 100;
// Values per insert into EST_LISTA: the block's input message stays far below
// Firebird's limits.
constexpr qsizetype kFirebirdChunk = 128;
// EST_LISTA.VALOR's width: a longer value matches no code of the suite.
constexpr qsizetype kFirebirdValueWidth = 100;

// A list value as text even when empty: the empty value names the empty code, on every engine.
QString listValue(const QString &v) { return v.isNull() ? QStringLiteral("") : v; }

QString fillBlock(qsizetype n) {
    QStringList params{QStringLiteral("N INTEGER = ?")}, inserts;
    for (qsizetype i = 0; i < n; ++i) {
        params << QStringLiteral("V%1 VARCHAR(%2) = ?").arg(i).arg(kFirebirdValueWidth);
        inserts << QStringLiteral("INSERT INTO EST_LISTA (NRLISTA, VALOR) VALUES (:N, :V%1);").arg(i);
    }
    return QStringLiteral("EXECUTE BLOCK (%1) AS BEGIN %2 END").arg(params.join(QStringLiteral(", ")),
                                                                   inserts.join(QLatin1Char(' ')));
}

// The list's rows in EST_LISTA under a number of their own; answers the number.
int fillFirebirdList(CallContext &c, const QStringList &values) {
    thread_local int serial = 0;
    const int list = ++serial;
    QStringList kept;
    kept.reserve(values.size());
    for (const QString &v : values)
        if (v.size() <= kFirebirdValueWidth)
            kept << listValue(v);
    // Full blocks share one prepared statement; preparing is most of their cost.
    QSqlQuery full(c.db);
    bool prepared = false;
    for (qsizetype i = 0; i < kept.size(); i += kFirebirdChunk) {
        const qsizetype n = std::min(kFirebirdChunk, kept.size() - i);
        QVariantList row{list};
        for (qsizetype k = 0; k < n; ++k)
            row << kept[i + k];
        if (n < kFirebirdChunk) {
            c.run(fillBlock(n), row, false);
            continue;
        }
        if (!prepared && !(prepared = full.prepare(fillBlock(kFirebirdChunk))))
            throw Error(QStringLiteral("Erro de banco de dados: %1").arg(full.lastError().text()));
        for (int k = 0; k < row.size(); ++k)
            full.bindValue(k, row[k]);
        if (!full.exec())
            throw Error(QStringLiteral("Erro de banco de dados: %1").arg(full.lastError().text()));
    }
    return list;
}

QString jsonArray(const QStringList &values) {
    QJsonArray a;
    for (const QString &v : values)
        a.append(v);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// A PostgreSQL array literal: every element quoted, so none reads as NULL.
QString textArray(const QStringList &values) {
    QString out;
    out.reserve(values.size() * 12 + 2);
    out += QLatin1Char('{');
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        out += QLatin1Char('"');
        for (const QChar ch : values[i]) {
            if (ch == QLatin1Char('"') || ch == QLatin1Char('\\'))
                out += QLatin1Char('\\');
            out += ch;
        }
        out += QLatin1Char('"');
    }
    out += QLatin1Char('}');
    return out;
}

} // namespace

QString inList(const QString &expr, const QStringList &values, QVariantList &binds) {
    if (values.isEmpty())
        return QStringLiteral("1 = 0");
    // Firebird refuses IN lists of more than 1500 values.
    constexpr qsizetype chunk = 1000;
    QStringList groups;
    for (qsizetype i = 0; i < values.size(); i += chunk) {
        const qsizetype n = std::min(chunk, values.size() - i);
        groups << QStringLiteral("%1 IN (%2)").arg(expr, placeholders(n));
        for (qsizetype k = 0; k < n; ++k)
            binds << values[i + k];
    }
    return groups.size() == 1 ? groups.first()
                              : QStringLiteral("(%1)").arg(groups.join(QStringLiteral(" OR ")));
}

QString inList(CallContext &c, const QString &expr, const QStringList &values, QVariantList &binds) {
    if (values.size() > kMaxListValues)
        throw Error(QStringLiteral("A lista de seleção tem %1 valores; o limite é %2. Escolha menos itens ou use um intervalo.")
                        .arg(values.size())
                        .arg(kMaxListValues));
    if (values.isEmpty())
        return QStringLiteral("1 = 0");
    if (values.size() <= kPlainList) {
        for (const QString &v : values)
            binds << listValue(v);
        return QStringLiteral("%1 IN (%2)").arg(expr, placeholders(values.size()));
    }
    switch (engineOf(c.db)) {
    case DbEngine::SQLite:
        binds << jsonArray(values);
        return QStringLiteral("%1 IN (SELECT value FROM json_each(?))").arg(expr);
    case DbEngine::PostgreSQL:
        // An array compared with = ANY is hashed once; a set-returning function
        // in an IN subquery would be scanned again for every row.
        binds << textArray(values);
        return QStringLiteral("%1 = ANY(CAST(? AS TEXT[]))").arg(expr);
    case DbEngine::Firebird:
        binds << fillFirebirdList(c, values);
        return QStringLiteral("%1 IN (SELECT VALOR FROM EST_LISTA WHERE NRLISTA = ?)").arg(expr);
    }
    throw Error(QStringLiteral("Banco de dados sem suporte a listas de seleção."));
}

} // namespace est::appserver
