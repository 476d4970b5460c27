// The package loaded, unloaded and loaded again, holding texts in its module
// variables each time. Its unload entry releases them; a finaliser that ran
// after the texts were destroyed reads freed memory, which the sanitizer
// build (and valgrind) report when the package goes, at unload or at exit.
#include <QLibrary>
#include <QtTest>

#include <dlfcn.h>

namespace {

QString packagePath() { return QStringLiteral(EST_PACKAGE_DIR "/libPkg_Est11000.so"); }

template <class T>
T *moduleVariable(QLibrary &lib, const char *name) {
    const QByteArray symbol = QByteArray("_ZN8est11000") + QByteArray::number(int(qstrlen(name))) + name + 'E';
    return reinterpret_cast<T *>(lib.resolve(symbol.constData()));
}

bool stillLoaded() {
    void *h = dlopen(QFile::encodeName(packagePath()).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h != nullptr;
}

} // namespace

class TestPackageLifetime : public QObject {
    Q_OBJECT
private slots:
    void loadUnloadLoad();
};

void TestPackageLifetime::loadUnloadLoad() {
    for (int round = 0; round < 2; ++round) {
        QLibrary lib(packagePath());
        QVERIFY2(lib.load(), qPrintable(lib.errorString()));
        bool *boPrimVez = moduleVariable<bool>(lib, "boPrimVez");
        QVERIFY(boPrimVez);
        // Loaded anew, the load entry gave the initial values; a package the
        // loader kept keeps what it held.
        if (round == 0)
            QVERIFY(*boPrimVez);
        const char *texts[] = {"stProxCod", "stNrNotaF", "stTipoErro", "stCdProdMovi", "stCdProduto", "stNrLanc"};
        for (const char *name : texts) {
            QString *text = moduleVariable<QString>(lib, name);
            QVERIFY2(text, name);
            // Texts long enough to live on the heap, so a late read is a read of freed memory.
            *text = QStringLiteral("%1 da volta %2, longo o bastante").arg(QLatin1String(name)).arg(round);
        }
        *boPrimVez = false;
        QVERIFY(lib.unload());
        if (round == 0 && !stillLoaded()) {
            QLibrary again(packagePath());
            QVERIFY(again.load());
            bool *reset = moduleVariable<bool>(again, "boPrimVez");
            QVERIFY(reset && *reset);
            QVERIFY(moduleVariable<QString>(again, "stProxCod")->isEmpty());
            again.unload();
        }
    }
}

QTEST_MAIN(TestPackageLifetime)
#include "tst_package_lifetime.moc"
