#include "appserver/writes/rules/rule_support.h"

#include "appserver/sql_util.h"

namespace est::appserver::rules {

namespace {

// Well under every engine's limit on IN lists and bound values.
constexpr qsizetype kChunk = 500;

// A chunk is padded to one of a few sizes by repeating its last value, so the
// connection keeps a few prepared texts per query instead of one per length.
qsizetype paddedSize(qsizetype n) {
    for (qsizetype size : {qsizetype(8), qsizetype(64)})
        if (n <= size)
            return size;
    return kChunk;
}

} // namespace

QStringList distinctValues(const QStringList &values) {
    QStringList out;
    QSet<QString> seen;
    for (const QString &v : values) {
        if (v.isEmpty() || seen.contains(v))
            continue;
        seen.insert(v);
        out << v;
    }
    return out;
}

void forEachChunk(CallContext &ctx, const QString &sql, const QVariantList &before, const QStringList &values,
                  const std::function<void(Statement &)> &row) {
    for (qsizetype i = 0; i < values.size(); i += kChunk) {
        const qsizetype n = std::min(kChunk, values.size() - i);
        const qsizetype size = paddedSize(n);
        QVariantList binds = before;
        for (qsizetype k = 0; k < size; ++k)
            binds << textValue(values[i + std::min(k, n - 1)]);
        Statement q = ctx.run(sql.arg(placeholders(size)), binds);
        while (q.next())
            row(q);
    }
}

QSet<QString> selectSet(CallContext &ctx, const QString &sql, const QVariantList &before,
                        const QStringList &values) {
    QSet<QString> out;
    forEachChunk(ctx, sql, before, values, [&](Statement &q) { out.insert(q.value(0).toString()); });
    return out;
}

StockSetup stockSetup(CallContext &ctx, const WritePlan &plan) {
    const QString type =
        plan.cdTipoOper.trimmed().isEmpty() ? QStringLiteral("10") : plan.cdTipoOper.trimmed();
    // The entry's own operation type first, the screen's entry row else.
    Statement q =
        ctx.run(QStringLiteral("SELECT IDPERMESTNEG, IDUTILALMOX, IDUTILLCESTQ FROM PARAMESTOQUE"
                               " WHERE CDFILIAL = ? AND IDENTRSAIDOP = 'E' AND CDTIPOOPER IN (?, '10')"
                               " ORDER BY CASE WHEN CDTIPOOPER = ? THEN 0 ELSE 1 END"),
                {textValue(plan.cdFiliMovi.trimmed()), textValue(type), textValue(type)});
    StockSetup s;
    if (q.next()) {
        const auto yes = [&](int i) { return q.value(i).toString().trimmed() == QLatin1String("S"); };
        s.permitsNegative = yes(0);
        s.usesWarehouses = yes(1);
        s.usesLocations = yes(2);
    }
    return s;
}

ErrorRow itemRow(const QString &code, const PlannedItem &item) {
    return {code, item.cdArvProd, item.cdProduto};
}

QStringList itemProducts(const WritePlan &plan) {
    QStringList codes;
    codes.reserve(plan.items.size());
    for (const PlannedItem &i : plan.items)
        codes << i.cdProduto;
    return distinctValues(codes);
}

} // namespace est::appserver::rules
