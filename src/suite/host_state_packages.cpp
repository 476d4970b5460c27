/*
 * Finds a package's shared library, loads it and calls its exported entry. LoadBPL asks
 * loadPackage for the library, which searches the folders only for names not yet in its table. The
 * code relies on MensErroAbort not returning: the lines after it use the path or pointer just
 * tested.
 */
#include "suite/host_state.h"

#include "data/errors.h"
#include "suite/dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace est {

namespace {

QStringList packageDirs() {
    const QStringList &dirs = hostState().packageDirs;
    if (!dirs.isEmpty())
        return dirs;
    const QString here = QCoreApplication::applicationDirPath();
    return {here, QDir(here).filePath(QStringLiteral("../est11000"))};
}

QString findPackage(const QString &name) {
    const QStringList files{QStringLiteral("lib%1.so").arg(name), QStringLiteral("libPkg_%1.so").arg(name)};
    // The folder counts before the file name: for a package X, libPkg_X.so in the first folder
    // wins over libX.so in the second.
    for (const QString &dir : packageDirs())
        for (const QString &file : files) {
            const QFileInfo fi(QDir(dir), file);
            if (fi.isFile())
                return fi.canonicalFilePath();
        }
    return {};
}

// Loaded packages stay loaded: their screens live on after the call. The
// table is never destroyed, so the libraries stay reachable to the end.
QLibrary *loadPackage(const QString &name) {
    static auto &loaded = *new QHash<QString, QLibrary *>;
    if (QLibrary *lib = loaded.value(name))
        return lib;
    const QString path = findPackage(name);
    if (path.isEmpty())
        MensErroAbort(QStringLiteral("O módulo %1 não está instalado (arquivo lib%1.so não encontrado).").arg(name));
    auto *lib = new QLibrary(path);
    if (!lib->load()) {
        // The text is fetched before the delete because it comes from the library object.
        const QString why = lib->errorString();
        delete lib;
        MensErroAbort(QStringLiteral("Não foi possível carregar o módulo %1.\n%2").arg(name, why));
    }
    // Entered only after a successful load, so a package that failed is searched for again at the
    // next call.
    loaded.insert(name, lib);
    return lib;
}

} // namespace

void LoadBPL(const QString &name, const QVariantList &params) {
    QLibrary *lib = loadPackage(name);
    if (!params.isEmpty())
        if (auto entry = reinterpret_cast<PackageEntryParams>(lib->resolve("IniProcParams"))) {
            // The entry receives a pointer to the caller's list, which may be a temporary; an
            // entry that needs the values later must copy them.
            entry(&params);
            return;
        }
    auto entry = reinterpret_cast<PackageEntry>(lib->resolve("IniProc"));
    if (!entry)
        MensErroAbort(QStringLiteral("O módulo %1 não tem a entrada IniProc.").arg(name));
    entry();
}

} // namespace est
