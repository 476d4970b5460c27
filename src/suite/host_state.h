#pragma once
// The host's state as the screens read it: branch, processing dates,
// operator, application server, code pictures, personalisation, the shared
// database connection, the host's catalogue, the main window's MDI area, and
// the loading of other packages.
//
// est-host fills hostState() at start; tests fill it directly (and call
// resetHostState() between cases).
//
// One storage for host and packages: the platform layers (data, net, db,
// vcl, suite) are shared libraries that est-host and every package link, so
// hostState(), dialogs() and the error reporter exist once in the process.
// Export a package's entry points with extern "C".
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "suite/messages.h"
#include "vcl/message_hook.h"

class QMdiArea;

namespace est {

struct HostState {
    bool moduFili = false;              // the module works for the host's branch only
    QString filiProc = QStringLiteral("0001");
    QDateTime defaultDataProc;          // processing date of a branch without its own
    QHash<QString, QDateTime> dataProc; // processing date per branch code
    QString operador = QStringLiteral("DEMO");
    QString webUrl = QStringLiteral("127.0.0.1");
    int webPort = 0;
    QHash<int, QString> dbPict;         // code pictures by kind; 0 the product code
    QHash<int, QString> personal;       // personalisation values by item
    QString databaseConnection;         // name of the shared QSqlDatabase connection
    QStringList catalogue;              // the host's shared catalogue, "key|text" lines
    QPointer<QMdiArea> mdiArea;         // where screens open as child windows
    QStringList packageDirs;            // where LoadBPL looks; empty: the host's folder and ../est11000

    HostState();
};

// The one storage (see above).
HostState &hostState();
// Back to the defaults of a new host (tests).
void resetHostState();

// The processing date of every branch by default: the demo data's day.
QDateTime defaultProcessingDate(); // 2026-12-18 00:00
// The product code picture of the demo data: three levels of two characters
// ("01", "0101", "010101"), stored without separators.
QString defaultProductPicture();
// The host catalogue's lines: "Sim", "Nao", "Err_Conex", "DsErro", "Reestab_Conex".
QStringList defaultHostCatalogue();

// The classic accessors.
bool ModuFili();
QString FiliProc();
QDateTime DataProc(const QString &branch); // the default date for a branch without its own
QString Operador();
QString WebURL();
int WebPort();
QString DBPict(int kind);        // "" for a kind the host has no picture of
QString GetPersonal(int item);   // "N" for an item the host does not set
// The shared connection (invalid when the host opened none).
QSqlDatabase HostDatabase();
QMdiArea *HostMdiArea();
// The host's shared catalogue (the connection-failure dialog's texts).
TMessages HostMessages();

// MsgEventForm: while set, the host forwards every key message of the
// application to handler before the focused widget sees it (through the
// application's MessageHook, src/vcl/message_hook.h). owner is the form that
// set it; clearing with an owner clears only that owner's handler, and a
// handler whose owner is destroyed goes with it.
void setMsgEventForm(MessageHandler handler, QObject *owner);
void clearMsgEventForm(QObject *owner = nullptr);
bool hasMsgEventForm();

// Opens another package's screen: loads lib<name>.so (or libPkg_<name>.so)
// from the package folders and calls its exported entry, IniProcParams(params)
// when the package has it and params are given, IniProc() otherwise. A
// package that is not there, does not load or has no entry is reported to the
// operator through dialogs() and the call ends with Abort. What the entry
// throws reaches the caller.
void LoadBPL(const QString &name, const QVariantList &params = {});

// Entry signatures a package exports with extern "C".
using PackageEntry = void (*)();
using PackageEntryParams = void (*)(const QVariantList *params);

} // namespace est
