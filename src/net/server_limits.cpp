#include "net/server_limits.h"

#include <algorithm>
#include <sys/resource.h>

namespace est {

namespace {
constexpr int kDefaultCap = 4096;
// Listener, signal pipe, log, database files and sockets, libraries.
constexpr int kReserve = 64;
} // namespace

int connectionsAllowedByDescriptors(int poolSize) {
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0)
        return 256;
    // Idle desktop clients are cheap once they cost one descriptor each: take
    // what the administrator allows.
    if (lim.rlim_cur < lim.rlim_max) {
        rlimit raised = lim;
        raised.rlim_cur = std::min<rlim_t>(lim.rlim_max, 65536);
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            lim = raised;
    }
    const long long soft = lim.rlim_cur == RLIM_INFINITY ? 65536 : (long long)lim.rlim_cur;
    // Firebird and PostgreSQL clients may hold a few descriptors per connection,
    // and a call being answered one of the socket's.
    const long long left = soft - kReserve - 5LL * poolSize;
    return int(std::max<long long>(left, 1));
}

ServerLimits effectiveLimits(const ServerLimits &requested) {
    const ServerLimits defaults;
    ServerLimits l = requested;
    if (l.poolSize <= 0)
        l.poolSize = defaults.poolSize;
    if (l.ioThreads <= 0)
        l.ioThreads = std::clamp(l.poolSize / 4, 1, 4);
    const int allowed = connectionsAllowedByDescriptors(l.poolSize);
    l.maxConnections = l.maxConnections <= 0 ? std::min(kDefaultCap, allowed) : std::min(l.maxConnections, allowed);
    if (l.idleTimeoutMs <= 0)
        l.idleTimeoutMs = defaults.idleTimeoutMs;
    if (l.stallTimeoutMs <= 0)
        l.stallTimeoutMs = defaults.stallTimeoutMs;
    if (l.maxUnsentBytes <= 0)
        l.maxUnsentBytes = defaults.maxUnsentBytes;
    if (l.maxPartialBytes <= 0)
        l.maxPartialBytes = defaults.maxPartialBytes;
    return l;
}

} // namespace est
