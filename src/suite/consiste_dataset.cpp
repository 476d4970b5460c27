/*
 * Changes live objects in bulk, a widget's direct children or a record's blank strings, and
 * returns quietly when there is no widget or no open edit.
 */
#include "suite/consiste.h"

#include "data/client_dataset.h"

#include <QWidget>

namespace est {

void SetChildEnabled(QWidget *control, bool on) {
    if (!control)
        return;
    for (QWidget *child : control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setEnabled(on);
}

void Seta_Campo_Null(ClientDataSet &dataset) {
    const DataSetState st = dataset.state();
    if (st != DataSetState::Edit && st != DataSetState::Insert)
        return;
    // Fields already null are skipped, so clear runs only where a value really changes.
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        Field &f = dataset.field(i);
        if (f.kind() == FieldKind::String && !f.isCalculated() && !f.isReadOnly() && !f.isNull() &&
            EmptyString(f.asString()))
            f.clear();
    }
}

} // namespace est
