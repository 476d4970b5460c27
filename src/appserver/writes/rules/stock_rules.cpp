// A stock position must not turn negative, unless the operator accepted it
// and the branch permits negative stock.
#include "appserver/sql_util.h"
#include "appserver/writes/rules/rule_support.h"
#include "appserver/writes/rules/rules.h"

#include <QHash>

namespace est::appserver {

using namespace rules;

namespace {

// Quantities are unrounded sums of doubles; a rounding remainder is not stock.
constexpr double kTolerance = 1e-9;

// Codes compared trimmed: the blank "none" code is " " when stored and may
// come as "" from a plan.
QString positionKey(const PositionKey &p) {
    const QChar sep(0x1f);
    return p.cdProduto.trimmed() + sep + p.cdAlmoxarife.trimmed() + sep + p.cdLocalEstoq.trimmed() + sep +
           p.nrLoteEstq.trimmed() + sep + p.nrSubLote.trimmed();
}

// The moves that would leave their position below zero.
QList<const PlannedMove *> negativeMoves(CallContext &ctx, const WritePlan &plan) {
    // Only a move that takes stock away can make a position negative.
    QHash<QString, QList<const PlannedMove *>> byBranch;
    for (const PlannedMove &m : plan.moves)
        if (m.delta < 0)
            byBranch[m.position.cdFilial.trimmed()].append(&m);
    QSet<const PlannedMove *> negative;
    for (auto it = byBranch.cbegin(); it != byBranch.cend(); ++it) {
        QStringList products;
        for (const PlannedMove *m : it.value())
            products << m->position.cdProduto.trimmed();
        QHash<QString, double> stock;
        forEachChunk(
            ctx,
            QStringLiteral("SELECT CDPRODUTO, CDALMOXARIFE, CDLOCALESTOQ, NRLOTEESTQ, NRSUBLOTE, QTESTOQUE"
                           " FROM POSESTOQUE WHERE CDFILIAL = ? AND CDPRODUTO IN (%1)"),
            {textValue(it.key())}, distinctValues(products), [&](Statement &q) {
                const PositionKey p{it.key(),
                                    q.value(0).toString(),
                                    q.value(1).toString(),
                                    q.value(2).toString(),
                                    q.value(3).toString(),
                                    q.value(4).toString()};
                stock.insert(positionKey(p), q.value(5).toDouble());
            });
        // Moves of one position add up (the plan should hold one per position).
        QHash<QString, double> after;
        for (const PlannedMove *m : it.value()) {
            const QString key = positionKey(m->position);
            after[key] = after.value(key, stock.value(key, 0.0)) + m->delta;
        }
        for (const PlannedMove *m : it.value())
            if (after.value(positionKey(m->position)) < -kTolerance)
                negative.insert(m);
    }
    QList<const PlannedMove *> ordered;
    for (const PlannedMove &m : plan.moves)
        if (negative.contains(&m))
            ordered << &m;
    return ordered;
}

} // namespace

bool acceptsNegativeStock(const QString &accepted) {
    return accepted.trimmed() == u"-1" ||
           accepted.contains(QLatin1String("#LIB00200_3#"), Qt::CaseInsensitive);
}

// One row per item of a position concerned: the plan's items at it, and the
// item the move names (an item the call removes is not in the plan).
void checkNegativeStock(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer) {
    if (plan.moves.isEmpty())
        return;
    if (acceptsNegativeStock(plan.accepted) && stockSetup(ctx, plan).permitsNegative)
        return;
    const QList<const PlannedMove *> moves = negativeMoves(ctx, plan);
    if (moves.isEmpty())
        return;
    QHash<QString, QList<const PlannedItem *>> itemsAt;
    QHash<QString, QString> productOf; // CDARVPROD -> CDPRODUTO
    for (const PlannedItem &i : plan.items) {
        itemsAt[positionKey(i.position)].append(&i);
        productOf.insert(i.cdArvProd, i.cdProduto);
    }
    QStringList unnamed; // products of items the call removes
    for (const PlannedMove *m : moves)
        if (!productOf.contains(m->cdArvProd))
            unnamed << m->cdArvProd;
    forEachChunk(ctx, QStringLiteral("SELECT CDARVPROD, CDPRODUTO FROM PRODUTO WHERE CDARVPROD IN (%1)"), {},
                 distinctValues(unnamed),
                 [&](Statement &q) { productOf.insert(q.value(0).toString(), q.value(1).toString()); });
    QSet<QString> named;
    const QString code = QStringLiteral("LIB00200_3");
    for (const PlannedMove *m : moves) {
        for (const PlannedItem *i : itemsAt.value(positionKey(m->position)))
            if (!named.contains(i->cdArvProd)) {
                named.insert(i->cdArvProd);
                answer.errors.append(itemRow(code, *i));
            }
        if (!m->cdArvProd.isEmpty() && !named.contains(m->cdArvProd)) {
            named.insert(m->cdArvProd);
            answer.errors.append({code, m->cdArvProd, productOf.value(m->cdArvProd)});
        }
    }
}

} // namespace est::appserver
