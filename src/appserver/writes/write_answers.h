#pragma once
// The packets the write calls answer: error rows (element 0 and the whole
// answer of DelLanctoEst), the entry's items as stored (element 1) and the
// budget rows (element 2, the fields of cdsErrosGop).
#include "appserver/writes/entry_tables.h"
#include "appserver/writes/write_plan.h"
#include "net/remote_result.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

namespace est::appserver {

QByteArray errorPacket(const QList<ErrorRow> &rows);
QByteArray budgetPacket(const QList<BudgetRow> &rows);
// The items of the entry as they are stored now, with product name and unit.
QByteArray storedItemsPacket(CallContext &c, const QString &cdFilial, const QString &nrLancEstq);
// Name and unit of the products, for the item packet.
struct ProductText {
    QString nmProduto;
    QString sgUnidade;
};
QHash<QString, ProductText> productTexts(CallContext &c, const QStringList &products);
// The item packet of rows the call has just written (one value per column of
// itemTable()), the same as storedItemsPacket would read back, without the read.
QByteArray writtenItemsPacket(const QList<StoredRow> &items, const QHash<QString, ProductText> &texts);
// [errors, items, budget]
RemoteResult confirmAnswer(const QByteArray &errors, const QByteArray &items, const QByteArray &budget);

} // namespace est::appserver
