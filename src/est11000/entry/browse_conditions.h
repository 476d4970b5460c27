#pragma once
// What the browsing handlers share: the two conditions that decide whether
// the current entry may be changed, the date window of a listed entry, the
// load of the current entry, and the menu items that follow the buttons.
#include <QDateTime>
#include <QString>

namespace est {
class ClientDataSet;
}

namespace est11000 {

class TfrmEntrEstoque;

// Edit or Insert.
bool isEditing(const est::ClientDataSet &ds);

// A stock parameter of the loaded row; empty before the first load.
QString stockParam(const TfrmEntrEstoque &f, const char *name);

// The change condition: the list holds the entry, its operation type is
// "10" (or none), the item grid is not read-only (the entry lies inside the
// date window), it comes from no production process, replaces no other
// entry, belongs to no production order, and the header is not blocked.
bool entryMayChange(const TfrmEntrEstoque &f);

// The blocking condition: another operation type, outside the date window,
// from a production process, or replacing another entry.
bool entryBlocked(const TfrmEntrEstoque &f);

// Whether an entry dated entryDate may still be changed around processDate
// (the window of the branch's stock parameters).
bool insideDateWindow(const TfrmEntrEstoque &f, const QDateTime &processDate, const QDateTime &entryDate);

// Header, items and installments of the current list row, in one block (the
// caller runs it under RemoteCall). A dataset already loaded when a later
// call fails keeps its new content.
void loadCurrentEntry(TfrmEntrEstoque &f);

// Each command's menu item takes its button's enabled state.
void menusFollowButtons(TfrmEntrEstoque &f);

// sbtAlterar and sbtExcluir by the change condition; their items follow.
void enableAlterDelete(TfrmEntrEstoque &f);

} // namespace est11000
