/*
 * Keeps the screen table as one static list, so pointers from the lookup, which ignores blanks
 * around the code, stay valid between calls.
 */
#include "host/host_screens.h"

namespace est {

const QList<HostScreen> &hostScreens() {
    static const QList<HostScreen> screens{
        {QStringLiteral("EST11000"), QStringLiteral("Pkg_Est11000"), QStringLiteral("Lançamentos de Entrada")},
    };
    return screens;
}

const HostScreen *findHostScreen(const QString &code) {
    for (const HostScreen &s : hostScreens())
        if (s.code.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace est
