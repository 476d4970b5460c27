// Rules on the entry as a whole: its document, its days and its branch.
#include "appserver/sql_util.h"
#include "appserver/writes/rules/rule_support.h"
#include "appserver/writes/rules/rules.h"

namespace est::appserver {

namespace {

QString dayText(const QDateTime &d) {
    return d.date().toString(QStringLiteral("dd/MM/yyyy"));
}

// The column that holds the party of each party kind; anything else has none.
QString partyColumn(const QString &kind) {
    const QString k = kind.trimmed();
    if (k == u"F")
        return QStringLiteral("CDFORNECED");
    if (k == u"C")
        return QStringLiteral("CDCLIENTE");
    if (k == u"L")
        return QStringLiteral("CDFILIEMIT");
    return {};
}

} // namespace

// The same document (branch, party, series, number) on another entry.
void checkDocumentRegistered(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer) {
    const QString number = plan.nrNotaFisc.trimmed();
    const QString party = partyColumn(plan.idOrigDestNf);
    if (number.isEmpty() || party.isEmpty() || plan.partyCode.trimmed().isEmpty())
        return;
    const QString series = plan.cdSerieEntr.trimmed();
    QVariantList binds{textValue(plan.cdFilial.trimmed()), textValue(number),
                       textValue(plan.idOrigDestNf.trimmed()), textValue(plan.partyCode.trimmed())};
    QString seriesTest = QStringLiteral("(CDSERIEENTR IS NULL OR CDSERIEENTR = '')");
    if (!series.isEmpty()) {
        seriesTest = QStringLiteral("CDSERIEENTR = ?");
        binds << textValue(series);
    }
    binds << textValue(plan.nrLancEstq.trimmed());
    Statement q =
        ctx.run(QStringLiteral("SELECT MIN(NRLANCESTQ) FROM LANCESTQ WHERE CDFILIAL = ? AND NRNOTAFISC = ?"
                               " AND IDORIGDESTNF = ? AND %1 = ? AND %2 AND NRLANCESTQ <> ?")
                    .arg(party, seriesTest),
                binds);
    if (q.next() && !q.value(0).isNull())
        answer.errors.append({QStringLiteral("EST11000_1"), number, q.value(0).toString()});
}

// A day closing of the moving branch on the entry's day, or on any day the
// call's stock evolution covers (the two dates the client sends).
void checkClosedDay(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer) {
    QStringList ranges;
    QVariantList binds{textValue(plan.cdFiliMovi.trimmed())};
    const auto range = [&](const QDateTime &from, const QDateTime &to) {
        ranges << QStringLiteral("(DTFECHAMENTO >= ? AND DTFECHAMENTO < ?)");
        binds << dayStart(from) << nextDayStart(to);
    };
    if (hasDate(plan.dtLancEstq))
        range(plan.dtLancEstq, plan.dtLancEstq);
    if (hasDate(plan.dtEvolIni) && hasDate(plan.dtEvolFim)) {
        if (plan.dtEvolIni <= plan.dtEvolFim)
            range(plan.dtEvolIni, plan.dtEvolFim);
        else
            range(plan.dtEvolFim, plan.dtEvolIni);
    }
    if (ranges.isEmpty())
        return;
    Statement q =
        ctx.run(QStringLiteral("SELECT MIN(DTFECHAMENTO) FROM FECHAMENTO WHERE CDFILIAL = ? AND (%1)")
                    .arg(ranges.join(QStringLiteral(" OR "))),
                binds);
    if (q.next() && !q.value(0).isNull())
        answer.errors.append(
            {QStringLiteral("LIB00200_2"), plan.cdFiliMovi.trimmed(), dayText(q.value(0).toDateTime())});
}

void checkPendingInventory(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer) {
    Statement q = ctx.run(
        QStringLiteral("SELECT MIN(NRINVENTARIO) FROM INVENTARIO WHERE CDFILIAL = ? AND IDSITUINVENT = 'P'"),
        {textValue(plan.cdFiliMovi.trimmed())});
    if (q.next() && !q.value(0).isNull())
        answer.errors.append(
            {QStringLiteral("LIB00200_4"), plan.cdFiliMovi.trimmed(), q.value(0).toString()});
}

// The index the company's personalisation names must have a value from the
// entry's day or before it; a company without an index is not checked.
void checkFinancialIndex(CallContext &ctx, const WritePlan &plan, RuleAnswer &answer) {
    Statement q = ctx.run(QStringLiteral("SELECT P.CDINDICEFIN, (SELECT COUNT(*) FROM VALORINDICE V"
                                         " WHERE V.CDINDICEFIN = P.CDINDICEFIN AND V.DTVALOR < ?)"
                                         " FROM FILIAL F JOIN PERSONALIZACAO P ON P.CDEMPRESA = F.CDEMPRESA"
                                         " WHERE F.CDFILIAL = ? AND P.CDINDICEFIN IS NOT NULL"),
                          {nextDayStart(plan.dtLancEstq), textValue(plan.cdFilial.trimmed())});
    if (q.next() && q.value(1).toLongLong() == 0)
        answer.errors.append({QStringLiteral("INDICEFIN"), q.value(0).toString(), dayText(plan.dtLancEstq)});
}

} // namespace est::appserver
