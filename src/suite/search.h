#pragma once
// The suite's searches: the pick list, the multi-selection and the find
// dialog, as the screens call them. Titles and messages are the callers'.
// The dialogs themselves come from pickDialogs() (search_dialogs.h).
#include "net/list_text.h"

#include <QList>
#include <QString>

namespace est {

class ClientDataSet;
class DataSource;

// Shows the rows of source's dataset in a modal pick list with incremental
// search and answers whether the operator picked a row; when so the dataset
// is left on that row, otherwise it goes back to the row it was on.
// The title is "caption" or "caption|line": the text after the first "|" is
// shown above the list. searchAllColumns: typing searches every visible
// column, else the column the operator chose (the first at the start).
// startAtCurrent: the list opens on the dataset's current row, else on the first.
bool Pesquisar_Plus(DataSource *source, const QString &title, bool searchAllColumns = false,
                    bool startAtCurrent = true);

// Shows the rows of source's dataset for multi-selection under the title;
// the rows whose keyField value is in `list` start marked. When the operator
// confirms, `list` becomes the list text of the marked rows (in the
// dataset's order; net/list_text.h) and the answer is true; cancelling
// leaves `list` as it was. required: confirming needs at least one marked row.
// The dataset ends on the row it was on. Throws Error when the dataset has
// no such field.
bool PesquisaLista(DataSource *source, const QString &keyField, const QString &title, bool required,
                   QString &list);

// The find dialog over ds: the operator picks a field and types the start
// of a value; the dataset moves to the rows found. True when the dataset was
// left on a found row. An empty or closed dataset shows nothing.
bool Procura(ClientDataSet &ds);

// The first row from `from` on (backwards when forward is false) whose
// display text of one of the fields starts with `text` (contains it, with
// partial), without regard to case; -1 when none. Empty text matches nothing.
int findRow(const ClientDataSet &ds, const QList<int> &fieldIndexes, const QString &text, int from,
            bool partial = false, bool forward = true);

} // namespace est
