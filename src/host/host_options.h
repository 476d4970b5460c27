#pragma once
// est-host's settings: the command line over the INI file over the defaults
// of a new host (HostState).
//
//   est-host --server HOST:PORT --db URL [--config FILE] [--open EST11000]
//            [--branch 0001] [--fixed-branch]
//
// INI file (default ${XDG_CONFIG_HOME:-~/.config}/est11000/host.ini):
//   [Host]      ModuFili=S|N  FiliProc=0001  Operador=DEMO  WebURL=HOST  WebPort=PORT
//   [DataProc]  Default=2026-12-18  0002=2026-12-17     (per branch; dd/mm/yyyy also read;
//                                                        without them the stock set-up's date, else today)
//   [DBPict]    0=99.99.99;0;_                          (by kind)
//   [Personal]  3=S                                     (by item)
//   [Database]  URL=sqlite:/path/est.db  Password=...
// A password is read from EST_DB_PASSWORD, or from the file only when no one
// but its owner can read it (as for a .pgpass file); never from the command line.
#include "db/connection.h"

#include <QString>
#include <QStringList>

namespace est {

struct HostState;

struct HostOptions {
    QString configFile;
    QString serverHost;
    int serverPort = 0;
    QString dbUrl;
    QString branch;
    bool fixedBranch = false;
    QStringList open; // screen codes to open once the window shows
    bool help = false;
};

QString hostUsage();

QString defaultHostConfigPath();

// Throws Error on an unknown option or a malformed value.
HostOptions parseHostArguments(const QStringList &arguments);

// Reads the INI file (a missing file is no error) and the options into state.
// Returns the database settings; throws Error when a required setting is
// missing or malformed. Warnings (an ignored password) go to warnings.
DbSettings applyHostSettings(const HostOptions &options, HostState &state, QStringList *warnings = nullptr);

} // namespace est
