#pragma once
// An in-memory table with typed fields, a current record, a state, a change
// log and events — the screens' only store of data.
//
// States and the cursor:
//   Inactive  closed; no records.                open()/createDataSet()/setData() -> Browse
//   Browse    a current record (unless empty).   edit() -> Edit, insert()/append() -> Insert
//   Edit      the current record is being changed; post() logs it, cancel() undoes it.
//   Insert    a new record is being built at the cursor; post() logs an insert.
//   CalcFields  only while onCalcFields runs for one record.
// bof() is true after first() or prior() on the first record; eof() after
// next() on the last record or last(); both are true on an empty dataset.
// Moving the cursor (first/next/prior/last/locate/setRecNo) from Edit or
// Insert posts a modified record first, and cancels an untouched insert.
//
// Events, in order (each before-event may throw; the operation is then
// undone and the exception reaches the caller):
//   open:    beforeOpen, afterOpen, afterScroll
//   insert:  beforeInsert, beforeScroll, [new row], onNewRecord, afterInsert, afterScroll
//   edit:    beforeEdit, afterEdit
//   post:    beforePost, [required check], afterPost
//   cancel:  beforeCancel, [beforeScroll], afterCancel, [afterScroll]
//            (the scroll events only when a new record is dropped)
//   delete:  beforeDelete, beforeScroll, [row removed], afterDelete, afterScroll
//   scroll:  beforeScroll, [move], afterScroll   (only when the record changes)
//   close:   beforeClose, afterClose
//   setData: [beforeClose, afterClose when open], beforeOpen, afterOpen, afterScroll
// A before-event that throws leaves everything as it was (a throwing beforeOpen
// of setData leaves the dataset closed, as the close already happened). A
// throw from an after-event reaches the caller with the operation done.
//
// While a new record is being inserted it is a row of the dataset: it counts
// in recordCount(), recNo() points at it and valueAt() shows its values.
// edit() on an empty dataset inserts; deleteRecord() while inserting cancels.
// Assigning a read-only field raises an Error, except in onCalcFields.
// A dataset whose fields came from a packet takes the fields of every packet
// it is given; one with its own definitions checks the packet against them.
// post() and every move out of Edit/Insert first ask the data sources'
// controls to write the text they hold (DataSource::updateRecord).
//
// Change log: one net change per row, against the row as loaded or merged.
// An edit posted back to the original values is no change; a deleted row
// shows, and on revert gets back, its original values. delta() lists rows in
// the order they first changed. emptyDataSet, mergeChangeLog, cancelUpdates,
// revertRecord and setStatusFilter notify the controls but fire no scroll events.
#include "errors.h"
#include "field.h"
#include "packet.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace est {

class DataSource;
class RecordStore;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

// Which rows the dataset shows.
enum class StatusFilter { Normal, DeletedOnly };

// Kind of net change of a row, as the change log sees it.
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

class ClientDataSet {
public:
    using Event = std::function<void(ClientDataSet &)>;

    explicit ClientDataSet(QString name = {});
    ~ClientDataSet();
    ClientDataSet(const ClientDataSet &) = delete;
    ClientDataSet &operator=(const ClientDataSet &) = delete;

    const QString &name() const { return m_name; }

    // Field definitions; only while Inactive. A dataset with no definitions
    // takes the fields of the first packet given to setData.
    Field &addField(const FieldSpec &spec);
    void addFields(const QList<FieldSpec> &specs);
    void clearFields();
    int fieldCount() const;
    Field &field(int i) const;
    Field &fieldByName(const QString &name) const; // case-insensitive; throws Error when absent
    Field *findField(const QString &name) const;   // nullptr when absent
    QList<FieldSpec> fieldSpecs() const;

    // Opening and closing.
    void createDataSet(); // empty table from the definitions, Browse
    void open();          // as createDataSet when not open
    void close();
    bool active() const { return m_state != DataSetState::Inactive; }
    // The current record is being changed (Edit) or built (Insert).
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    DataSetState state() const { return m_state; }
    void emptyDataSet();                      // removes every row, change log included
    void setData(const Packet &packet);       // replaces everything; throws Error when it does not fit
    Packet data() const;                      // current rows (normal view), stored fields with inDelta
    void setData(const QByteArray &jsonText); // packet JSON text straight into the store
    // The rows of one more packet of the same fields after those held, as
    // loaded (the next page of a list); the cursor stays where it is. Only
    // in Browse; when closed, as setData. Throws Error, keeping the rows held.
    void appendData(const QByteArray &jsonText);

    // Cursor.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const;      // 0-based; -1 when empty
    void setRecNo(int row); // scrolls like a move
    bool locate(const QString &keyFields, const QVariantList &values, LocateOptions opts = {});
    bool locate(const QString &keyField, const QVariant &value, LocateOptions opts = {}) {
        return locate(keyField, QVariantList{value}, opts);
    }

    // Random access for grids; never moves the cursor. Calculated fields are
    // computed on demand for that row.
    QVariant valueAt(int row, int fieldIndex) const;
    QString displayTextAt(int row, int fieldIndex) const;
    UpdateStatus updateStatusAt(int row) const;

    // Editing.
    void insert(); // new row before the current one
    void append(); // new row at the end
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    bool isModified() const;           // the current record was changed since edit/insert
    UpdateStatus updateStatus() const; // of the current row

    // Change log.
    int changeCount() const; // rows with a net change
    Delta delta() const;     // old and new values of every changed row
    void mergeChangeLog();   // current content becomes the unchanged base
    void cancelUpdates();    // back to the base, log emptied
    void revertRecord();     // the current row back to its base (a deleted row comes back)
    void setStatusFilter(StatusFilter f);
    StatusFilter statusFilter() const;
    void resync(); // recomputes calculated fields, notifies controls
    // Bytes held by the row storage (records, change log, indexes).
    std::size_t storeBytes() const;

    // Controls.
    void disableControls();
    void enableControls(); // nested; on the last one controls refresh once
    bool controlsDisabled() const;

    // Events.
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, onNewRecord;
    Event beforeEdit, afterEdit;
    Event beforePost, afterPost;
    Event beforeCancel, afterCancel;
    Event beforeDelete, afterDelete;
    Event beforeScroll, afterScroll;
    Event onCalcFields;

private:
    friend class Field;
    friend class DataSource;
    struct RowContext;
    class CalcScope;
    void attach(DataSource *ds);
    void detach(DataSource *ds);
    void notifyState();
    void notifyData(Field *field);
    void notifyLayout();
    void notifyUpdateRecord();

    // Fields and storage.
    void rebuildFieldIndex();
    std::unique_ptr<RecordStore> newStore() const;
    QVariant fieldValue(int index) const;
    QVariant fieldOldValue(int index) const;
    void assignField(Field &f, const QVariant &v);
    void checkActive() const;
    void checkWritableView() const;
    void fire(const Event &e);

    // Cursor.
    const char *recordAt(int row) const;
    std::uint32_t currentId() const;
    void checkBrowseMode();
    void scrollTo(int row);
    void clampCursor();
    void computeCalc() const;
    void runCalc(RowContext &ctx) const;
    bool hasCalcFields() const;
    void finishEditState();
    void commitEdit();
    void insertRow(bool append);
    void dropEdit();
    void changed(bool layout);

    // Change log.
    void settleLog(bool keepChanges);

    // Packets.
    bool planPacket(const QList<PacketField> &fields, std::vector<int> &slotOfColumn) const;
    std::unique_ptr<RecordStore> storeFor(const QList<PacketField> *adopt) const;
    void adoptFields(const QList<PacketField> &fields);
    void loadStore(std::unique_ptr<RecordStore> store, const QList<PacketField> *adopt);
    QList<PacketField> packetFields() const;
    std::vector<int> packetSlots() const;

    QString m_name;
    DataSetState m_state = DataSetState::Inactive;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::unique_ptr<RecordStore> m_store;
    QList<DataSource *> m_sources;
    int m_disableCount = 0;

    std::vector<int> m_slotOf;         // field index -> record slot, -1 for calculated
    std::vector<int> m_fieldOfSlot;    // record slot -> field index
    QHash<QString, int> m_byName;      // name as defined and in lower case -> field index
    QList<QVariant> m_editBuf;         // Edit/Insert: every field of the record being changed
    mutable QList<QVariant> m_calcBuf; // Browse: calculated fields of the current record
    bool m_modified = false;
    int m_recNo = -1;
    bool m_bof = true;
    bool m_eof = true;
    StatusFilter m_filter = StatusFilter::Normal;
    bool m_fieldsFromPacket = false;
    mutable const RowContext *m_ctx = nullptr; // a row read other than the cursor's
    mutable DataSetState m_stateBeforeCalc = DataSetState::Inactive;
    bool m_pendingState = false;
    bool m_pendingLayout = false;
    bool m_pendingData = false;
};

// Links controls to a dataset. Controls listen to its signals; the dataset
// raises them (unless its controls are disabled).
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(ClientDataSet *ds, QObject *parent = nullptr);
    ~DataSource() override;
    ClientDataSet *dataSet() const { return m_dataSet; }
    void setDataSet(ClientDataSet *ds);
    DataSetState state() const;

    // Screen handlers, called before the signals.
    std::function<void(DataSource &)> onStateChange;
    std::function<void(DataSource &, Field *)> onDataChange;

    // Before a post: bound controls write the text they hold into their field.
    // Plain callbacks, not a signal: a refused text throws through them and
    // ends the post, and exceptions must not cross Qt's signal machinery.
    // A handler lives as long as its owner, or until removed.
    void addUpdateRecordHandler(QObject *owner, std::function<void()> handler);
    void removeUpdateRecordHandlers(QObject *owner);
    void updateRecord();

signals:
    void stateChanged();
    // field == nullptr: the record changed or the whole content did.
    void dataChanged(est::Field *field);
    // rows were added, removed or replaced (grids reset their model).
    void layoutChanged();

private:
    friend class ClientDataSet;
    ClientDataSet *m_dataSet = nullptr;
    struct UpdateRecordHandler {
        QPointer<QObject> owner;
        std::function<void()> handler;
    };
    QList<UpdateRecordHandler> m_updateRecordHandlers;
};

} // namespace est
