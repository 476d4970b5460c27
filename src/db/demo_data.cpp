/*
 * Reads "|"-separated text into tables of raw strings and later turns single strings into typed
 * values. parseDemoData() checks only the shape of the text, and demoData() keeps its result for
 * later calls. Conversion waits for demoValue(), because the text itself holds neither the column
 * kinds nor the day that "@0" stands for.
 */
#include "demo_data.h"

#include "data/errors.h"
#include "db_resources.h"
#include "sql_columns.h"

#include <QFile>
#include <QRegularExpression>
#include <QTime>

namespace est {

QDate demoBaseDate() {
    return QDate(2026, 12, 1);
}

QDate demoBaseDateFor(const QDate &setUpDay) {
    // Branch 0001's entries of the nine days up to "@0" are a screenful.
    constexpr int firstFullDay = 10;
    // Set up on 2026-12-09, the base is that day minus 9 days, 2026-11-30; from the 10th on the
    // day itself is kept.
    return setUpDay.day() >= firstFullDay ? setUpDay : setUpDay.addDays(-setUpDay.day());
}

QList<DemoTable> parseDemoData(const QString &text) {
    QList<DemoTable> tables;
    DemoTable *cur = nullptr;
    bool header = false;
    int lineNo = 0;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        ++lineNo;
        QString line = raw;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            tables.append({line.mid(1, line.size() - 2).trimmed().toUpper(), {}, {}});
            // An append may move the list's items, so the pointer is taken anew after each one.
            cur = &tables.last();
            header = true;
            continue;
        }
        if (!cur)
            throw Error(QStringLiteral("Dados de demonstração, linha %1: fora de uma tabela.").arg(lineNo));
        const QStringList values = line.split(QLatin1Char('|'));
        if (header) {
            for (const QString &c : values)
                cur->columns.append(c.trimmed().toUpper());
            header = false;
        } else if (values.size() != cur->columns.size()) {
            throw Error(QStringLiteral("Dados de demonstração, linha %1: %2 valores para %3 colunas.")
                            .arg(lineNo)
                            .arg(values.size())
                            .arg(cur->columns.size()));
        } else {
            // Values stay untrimmed, so blanks beside a "|" are data. The count check above lets a
            // loader index a row by column position.
            cur->rows.append(values);
        }
    }
    return tables;
}

const QList<DemoTable> &demoData() {
    // Filled on the first call. If the lambda throws, the static stays unset and the next call
    // tries again.
    static const QList<DemoTable> data = [] {
        ensureDbResources();
        QFile f(QStringLiteral(":/est/db/demo/demo.txt"));
        if (!f.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Dados de demonstração ausentes."));
        return parseDemoData(QString::fromUtf8(f.readAll()));
    }();
    return data;
}

QVariant demoValue(const QString &text, FieldKind kind, const QDate &base) {
    if (text == QLatin1String("\\N"))
        return nullOf(kind);
    bool ok = true;
    QVariant v;
    switch (kind) {
    case FieldKind::String:
        return text;
    case FieldKind::Integer:
        v = text.toLongLong(&ok);
        break;
    case FieldKind::Float:
        v = text.toDouble(&ok);
        break;
    case FieldKind::Boolean:
        // Any text other than "S" is false and raises no error.
        v = text == QLatin1String("S");
        break;
    case FieldKind::DateTime: {
        // The time part is optional and defaults to midnight: with base 2026-12-01, "@-3 10:30"
        // gives 2026-11-28 10:30 and "@0" gives 2026-12-01 00:00.
        static const QRegularExpression re(QStringLiteral("^@([+-]?\\d+)(?:\\s+(\\d{1,2}):(\\d{2}))?$"));
        const auto m = re.match(text);
        ok = m.hasMatch();
        if (ok) {
            const QTime t =
                m.captured(2).isEmpty() ? QTime(0, 0) : QTime(m.captured(2).toInt(), m.captured(3).toInt());
            v = QDateTime(base.addDays(m.captured(1).toInt()), t);
        }
        break;
    }
    }
    if (!ok)
        throw Error(QStringLiteral("Valor de demonstração inválido: %1").arg(text));
    return v;
}

} // namespace est
