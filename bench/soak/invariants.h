#pragma once
// What must hold after the soak, read from the database alone against what
// the clients were told.
#include "soak_client.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace soak {

struct Invariant {
    QString name;
    QStringList failures; // empty: holds
};

// The entries of branch 0001 before the soak (the demo's), by NRLANCESTQ.
QSet<QString> entriesOf(QSqlDatabase &db);

QList<Invariant> checkInvariants(QSqlDatabase &db, const QSet<QString> &before, const QList<ClientReport> &clients);

} // namespace soak
