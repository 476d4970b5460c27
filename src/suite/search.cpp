/*
 * Builds the request for each search dialog, hands it to pickDialogs() and then settles which row
 * the dataset is on. The single pick ends on the chosen row or back on the starting one, while the
 * multi-selection goes back in both cases and only rewrites the caller's list. The text match used
 * to move between rows is here too, and it reads the dataset without moving it.
 */
#include "suite/search.h"

#include "data/client_dataset.h"
#include "suite/search_dialogs.h"

namespace est {

namespace {

// "caption|line" -> caption, line
void splitTitle(const QString &title, QString &caption, QString &line) {
    // Only the first bar splits: "A|B|C" gives caption "A" and line "B|C", and a title with no bar
    // leaves line empty.
    const qsizetype bar = title.indexOf(QLatin1Char('|'));
    caption = bar < 0 ? title : title.left(bar);
    line = bar < 0 ? QString() : title.mid(bar + 1);
}

// Puts the dataset back on a row, when it still has it.
void backTo(ClientDataSet *ds, int row) {
    if (ds && ds->active() && row >= 0 && row < ds->recordCount() && ds->recNo() != row)
        ds->setRecNo(row);
}

} // namespace

int findRow(const ClientDataSet &ds, const QList<int> &fieldIndexes, const QString &text, int from,
            bool partial, bool forward) {
    if (!ds.active() || text.isEmpty())
        return -1;
    const int n = ds.recordCount();
    // A start outside 0..n-1 skips the loop, so a caller may pass the row after the last one and
    // simply get -1.
    for (int row = from; row >= 0 && row < n; row += forward ? 1 : -1) {
        for (int f : fieldIndexes) {
            const QString shown = ds.displayTextAt(row, f);
            const bool hit = partial ? shown.contains(text, Qt::CaseInsensitive)
                                     : shown.startsWith(text, Qt::CaseInsensitive);
            if (hit)
                return row;
        }
    }
    return -1;
}

bool Pesquisar_Plus(DataSource *source, const QString &title, bool searchAllColumns, bool startAtCurrent) {
    ClientDataSet *ds = source ? source->dataSet() : nullptr;
    const int original = ds && ds->active() ? ds->recNo() : -1;
    PickRequest r;
    r.source = source;
    splitTitle(title, r.title, r.subtitle);
    r.searchAllColumns = searchAllColumns;
    r.startAtCurrent = startAtCurrent;
    const int row = pickDialogs().pickRow(r);
    // The dialog ran in between, so the dataset and the row are checked again before the move.
    if (row < 0 || !ds || !ds->active() || row >= ds->recordCount()) {
        backTo(ds, original);
        return false;
    }
    if (ds->recNo() != row)
        ds->setRecNo(row);
    return true;
}

bool PesquisaLista(DataSource *source, const QString &keyField, const QString &title, bool required,
                   QString &list) {
    ClientDataSet *ds = source ? source->dataSet() : nullptr;
    if (ds && ds->active() && !ds->findField(keyField))
        throw Error(QStringLiteral("Campo %1 não encontrado.").arg(keyField));
    const int original = ds && ds->active() ? ds->recNo() : -1;
    MultiPickRequest r;
    r.source = source;
    r.keyField = keyField;
    splitTitle(title, r.title, r.subtitle);
    r.required = required;
    try {
        r.marked = parseListText(list);
    } catch (const Error &) {
        r.marked.clear(); // a text of another form marks nothing
    }
    const std::optional<QStringList> keys = pickDialogs().pickKeys(r);
    // Runs before the result is looked at, so confirming and cancelling both restore the row.
    backTo(ds, original);
    if (!keys)
        return false;
    list = formatListText(*keys);
    return true;
}

bool Procura(ClientDataSet &ds) {
    if (!ds.active() || ds.isEmpty())
        return false;
    return pickDialogs().find(ds);
}

} // namespace est
