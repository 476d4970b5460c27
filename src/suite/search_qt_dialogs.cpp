/*
 * Runs each search dialog modally over the active window and turns its outcome into a plain return
 * value once exec() comes back.
 */
#include "suite/search_qt_dialogs.h"

#include "data/client_dataset.h"
#include "suite/search_find_dialog.h"
#include "suite/search_pick_dialog.h"

#include <QApplication>

namespace est {

int QtPickDialogs::pickRow(const PickRequest &request) {
    PickListDialog d(request, QApplication::activeWindow());
    if (d.exec() != QDialog::Accepted)
        return -1;
    ClientDataSet *ds = d.dataSet();
    // The cursor is the choice; with no dataset, a closed one or an empty one the answer is -1, as
    // for a cancel.
    return ds && ds->active() && !ds->isEmpty() ? ds->recNo() : -1;
}

std::optional<QStringList> QtPickDialogs::pickKeys(const MultiPickRequest &request) {
    MultiPickDialog d(request, QApplication::activeWindow());
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.markedKeys();
}

bool QtPickDialogs::find(ClientDataSet &ds) {
    FindDialog d(ds, QApplication::activeWindow());
    d.exec();
    return d.found();
}

} // namespace est
