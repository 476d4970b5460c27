#pragma once
// Limits of the application server's connections. Zero or negative values
// take the defaults below; the connection cap defaults to what the process's
// descriptor limit leaves once the pool's database connections and a reserve
// are counted.
#include <QtGlobal>

namespace est {

struct ServerLimits {
    int poolSize = 8;                           // worker threads, each with its database connection
    int ioThreads = 0;                          // socket threads; 0: a quarter of the pool, 1 to 4
    int maxConnections = 0;                     // 0: from the descriptor limit (at most 4096)
    int idleTimeoutMs = 15 * 60 * 1000;         // no complete request for this long: cut
    int stallTimeoutMs = 30 * 1000;             // no byte for this long in the middle of a frame: cut
    qint64 maxUnsentBytes = 4LL * 1024 * 1024;  // above it a connection's next request waits
    qint64 maxPartialBytes = 128LL * 1024 * 1024; // unfinished large frames of all connections
};

// The limits with every unset value replaced by its default.
ServerLimits effectiveLimits(const ServerLimits &requested);

// Connections the descriptor limit allows beside `poolSize` database
// connections: the soft RLIMIT_NOFILE, raised to the hard one where allowed,
// less a reserve for files, the listener and the database clients.
int connectionsAllowedByDescriptors(int poolSize);

} // namespace est
