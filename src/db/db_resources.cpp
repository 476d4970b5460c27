#include "db_resources.h"

#include <QFile>
#include <mutex>

static void initEstDbFiles() {
    Q_INIT_RESOURCE(est_db_files);
}

namespace est {

void ensureDbResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A static link may already have registered them.
        if (!QFile::exists(QStringLiteral(":/est/db/schema/sqlite.sql")))
            initEstDbFiles();
    });
}

} // namespace est
