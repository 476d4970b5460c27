/*
 * Gives tests a small dataset with predictable rows and writes down the events it fires.
 * itemFields describes the dataset's own columns and itemPacket the data that arrives; loadItems
 * joins the two, and an EventLog attached afterwards sees only what the test does next.
 */
#pragma once
// A small dataset shaped like an item list, and an event recorder.
#include "data/client_dataset.h"

#include <QStringList>

namespace fixture {

inline est::FieldSpec spec(const QString &name, est::FieldKind kind, int size = 0) {
    est::FieldSpec s;
    s.name = name;
    s.kind = kind;
    s.size = size;
    return s;
}

inline QList<est::FieldSpec> itemFields() {
    using est::FieldKind;
    est::FieldSpec code = spec(QStringLiteral("CDITEM"), FieldKind::String, 4);
    // This flag makes a post without a code fail, which the test of the required check depends on.
    code.required = true;
    est::FieldSpec name = spec(QStringLiteral("NMITEM"), FieldKind::String, 20);
    name.label = QStringLiteral("Nome");
    est::FieldSpec qty = spec(QStringLiteral("QTITEM"), FieldKind::Float);
    qty.label = QStringLiteral("Quantidade");
    qty.displayFormat = QStringLiteral("#####0.000");
    qty.maxValue = 999999999;
    est::FieldSpec date = spec(QStringLiteral("DTITEM"), FieldKind::DateTime);
    est::FieldSpec status = spec(QStringLiteral("IDSTATUS"), FieldKind::String, 1);
    // The column is missing from itemPacket and from the delta, so tests can change a row without
    // changing anything that would be sent.
    status.inDelta = false;
    status.fixedLength = true;
    return {code, name, qty, date, status};
}

inline est::Packet itemPacket(int rows) {
    est::Packet p;
    using est::FieldKind;
    p.fields = {{QStringLiteral("CDITEM"), FieldKind::String, 4},
                {QStringLiteral("NMITEM"), FieldKind::String, 20},
                {QStringLiteral("QTITEM"), FieldKind::Float, 0},
                {QStringLiteral("DTITEM"), FieldKind::DateTime, 0}};
    // The third row is 0003, "Item 3", 4.5 and 3 January 2026. Days wrap after 28, so row 29 is
    // back on 1 January and the date stays valid for larger counts.
    for (int i = 0; i < rows; ++i)
        p.rows.append({QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                       QStringLiteral("Item %1").arg(i + 1), double(i + 1) * 1.5,
                       QDateTime(QDate(2026, 1, 1 + i % 28), QTime(0, 0))});
    return p;
}

// A dataset with the item fields and `rows` rows loaded.
inline void loadItems(est::ClientDataSet &ds, int rows) {
    // Fields are added on the first load only, so the same dataset can be loaded again.
    if (ds.fieldCount() == 0)
        ds.addFields(itemFields());
    ds.setData(itemPacket(rows));
}

// Records every event of a dataset as its name.
struct EventLog {
    QStringList events;
    // The handlers keep a pointer to this log, so it must stay in place while events can fire.
    // Handlers already set on the dataset are replaced.
    void attach(est::ClientDataSet &ds) {
        auto rec = [this](const char *name) {
            return [this, name](est::ClientDataSet &) { events << QString::fromLatin1(name); };
        };
        ds.beforeOpen = rec("beforeOpen");
        ds.afterOpen = rec("afterOpen");
        ds.beforeClose = rec("beforeClose");
        ds.afterClose = rec("afterClose");
        ds.beforeInsert = rec("beforeInsert");
        ds.afterInsert = rec("afterInsert");
        ds.onNewRecord = rec("onNewRecord");
        ds.beforeEdit = rec("beforeEdit");
        ds.afterEdit = rec("afterEdit");
        ds.beforePost = rec("beforePost");
        ds.afterPost = rec("afterPost");
        ds.beforeCancel = rec("beforeCancel");
        ds.afterCancel = rec("afterCancel");
        ds.beforeDelete = rec("beforeDelete");
        ds.afterDelete = rec("afterDelete");
        ds.beforeScroll = rec("beforeScroll");
        ds.afterScroll = rec("afterScroll");
    }
};

} // namespace fixture
