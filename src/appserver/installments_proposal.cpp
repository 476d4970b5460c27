// The installment schedule proposed for a document (CriaVencimentos), from
// the payment form of the party: the days of each installment, the due dates
// counted from the issue date (the entry date when there is none) and the
// values, which add up to the document value to the cent.
//
// The answer is the 3 x n array [[days...], [due dates...], [values...]];
// n is 0 when the value is not positive or the party has no payment form.
#include "appserver/server_objects.h"
#include "appserver/sql_util.h"

#include "data/cent_split.h"
#include "data/errors.h"

#include <QJsonArray>

namespace est::appserver {

namespace {

struct Share {
    int days = 0;
    double percent = 0;
};

QString paymentForm(CallContext &c, const QString &kind, const QString &supplier, const QString &customer) {
    Statement q = kind == QLatin1String("C")
                      ? c.run(QStringLiteral("SELECT IDTPFORPGTCL FROM CLIENTE WHERE CDCLIENTE = ?"),
                              {textValue(customer)})
                      : c.run(QStringLiteral("SELECT IDTPFORPGTFO FROM FORNECEDOR WHERE CDFORNECED = ?"),
                              {textValue(supplier)});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

QList<Share> shares(CallContext &c, const QString &form) {
    Statement q = c.run(QStringLiteral("SELECT QTDIASPARC, PCPARCELA FROM FORMAPGTOPARC"
                                       " WHERE IDTPFORPGT = ? ORDER BY NRSEQPARC"),
                        {textValue(form)});
    QList<Share> list;
    while (q.next())
        list << Share{q.value(0).toInt(), q.value(1).toDouble()};
    return list;
}

RemoteResult CriaVencimentos(CallContext &c) {
    const QString supplier = c.str(0).trimmed();
    const double value = c.dbl(1);
    const QDateTime issue = c.date(2);
    const QDateTime entry = c.date(3);
    const QString kind = c.str(4).trimmed();
    const QString customer = c.str(5).trimmed();

    QJsonArray days, dueDates, values;
    const auto answer = [&] { return RemoteResult::fromJson(QJsonArray{days, dueDates, values}); };

    if (!(value > 0) || toCents(value) <= 0)
        return answer();
    const QString form = paymentForm(c, kind, supplier, customer);
    if (form.isEmpty())
        return answer();
    const QList<Share> parts = shares(c, form);
    QList<double> percents;
    for (const Share &s : parts)
        percents << s.percent;
    const QList<qint64> cents = splitCents(value, percents);
    if (cents.isEmpty())
        return answer();

    const bool hasIssue = hasDate(issue);
    const bool hasEntry = hasDate(entry);
    if (!hasIssue && !hasEntry)
        throw Error(
            QStringLiteral("Informe a data de emissão ou a data de entrada para calcular os vencimentos."));
    const QDate base = (hasIssue ? issue : entry).date();

    // The sum is exact to the cent: the last installment takes the rest.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        days.append(parts[i].days);
        dueDates.append(dateToWire(QDateTime(base.addDays(parts[i].days), QTime(0, 0))));
        values.append(double(cents[i]) / 100.0);
    }
    return answer();
}

} // namespace

void registerInstallmentsProposal(Dispatcher &d) {
    d.add(kEntrEstoque, QStringLiteral("CriaVencimentos"),
          {ArgKind::String, ArgKind::Double, ArgKind::Date, ArgKind::Date, ArgKind::String, ArgKind::String},
          CriaVencimentos);
}

} // namespace est::appserver
