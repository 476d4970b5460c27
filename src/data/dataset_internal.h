#pragma once
// Pieces shared by the dataset's source files.
#include "client_dataset.h"
#include "record_store.h"

namespace est {

// A record read through the fields without being the cursor's: the record
// being calculated, or a grid row asked for its texts.
struct ClientDataSet::RowContext {
    Rec rec = nullptr;                       // stored values, unless values is set
    const QList<QVariant> *values = nullptr; // every field's value (the edit buffer)
    QList<QVariant> *calc = nullptr;         // calculated values, by field index
    Rec base = nullptr;                      // old values
};

// Runs with the dataset reading one row other than the cursor's, and, for a
// calculation, in the CalcFields state; both are restored on exit.
class ClientDataSet::CalcScope {
public:
    CalcScope(const ClientDataSet &ds, const RowContext &ctx, bool calcState)
        : m_ds(const_cast<ClientDataSet &>(ds)), m_prevCtx(ds.m_ctx), m_prevState(ds.m_state),
          m_prevBefore(ds.m_stateBeforeCalc) {
        m_ds.m_ctx = &ctx;
        if (calcState) {
            m_ds.m_stateBeforeCalc = m_ds.m_state;
            m_ds.m_state = DataSetState::CalcFields;
        }
    }
    ~CalcScope() {
        m_ds.m_ctx = m_prevCtx;
        m_ds.m_state = m_prevState;
        m_ds.m_stateBeforeCalc = m_prevBefore;
    }
    CalcScope(const CalcScope &) = delete;
    CalcScope &operator=(const CalcScope &) = delete;

private:
    ClientDataSet &m_ds;
    const RowContext *m_prevCtx;
    DataSetState m_prevState;
    DataSetState m_prevBefore;
};

// A value brought to a field kind (strings not truncated). Throws Error.
QVariant convertToKind(const QVariant &v, FieldKind kind);

} // namespace est
