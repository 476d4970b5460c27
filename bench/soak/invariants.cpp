/*
 * Compares what the database holds after the soak with what the clients were told, and returns one
 * list of failures for each rule. The client reports are first folded into two maps: the entries
 * still live, and how many clients were given each number. The tables are then read into totals by
 * entry, leaving out the entries that existed before the soak. The comparison goes both ways, so
 * that missing rows and surplus rows both show. entriesOf() has to run before the first client
 * starts, because its result is what separates old entries from new ones.
 */
#include "invariants.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace soak {

namespace {

// Copies the whole result out, so callers can run further queries while they loop over it.
// Forward-only spares the driver from caching rows that are read once. A failed query throws, as
// an empty list would look like an empty table and let a check pass.
QList<QVariantList> rows(QSqlDatabase &db, const QString &sql) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
    QList<QVariantList> out;
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i);
        out << r;
    }
    return out;
}

// At most a few failures per invariant are listed, then their count.
void note(Invariant &inv, const QString &what) {
    // Ten failures are kept, the eleventh is replaced by "..." and later ones are dropped, so a
    // list never grows past 11 lines.
    if (inv.failures.size() < 10)
        inv.failures << what;
    else if (inv.failures.size() == 10)
        inv.failures << QStringLiteral("...");
}

} // namespace

QSet<QString> entriesOf(QSqlDatabase &db) {
    QSet<QString> out;
    for (const QVariantList &r : rows(db, QStringLiteral("SELECT NRLANCESTQ FROM LANCESTQ WHERE CDFILIAL = '0001'")))
        out.insert(r[0].toString());
    return out;
}

QList<Invariant> checkInvariants(QSqlDatabase &db, const QSet<QString> &before, const QList<ClientReport> &clients) {
    QMap<QString, EntryState> live;
    QMap<QString, int> given; // number -> clients that were given it
    // An entry its client deleted is gone from live but still counts in given. That difference
    // lets the checks below tell the movements of a deleted entry from those of a number nobody
    // received.
    for (const ClientReport &c : clients) {
        for (auto it = c.live.begin(); it != c.live.end(); ++it)
            live.insert(it.key(), it.value());
        for (const QString &nr : c.everConfirmed)
            ++given[nr];
    }

    // The entries written by the soak, with their items and movements.
    struct Stored {
        // The zeros carry meaning: an entry found in one table only keeps 0 for the other, and
        // looking up an unknown number yields a record with no header and no items.
        int headers = 0, items = 0, installments = 0;
        double quantity = 0, moved = 0;
        QString nf;
    };
    QMap<QString, Stored> stored;
    for (const QVariantList &r : rows(db, QStringLiteral("SELECT NRLANCESTQ, NRLANCTONF FROM LANCESTQ WHERE CDFILIAL = '0001'")))
        if (!before.contains(r[0].toString())) {
            // Counted up rather than set to 1, so that a number stored twice shows as 2 headers.
            Stored &s = stored[r[0].toString()];
            ++s.headers;
            s.nf = r[1].toString();
        }
    // The index operator creates the record when no header did, which is how items without a
    // header come to light.
    for (const QVariantList &r : rows(db, QStringLiteral("SELECT NRLANCESTQ, COUNT(*), SUM(QTTOTLANCTO) FROM ITLANCESTQ"
                                                         " WHERE CDFILIAL = '0001' GROUP BY NRLANCESTQ")))
        if (!before.contains(r[0].toString())) {
            stored[r[0].toString()].items = r[1].toInt();
            stored[r[0].toString()].quantity = r[2].toDouble();
        }
    QMap<QString, double> movedByEntry;
    // Movements under 0000000000 are kept out; otherwise they would be reported below as belonging
    // to a number no client was given.
    for (const QVariantList &r : rows(db, QStringLiteral("SELECT NRLANCESTQ, SUM(QTMOVIMENTO) FROM MOVESTOQUE"
                                                         " WHERE CDFILIAL = '0001' GROUP BY NRLANCESTQ")))
        if (!before.contains(r[0].toString()) && r[0].toString() != u"0000000000")
            movedByEntry.insert(r[0].toString(), r[1].toDouble());
    QMap<QString, int> installmentsByNf;
    for (const QVariantList &r : rows(db, QStringLiteral("SELECT NRLANCTONF, COUNT(*) FROM CONTAPAGAR WHERE CDFILIAL = '0001' GROUP BY NRLANCTONF")))
        installmentsByNf.insert(r[0].toString(), r[1].toInt());

    Invariant confirmed{QStringLiteral("every entry a client saw confirmed exists exactly once, as last saved"), {}};
    for (auto it = live.begin(); it != live.end(); ++it) {
        // An entry missing from the database comes back as 0 headers. One failure at most is noted
        // for each entry, the first that applies, and quantities may differ by 1e-6 because they
        // are sums of doubles.
        const Stored s = stored.value(it.key());
        if (s.headers != 1)
            note(confirmed, QStringLiteral("%1: %2 headers").arg(it.key()).arg(s.headers));
        else if (s.items != it->items || std::abs(s.quantity - it->quantity) > 1e-6)
            note(confirmed, QStringLiteral("%1: %2 items of %3, saved %4 of %5")
                                .arg(it.key()).arg(s.items).arg(s.quantity).arg(it->items).arg(it->quantity));
        else if (s.nf != it->nf)
            note(confirmed, QStringLiteral("%1: document launch %2, answered %3").arg(it.key(), s.nf, it->nf));
    }

    Invariant unconfirmed{QStringLiteral("no entry, item, installment or movement that no client confirmed"), {}};
    // Catches deleted entries that still have rows, as well as entries no client ever heard of:
    // neither kind is in live.
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (!live.contains(it.key()) && (it->headers || it->items))
            note(unconfirmed, QStringLiteral("%1: %2 headers, %3 items, no client holds it").arg(it.key()).arg(it->headers).arg(it->items));
    }
    // For a deleted entry the saved quantity is that of a blank EntryState, so its movements have
    // to cancel out: 5 in and 5 back pass, 5 alone is reported.
    for (auto it = movedByEntry.begin(); it != movedByEntry.end(); ++it) {
        if (!given.contains(it.key()))
            note(unconfirmed, QStringLiteral("movements of %1, which no client was given").arg(it.key()));
        else if (std::abs(it.value() - live.value(it.key()).quantity) > 1e-6)
            note(unconfirmed, QStringLiteral("movements of %1 sum to %2, saved %3").arg(it.key()).arg(it.value()).arg(live.value(it.key()).quantity));
    }
    // The loop above starts from the movements and cannot see an entry that has none.
    for (auto it = live.begin(); it != live.end(); ++it)
        if (!movedByEntry.contains(it.key()))
            note(unconfirmed, QStringLiteral("%1: no movements").arg(it.key()));
    // Taken from all entries, old ones included, because the installment counts were not narrowed
    // to the soak either.
    QSet<QString> knownNfs;
    for (const QVariantList &r : rows(db, QStringLiteral("SELECT NRLANCTONF FROM LANCESTQ WHERE NRLANCTONF IS NOT NULL")))
        knownNfs.insert(r[0].toString());
    for (auto it = installmentsByNf.begin(); it != installmentsByNf.end(); ++it)
        if (!knownNfs.contains(it.key()))
            note(unconfirmed, QStringLiteral("installments of document launch %1 without an entry").arg(it.key()));

    Invariant positions{QStringLiteral("every stock position equals the sum of its movements"), {}};
    // Covers all positions, those from before the soak too. The sum over no movements is NULL and
    // reads as 0, so a position without movements passes only when its own quantity is 0.
    for (const QVariantList &p : rows(db, QStringLiteral(
             "SELECT P.CDFILIAL, P.CDPRODUTO, P.CDALMOXARIFE, P.CDLOCALESTOQ, P.NRLOTEESTQ, P.NRSUBLOTE, P.QTESTOQUE,"
             " (SELECT SUM(M.QTMOVIMENTO) FROM MOVESTOQUE M WHERE M.CDFILIMOVI = P.CDFILIAL AND M.CDPRODUTO = P.CDPRODUTO"
             " AND M.CDALMOXARIFE = P.CDALMOXARIFE AND M.CDLOCALESTOQ = P.CDLOCALESTOQ AND M.NRLOTEESTQ = P.NRLOTEESTQ"
             " AND M.NRSUBLOTE = P.NRSUBLOTE) FROM POSESTOQUE P")))
        if (std::abs(p[6].toDouble() - p[7].toDouble()) > 1e-6)
            note(positions, QStringLiteral("%1/%2/%3/%4/%5/%6: %7, movements %8")
                                .arg(p[0].toString(), p[1].toString(), p[2].toString(), p[3].toString(), p[4].toString(), p[5].toString())
                                .arg(p[6].toDouble()).arg(p[7].toDouble()));

    Invariant numbers{QStringLiteral("entry numbers are unique"), {}};
    // Catches one number given to two clients; a number given twice to the same client is noticed
    // by that client itself.
    for (auto it = given.begin(); it != given.end(); ++it)
        if (it.value() > 1)
            note(numbers, QStringLiteral("%1 given to %2 clients").arg(it.key()).arg(it.value()));
    for (const QVariantList &r : rows(db, QStringLiteral("SELECT CDFILIAL, NRLANCESTQ FROM LANCESTQ GROUP BY CDFILIAL, NRLANCESTQ HAVING COUNT(*) > 1")))
        note(numbers, QStringLiteral("%1/%2 stored twice").arg(r[0].toString(), r[1].toString()));
    // NULL launches are left out because GROUP BY would gather them into one group and report them
    // as a duplicate.
    for (const QVariantList &r : rows(db, QStringLiteral("SELECT CDFILIAL, NRLANCTONF FROM LANCESTQ WHERE NRLANCTONF IS NOT NULL"
                                                         " GROUP BY CDFILIAL, NRLANCTONF HAVING COUNT(*) > 1")))
        note(numbers, QStringLiteral("document launch %1/%2 on two entries").arg(r[0].toString(), r[1].toString()));
    // Without a counter row this is an invalid value that reads as 0, so any positive number given
    // is reported. The comparison is numeric, 0000000012 counting as 12, and a counter ahead of
    // the numbers given is accepted.
    const QVariant last = rows(db, QStringLiteral("SELECT NRULTIMO FROM NUMERACAO WHERE CDFILIAL = '0001' AND CDNUMERACAO = 'NRLANCESTQ'")).value(0).value(0);
    for (auto it = given.begin(); it != given.end(); ++it)
        if (it.key().toLongLong() > last.toLongLong())
            note(numbers, QStringLiteral("%1 above the branch's last number %2").arg(it.key(), last.toString()));

    Invariant whole{QStringLiteral("nothing half-written"), {}};
    // Header and items must come together, and a header needs exactly one installment under its
    // document launch; a launch without any reads as 0 and is reported.
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (it->headers && !it->items)
            note(whole, QStringLiteral("%1: a header without items").arg(it.key()));
        if (!it->headers && it->items)
            note(whole, QStringLiteral("%1: items without a header").arg(it.key()));
        if (it->headers && installmentsByNf.value(it->nf) != 1)
            note(whole, QStringLiteral("%1: %2 installments").arg(it.key()).arg(installmentsByNf.value(it->nf)));
    }
    return {confirmed, unconfirmed, positions, numbers, whole};
}

} // namespace soak
