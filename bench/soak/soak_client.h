#pragma once
// One soak client: its own TNetConnection to one server, a random mix of new
// entries, edits, deletions and reads of its own entries, and what it knows
// was saved. A call cut by a kill is repeated (same arguments, so the same
// operation key) until the server answers; only then does the client count
// the operation as done or refused.
#include "server_slot.h"

#include <QAtomicInt>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace soak {

struct EntryState {
    QString nf;
    int items = 0;
    double quantity = 0; // sum of QTTOTLANCTO
};

struct ClientReport {
    qint64 confirms = 0, edits = 0, deletes = 0, reads = 0, lists = 0;
    qint64 transportFailures = 0; // calls repeated after a cut link
    QMap<QString, EntryState> live;  // saved and not deleted, by NRLANCESTQ
    QSet<QString> everConfirmed;     // every number this client was given
    QStringList problems;            // unexpected answers; any one fails the soak
};

struct ClientOptions {
    int id = 0;
    int maxItems = 200;
    int giveUpMs = 180000; // a call still unanswered after this is a failure
    quint64 seed = 1;
};

// Runs until `stop` is set; returns what it did and saw.
ClientReport runClient(const ClientOptions &options, const ServerSlot &server, const QAtomicInt &stop);

} // namespace soak
