/*
 * Plays one user who creates, edits, deletes and reads entries until told to stop, and keeps a
 * record of what the server said. Each operation goes through retried(), which repeats it over a
 * new connection when the link breaks. The record changes only after an answer has been checked:
 * live holds the entries that should exist with their expected totals, everConfirmed the numbers
 * received, and problems whatever went against expectation. That record is what the invariants
 * later hold against the database, so a change made in an operation has to be mirrored in its
 * EntryState.
 */
#include "soak_client.h"

#include "write_client.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>

namespace soak {

using namespace est;
using writetest::Entry;

namespace {

const QString kBranch = QStringLiteral("0001");
// Three lots and two products make six combinations, so clients running at once keep writing to
// the same few stock positions.
const QStringList kLots{QStringLiteral("SK1"), QStringLiteral("SK2"), QStringLiteral("SK3")};
const QStringList kProducts{QStringLiteral("1021"), QStringLiteral("3012")};

// A type of its own, so that run() can tell a server that stays unreachable, which ends the
// client, from a failed operation, after which it carries on.
struct GaveUp : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Built and used in a single thread. What it shares with others is the port and the stop flag,
// both atomic, so it takes no lock.
class Client {
public:
    Client(const ClientOptions &o, const ServerSlot &server, const QAtomicInt &stop)
        : m_options(o), m_server(server), m_stop(stop), m_random(o.seed) {
        m_net.setServerName(writetest::kEntr);
        m_net.setReadTimeout(60000);
        // Set at connect time, because a port stored once would be out of date after the first
        // restart.
        m_net.BeforeConnect = [this](TNetConnection &c) {
            c.setHost(QStringLiteral("127.0.0.1"));
            c.setPort(m_server.port());
        };
    }

    ClientReport run() {
        // The flag is read between operations, so one that has begun is carried through, repeats
        // included.
        while (!m_stop.loadAcquire()) {
            try {
                // Out of 100 draws about 40 create, 25 edit, 15 delete and 20 read. With no live
                // entry the client creates one whatever the draw, which also keeps pickLive() from
                // being called on an empty map.
                const int pick = m_random.bounded(100);
                if (pick < 40 || m_report.live.isEmpty())
                    confirmNew();
                else if (pick < 65)
                    edit();
                else if (pick < 80)
                    remove();
                else
                    read();
            } catch (const GaveUp &e) {
                m_report.problems << QString::fromUtf8(e.what());
                break;
            } catch (const std::exception &e) {
                m_report.problems << QStringLiteral("client %1: %2").arg(m_options.id).arg(QString::fromUtf8(e.what()));
            }
        }
        return m_report;
    }

private:
    // The retry discipline with an operator who always answers "Sim": a cut
    // link reconnects and runs the block again, with the same arguments; an
    // answer of the server (even an error) ends it.
    template <class Block>
    auto retried(const char *what, Block block) {
        // The time limit is looked at after a failure, so it does not cut off a call in progress.
        // Exceptions other than TransportError pass straight through to the caller, as they are
        // answers and must not be repeated.
        QDeadlineTimer giveUp(m_options.giveUpMs);
        for (int failures = 0;; ++failures) {
            try {
                if (!m_net.connected())
                    m_net.open();
                return block();
            } catch (const TransportError &e) {
                ++m_report.transportFailures;
                if (giveUp.hasExpired())
                    throw GaveUp(QStringLiteral("client %1: %2 unanswered after %3 attempts: %4")
                                     .arg(m_options.id)
                                     .arg(QLatin1String(what))
                                     .arg(failures + 1)
                                     .arg(e.message())
                                     .toStdString());
                // The first three silently at once, then spaced like an operator's "Sim".
                if (failures >= 3)
                    QThread::msleep(100 + m_random.bounded(200));
                // The server may still be down, so a failed reconnect is dropped here. The next
                // pass finds the link closed, tries open() and counts that failure against the
                // time limit.
                try {
                    m_net.Reconnect();
                } catch (const TransportError &) {
                }
            }
        }
    }

    // Client 3 names its second document S003000002; the client number inside keeps two clients
    // from using the same name.
    QString nextDocument() { return QStringLiteral("S%1%2").arg(m_options.id, 3, 10, QLatin1Char('0')).arg(++m_documents, 6, 10, QLatin1Char('0')); }

    // Adds to the caller's quantity rather than setting it, so an edit can pass its running total.
    // Quantities are whole numbers from 1 to 9, at a unit value of 1.5.
    void addItems(Entry &e, int first, int count, double &quantity) {
        for (int i = 0; i < count; ++i) {
            const double qty = 1 + m_random.bounded(9);
            quantity += qty;
            e.addItem(QStringLiteral("%1").arg(first + i, 4, 10, QLatin1Char('0')), kProducts[m_random.bounded(2)], qty, 1.5,
                      kLots[m_random.bounded(kLots.size())]);
        }
    }

    struct Answer {
        Packet errors;
        QStringList refusals;
    };
    Answer confirm(const Entry &e) {
        const QList<RemoteArg> args = e.confirmArgs();
        // Each attempt works on a fresh copy of the arguments, so a repeat sends exactly what the
        // first attempt sent.
        const RemoteResult r = retried("Confirmar", [&] {
            QList<RemoteArg> a = args;
            return m_net.call(QStringLiteral("Confirmar"), a);
        });
        Answer out{CheckResultServ(r, true, 0), {}};
        // The answer lists assigned numbers in the same packet as errors. Codes that start with
        // NRLANCESTQ: or NRLANCTONF: carry those numbers, and whatever else is there means the
        // entry was refused.
        for (const QString &c : writetest::errorCodes(out.errors))
            if (!c.startsWith(u"NRLANCESTQ:") && !c.startsWith(u"NRLANCTONF:"))
                out.refusals << c;
        return out;
    }

    void confirmNew() {
        Entry e;
        e.createNew(nextDocument());
        EntryState state;
        state.items = 1 + m_random.bounded(m_options.maxItems);
        addItems(e, 1, state.items, state.quantity);
        // One installment for the whole value: 10 units at 1.5 make 15.
        e.addInstallment(QStringLiteral("01"), state.quantity * 1.5);
        Answer a;
        try {
            a = confirm(e);
        } catch (const GaveUp &) {
            throw;
        } catch (const Error &err) {
            m_report.problems << QStringLiteral("client %1: new entry refused: %2").arg(m_options.id).arg(err.message());
            return;
        }
        const QString nr = writetest::numberIn(a.errors, QStringLiteral("NRLANCESTQ"));
        state.nf = writetest::numberIn(a.errors, QStringLiteral("NRLANCTONF"));
        // An answer without an entry number counts as not saved even when it names no refusal.
        // Nothing has been recorded up to here, so the entry is then expected to be absent from
        // the database.
        if (!a.refusals.isEmpty() || nr.isEmpty()) {
            m_report.problems << QStringLiteral("client %1: new entry not saved: %2").arg(m_options.id).arg(a.refusals.join(u' '));
            return;
        }
        if (m_report.everConfirmed.contains(nr))
            m_report.problems << QStringLiteral("client %1: number %2 given twice").arg(m_options.id).arg(nr);
        // Numbers stay in this set after a deletion, so a number handed out again is still
        // noticed.
        m_report.everConfirmed.insert(nr);
        m_report.live.insert(nr, state);
        ++m_report.confirms;
    }

    // Needs at least one live entry; run() sees to that.
    QString pickLive() {
        const QList<QString> keys = m_report.live.keys();
        return keys.at(m_random.bounded(keys.size()));
    }

    void load(Entry &e, const QString &nr) {
        // The load is repeated as a whole, so a link cut halfway through starts it again from the
        // beginning.
        retried("load", [&] {
            e.load(m_net, kBranch, nr);
            return 0;
        });
    }

    void edit() {
        const QString nr = pickLive();
        // A working copy: it goes back into live after the server has accepted the edit, so a
        // refused edit leaves the old totals as the expected ones.
        EntryState state = m_report.live.value(nr);
        Entry e;
        load(e, nr);
        if (e.items.recordCount() != state.items) {
            m_report.problems << QStringLiteral("client %1: entry %2 has %3 items, %4 saved")
                                     .arg(m_options.id).arg(nr).arg(e.items.recordCount()).arg(state.items);
            return;
        }
        // One quantity changed, the last item deleted (when there are two), one added.
        int last = 0;
        // The highest number is sought because the count does not give it. Items 1, 2 and 3 become
        // 1, 2 and 4 after one edit, and the next new item must be 5 although there are three.
        // Taking it before the deletion also avoids reusing the deleted number.
        for (e.items.first(); !e.items.eof(); e.items.next())
            last = std::max(last, e.items.fieldByName(QStringLiteral("NRSEQUITEM")).asString().toInt());
        e.items.first();
        // Read before it is overwritten, since the total moves by the difference: from 4 to 7 adds
        // 3.
        const double old = e.items.fieldByName(QStringLiteral("QTTOTLANCTO")).asFloat();
        const double qty = 1 + m_random.bounded(9);
        e.items.edit();
        for (const char *f : {"QTTOTLANCTO", "QTLANCTOEST"})
            e.items.fieldByName(QLatin1String(f)).setAsFloat(qty);
        for (const char *f : {"VRTOTLANCTO", "VRLANCTOEST"})
            e.items.fieldByName(QLatin1String(f)).setAsFloat(qty * 1.5);
        e.items.post();
        state.quantity += qty - old;
        // With a single item the last row is the one just changed, so it is kept and the entry
        // grows to two. With more, one goes and one comes, and the count stays the same.
        if (state.items > 1) {
            e.items.last();
            state.quantity -= e.items.fieldByName(QStringLiteral("QTTOTLANCTO")).asFloat();
            e.items.deleteRecord();
            --state.items;
        }
        addItems(e, last + 1, 1, state.quantity);
        ++state.items;
        Answer a;
        try {
            a = confirm(e);
        } catch (const GaveUp &) {
            throw;
        } catch (const Error &err) {
            m_report.problems << QStringLiteral("client %1: edit of %2 refused: %3").arg(m_options.id).arg(nr, err.message());
            return;
        }
        if (!a.refusals.isEmpty()) {
            m_report.problems << QStringLiteral("client %1: edit of %2 not saved: %3").arg(m_options.id).arg(nr, a.refusals.join(u' '));
            return;
        }
        m_report.live.insert(nr, state);
        ++m_report.edits;
    }

    void remove() {
        const QString nr = pickLive();
        // The document launch noted at confirmation goes with the entry number, so it has to be
        // looked up while the entry is still in live.
        const QList<RemoteArg> args = writetest::deleteArgs(kBranch, nr, m_report.live.value(nr).nf);
        Packet errors;
        try {
            errors = CheckResultServ(retried("DelLanctoEst", [&] {
                                         QList<RemoteArg> a = args;
                                         return m_net.call(QStringLiteral("DelLanctoEst"), a);
                                     }),
                                     true, 0);
        } catch (const GaveUp &) {
            throw;
        } catch (const Error &err) {
            m_report.problems << QStringLiteral("client %1: deletion of %2 refused: %3").arg(m_options.id).arg(nr, err.message());
            return;
        }
        // Unlike a confirmation, a deletion expects an empty packet: any row in it counts as a
        // refusal, and the entry stays in live.
        if (!errors.rows.isEmpty()) {
            m_report.problems << QStringLiteral("client %1: deletion of %2 not done: %3")
                                     .arg(m_options.id).arg(nr, writetest::errorCodes(errors).join(u' '));
            return;
        }
        m_report.live.remove(nr);
        ++m_report.deletes;
    }

    // What the screen does when the list scrolls: the entry read again, and
    // now and then the branch's list of the day.
    void read() {
        const QString nr = pickLive();
        Entry e;
        load(e, nr);
        if (e.items.recordCount() != m_report.live.value(nr).items)
            m_report.problems << QStringLiteral("client %1: entry %2 reads %3 items, %4 saved")
                                     .arg(m_options.id).arg(nr).arg(e.items.recordCount()).arg(m_report.live.value(nr).items);
        ++m_report.reads;
        // About one read in ten also asks for the list. Its content is not compared with anything,
        // as other clients add and delete entries meanwhile; the call just has to be answered.
        if (m_random.bounded(10) == 0) {
            const QDateTime day = writetest::entryDate();
            QList<RemoteArg> args;
            for (const char *v : {"0001", "T", "", "T", "", "T", "", "T"})
                args << RemoteArg::string(QLatin1String(v));
            args << RemoteArg::date(day) << RemoteArg::date(day) << RemoteArg::date(QDateTime()) << RemoteArg::date(QDateTime());
            for (const char *v : {"S", "T", "T", "", "T", "", "", "", "T"})
                args << RemoteArg::string(QLatin1String(v));
            retried("GetRomaEntrada", [&] { return m_net.call(QStringLiteral("GetRomaEntrada"), args); });
            ++m_report.lists;
        }
    }

    ClientOptions m_options;
    // Held by reference, so the slot and the flag must outlive the client; main() joins its
    // threads before either goes away.
    const ServerSlot &m_server;
    const QAtomicInt &m_stop;
    QRandomGenerator m_random;
    TNetConnection m_net;
    ClientReport m_report;
    int m_documents = 0;
};

} // namespace

// Blocks the calling thread until the stop flag is seen or the client gives up. The connection is
// created in that same thread, and the report is handed back by value at the end.
ClientReport runClient(const ClientOptions &options, const ServerSlot &server, const QAtomicInt &stop) {
    Client c(options, server, stop);
    return c.run();
}

} // namespace soak
